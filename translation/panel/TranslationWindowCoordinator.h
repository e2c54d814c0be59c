#pragma once

// The shell's translation coordinator as the panel provides it: presents a new translation window
// hanging below the super window (the tool bar) and forwards the shell's text operations to it.
// Before a window is presented the questions answer false and the operations do nothing.

#include "shell/coordination/TranslationCoordinator.h"

class ORVXTranslationWindowController;

class TranslationWindowCoordinator final : public TranslationCoordinator {
public:
    using TranslationCoordinator::TranslationCoordinator;

    void setDelegate(ORVXTranslationWindowControllerDelegate* delegate) override { m_delegate = delegate; }
    ORVXTranslationWindowControllerDelegate* delegate() const { return m_delegate; }

    void presentWindow() override;
    void closeWindow() override;
    bool isAnimationBusy() const override;
    void insertSourceText(const QString& text) override;
    bool hasText() const override;
    void requestClickSendBtn() override;

    // Puts the window's top-left corner at the tool bar's bottom-left corner.
    static void moveTranslationWindow(QWidget& window, const QPoint& toolWindowBottomLeft);
    ORVXTranslationWindowController* windowController() const;

private:
    ORVXTranslationWindowControllerDelegate* m_delegate = nullptr; // not owned
};
