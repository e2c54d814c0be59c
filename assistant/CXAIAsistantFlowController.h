#pragma once

// The one entry to the AI assistant. It shows the terms alert until the user ticks "don't show
// again", names the analytics product and the AI service's user, opens the task window, replaces it
// with the answer window on Done, hands a sent answer to its delegate and opens a new task window
// when the user goes back. The shell reaches it through AIAsistantFlow.
//
// One process-wide instance; main thread only. It keeps the last task and answer windows until the
// next opening replaces them.

#include "assistant/CXAIAsistantResponseWindowController.h"
#include "assistant/CXAIAsistantTaskWindowController.h"
#include "shell/coordination/AIAsistantFlow.h"

#include <QPointer>
#include <QString>

class CXAIAsistantFlowController : public AIAsistantFlow {
public:
    static inline const QString kTable = QStringLiteral("CXAIAsistantFlowController");

    // Made on first use, which registers the assistant's preference defaults; lives until the
    // process ends.
    static CXAIAsistantFlowController& sharedFlowController();

    // Task or answer window visible, or the terms alert up.
    bool windowIsOpen() const override;
    void checkAndOpenAIAsistantWindowFromSuperWindowController(QWidget* superWindowController, const QString& productID,
        const QString& userId, CXAIAsistantFlowControllerDelegate* delegate) override;
    // Only a visible task window takes the text; false when none does, so the text goes elsewhere.
    bool insertTextToAIAsistantWindow(const QString& text) override;

    // The terms check: the alert while the preferences ask for it; true to go on.
    bool checkCanStartAIFlow();
    // The terms alert; true for the first button. Its check box stores the choice at once.
    bool showConfirmCheckBoxAlertWithOkTitle(
        const QString& okTitle, const QString& cancelTitle, const QString& message);
    // A one-button alert with the message; true for its button.
    static bool showConfirmAlertWithOkTitle(const QString& okTitle, const QString& message);
    void onClickDontShowAgainBtn(Qt::CheckState state);

    void openAIQueryWindowWithSupertWindowController(
        QWidget* superWindowController, CXAIAsistantFlowControllerDelegate* delegate);
    // Closes the task window and opens the answer window of the task; the answer window reads the
    // stored question, so the text is not used.
    void openAIAsistantResponseWindowFromSuperWindowController(
        QWidget* superWindowController, quint64 mode, const QString& question);

    bool alertShow() const { return m_alertShow; }
    CXAIAsistantFlowControllerDelegate* delegate() const { return m_delegate; }
    CXAIAsistantTaskWindowController* asistantTaskWindowController() const { return m_taskWindow.data(); }
    CXAIAsistantResponseWindowController* asistantResponseWindowController() const { return m_responseWindow.data(); }

private:
    CXAIAsistantFlowController();

    // Closes the window it replaces, which goes at the next turn of the event loop: it may be the
    // caller.
    template <class Window> static void replace(QPointer<Window>& slot, Window* window);

    bool m_alertShow = false;
    CXAIAsistantFlowControllerDelegate* m_delegate = nullptr; // not owned
    QPointer<QWidget> m_superWindowController; // not owned
    QPointer<CXAIAsistantTaskWindowController> m_taskWindow;
    QPointer<CXAIAsistantResponseWindowController> m_responseWindow;
};
