#pragma once

// The shell's side of the translation panel: the coordinator that the panel's own code provides
// (installed through ShellWindowServices) presents the panel below the tool bar and offers the
// panel's text operations to the delivery.

#include "shell/coordination/BaseCoordinator.h"

#include <QPoint>

class ORVXTranslationWindowControllerDelegate;

class TranslationCoordinator : public BaseCoordinator {
public:
    using BaseCoordinator::BaseCoordinator;

    // The panel's reports go to the delegate (not owned).
    virtual void setDelegate(ORVXTranslationWindowControllerDelegate* delegate) = 0;
    // Whether the panel is animating; no window opens meanwhile.
    virtual bool isAnimationBusy() const = 0;
    // Replaces the source field's selection with the text; an empty text does nothing.
    virtual void insertSourceText(const QString& text) = 0;
    virtual bool hasText() const = 0;
    virtual void requestClickSendBtn() = 0;
};

// What the panel reports to its delegate. Only the text it sends on matters to the shell.
class ORVXTranslationWindowControllerDelegate {
public:
    virtual ~ORVXTranslationWindowControllerDelegate() = default;
    virtual void translationWindowControllerDidMovedToOrigin(const QPoint& origin) = 0;
    virtual void translationWindowControllerEnableDictionary(bool enable) = 0;
    virtual void translationWindowControllerDidQueryString(const QString& text) = 0;
    virtual void translationWindowControllerSendText(const QString& text) = 0;
};
