#pragma once

// What the translation panel reports to its window. Every operation has a body that does nothing,
// so a delegate answers only what it needs; the panel calls them all.

#include <QString>

class TranslationViewController;

class TranslationViewControllerDelegate {
public:
    virtual ~TranslationViewControllerDelegate() = default;
    virtual void translationViewControllerRequestToSendTextOut(TranslationViewController&, const QString&) { }
    virtual void translationViewControllerStartCollpaseAnimating(TranslationViewController&) { }
    virtual void translationViewControllerEndCollpaseAnimating(TranslationViewController&) { }
    virtual void translationViewControllerToggleTranslationButton() { }
    virtual void translationViewControllerToggleRewriteButton() { }
    virtual void translationViewControllerEnableDictionary(bool) { }
    virtual void translationViewControllerDidClickDictionary(TranslationViewController&, const QString&) { }
    virtual void translationViewControllerWillAppear() { }
    virtual void translationViewControlleShowMsg(const QString&, const QString&) { }
};
