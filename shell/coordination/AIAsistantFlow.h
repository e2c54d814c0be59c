#pragma once

// The shell's side of the AI assistant: what the window coordination and the delivery ask of the
// assistant's entry flow. The assistant's own code provides it (installed through ShellWindowServices).

#include <QString>

class QWidget;

// The assistant calls its delegate with the answer the user sends on.
class CXAIAsistantFlowControllerDelegate {
public:
    virtual ~CXAIAsistantFlowControllerDelegate() = default;
    virtual void asistantFlowControllerDidSendArticleToTarget(const QString& text) = 0;
};

class AIAsistantFlow {
public:
    virtual ~AIAsistantFlow() = default;
    // Whether the task or answer window is visible, or the assistant's terms alert is up.
    virtual bool windowIsOpen() const = 0;
    // When the assistant's start check passes, opens its task window over the window with the
    // product and user for the service and analytics, reporting to the delegate (not owned).
    virtual void checkAndOpenAIAsistantWindowFromSuperWindowController(QWidget* superWindowController,
        const QString& productID, const QString& userId, CXAIAsistantFlowControllerDelegate* delegate)
        = 0;
    // Into the task window; false when no task window took it, so the text goes elsewhere.
    virtual bool insertTextToAIAsistantWindow(const QString& text) = 0;
};
