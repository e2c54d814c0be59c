#pragma once

// The AI answer window: when it first shows it reads the task's stored question and options, sends
// the task to the AI service through the shared client, and types the answer's pieces out one every
// 10 ms once the whole reply is in. The user copies the answer, sends it to the application in front
// (through the completion), goes back to the task window, picks the answer's font size, chooses to
// close the window after copying or sending, and opens the FAQ page. A failure ends in an alert, with
// the maintenance text for a 502; Copy and Send then stay disabled, as they do for an empty answer.
// Closing the window (Back or the title bar) stops the typing; minimising it does not.
//
// Main thread only; the service's reply is handed here from the client's queue.

#include "aiservice/CXAIAsistantRestDataController.h"
#include "platform/core/Error.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class CXAIBgColorTransformationButton;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QTextEdit;

class CXAIAsistantResponseWindowController : public QWidget {
    Q_OBJECT

public:
    // A non-empty text is sent on; the empty text asks for the task window again.
    using Completion = std::function<void(const QString& text)>;

    static constexpr int kTypingIntervalMs = 10;
    static constexpr int kLineSpacing = 10;
    static constexpr int kToastMs = 3000;
    // The check box's font shrinks in 2-point steps down to this size and no further.
    static constexpr int kMinCheckBoxFontSize = 8;
    static inline const QString kFAQPath = QStringLiteral("/hc/sections/33312341343641");

    // Makes the window for the task, centres and shows it, which starts the task.
    // The caller owns it.
    static CXAIAsistantResponseWindowController* openAIAsistantResponseWindowWithMode(
        quint64 mode, Completion completion);

    explicit CXAIAsistantResponseWindowController(QWidget* parent = nullptr);
    ~CXAIAsistantResponseWindowController() override;

    Completion completion() const { return m_completion; }
    void setCompletion(Completion completion) { m_completion = std::move(completion); }
    quint64 mode() const { return m_mode; }
    // Before the window first shows.
    void setMode(quint64 mode) { m_mode = mode; }
    QString answer() const { return m_answer; }
    QString questionText() const { return m_questionText; }
    QString questionLang() const { return m_questionLang; }
    // Whether pieces are still waiting to be typed.
    bool isTyping() const { return m_typingTimer.isActive(); }
    // The region is not Hong Kong (85).
    static bool aiTarget();

    void windowDidLoad();
    void startAITask();
    void updateTextVeiwForDatas(const QStringList& pieces);
    void afterCallAPIRecvError(const ErrorPtr& error);
    // Takes the answer; Copy and Send are enabled for a non-empty one.
    void receiveAnserAction(const QString& text);
    static void setLineSpacingInTextView(QTextEdit* textView, int lineSpacing);
    void updateLayout();
    void updateFontSizeBtnAppearance();
    void hideToast();
    void requestCloseWindow();

    void onClickBackBtn();
    void onClickCopyTextBtn();
    void onClickSendBtn();
    void onClickLeaveAfterSendOrCopyTextBtn();
    void onClickDefaultFontSizeBtn();
    void onClickLargeFontSizeBtn();
    void onClickExLargeFontSizeBtn();
    void onClickCommonProblemBtn();

    // Outlets, for the tests.
    QTextEdit* responseTextView() const { return m_responseTextView; }
    CXAIBgColorTransformationButton* textCopyButton() const { return m_textCopyButton; }
    CXAIBgColorTransformationButton* sendButton() const { return m_sendButton; }
    QPushButton* backButton() const { return m_backButton; }
    QCheckBox* closeAfterSendOrCopyTextButton() const { return m_closeAfterSendOrCopyTextButton; }
    QPushButton* commonProblemButton() const { return m_commonProblemButton; }
    QPushButton* defaultFontSizeBtn() const { return m_defaultFontSizeBtn; }
    QPushButton* largeFontSizeBtn() const { return m_largeFontSizeBtn; }
    QPushButton* moreLargeFontSizeBtn() const { return m_moreLargeFontSizeBtn; }
    QLabel* textCopyMsgToastLabel() const { return m_textCopyMsgToastLabel; }
    QLabel* testTopLabel() const { return m_testTopLabel; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildInterface();
    void prepareUI();
    void typeNextPiece();
    void sendTask();
    // Hands the reply to this window on the main thread, while the window still exists.
    CXAIAsistantRestDataController::ReadingCompletion replyHandler();
    void stopBusyAnimation();

    Completion m_completion;
    quint64 m_mode = 0;
    QString m_answer;
    QString m_questionText;
    QString m_questionLang;
    bool m_loaded = false;
    bool m_busy = false;

    QStringList m_pendingPieces;
    QString m_typedText;
    QTimer m_typingTimer;
    QTimer m_toastTimer;

    QTextEdit* m_responseTextView = nullptr;
    CXAIBgColorTransformationButton* m_textCopyButton = nullptr;
    CXAIBgColorTransformationButton* m_sendButton = nullptr;
    QPushButton* m_backButton = nullptr;
    QCheckBox* m_closeAfterSendOrCopyTextButton = nullptr;
    QPushButton* m_commonProblemButton = nullptr;
    QPushButton* m_defaultFontSizeBtn = nullptr;
    QPushButton* m_largeFontSizeBtn = nullptr;
    QPushButton* m_moreLargeFontSizeBtn = nullptr;
    QLabel* m_textCopyMsgToastLabel = nullptr;
    QFrame* m_separatorView = nullptr;
    QLabel* m_fontImageView = nullptr;
    QLabel* m_testTopLabel = nullptr;
};
