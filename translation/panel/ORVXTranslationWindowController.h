#pragma once

// The translation window: a frameless window that hangs below the tool-bar window and holds the
// translation panel. It lays the panel out for the panel's layouts (through ORVXTranslationViewModel),
// follows the work-area size setting, can be dragged by its background, and hands the panel's
// text on to its delegate, the shell. It can always take the keyboard.
//
// Main thread only; the delegate is not owned. Closing the window stores the panel's text for the
// next window.

#include "platform/core/NotificationCenter.h"
#include "shell/coordination/TranslationCoordinator.h"
#include "translation/panel/ORVXTranslationViewModel.h"
#include "translation/panel/TranslationViewControllerDelegate.h"

#include <QPoint>
#include <QWidget>

class TranslationViewController;

class ORVXTranslationWindowController : public QWidget, public TranslationViewControllerDelegate {
    Q_OBJECT
public:
    static inline const QString kWindowTitle = QStringLiteral("AI Lorimel Translation");

    // The window hangs on the super window (may be null), above it.
    explicit ORVXTranslationWindowController(QWidget* superWindow = nullptr);
    ~ORVXTranslationWindowController() override;

    ORVXTranslationWindowControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(ORVXTranslationWindowControllerDelegate* delegate) { m_delegate = delegate; }
    TranslationViewController& translationViewController() const { return *m_translationViewController; }
    ORVXTranslationViewModel& translationViewModel() { return m_translationViewModel; }
    qint64 workMode() const { return m_workMode; }
    void setWorkMode(qint64 mode) { m_workMode = mode; }

    void insertSourceText(const QString& text);
    void requestClickSendBtn();
    bool hasText() const;
    bool isAnimationBusy() const;
    void startSourceTTSWithText(const QString& text);
    void undoRedoTextOutString();
    void recvWorkingAreaChanged();
    void toggleBufferOrAPPModeForUI();
    void toggleRewriteOrAppModeForUI();
    // Speaks a recognised text in the translation preference's source language.
    void ttsAfterRecog(const QString& text);

    // TranslationViewControllerDelegate
    void translationViewControllerRequestToSendTextOut(TranslationViewController& panel, const QString& text) override;
    void translationViewControllerToggleTranslationButton() override;
    void translationViewControllerToggleRewriteButton() override;
    void translationViewControllerEnableDictionary(bool enable) override;
    void translationViewControllerDidClickDictionary(TranslationViewController& panel, const QString& text) override;
    void translationViewControllerWillAppear() override;
    void translationViewControlleShowMsg(const QString& message, const QString& title) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void reportOrigin();

    ORVXTranslationWindowControllerDelegate* m_delegate = nullptr;
    ORVXTranslationViewModel m_translationViewModel;
    TranslationViewController* m_translationViewController = nullptr; // a child of the window
    qint64 m_workMode = 0;
    bool m_appeared = false;
    QPoint m_dragOffset;
    NotificationObserver m_workingAreaObserver;
};
