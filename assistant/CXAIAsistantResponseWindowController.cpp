/*
 * Shows one AI task from request to finished answer. The first show event prepares the controls
 * and queues the task; sendTask() reads the stored parameters for the mode and passes the service
 * a handler that returns to the main thread. A good reply goes through a queue of pieces that a
 * timer empties into the text view, and a failed one puts the question back with an alert. Both
 * paths end in receiveAnserAction(), which sets the answer that Copy and Send work on. Mode and
 * completion must be set before the window is shown.
 */
#include "assistant/CXAIAsistantResponseWindowController.h"

#include "aiservice/AIAsistantTitleKeys.h"
#include "aiservice/CXAIAsistantPreferenceController.h"
#include "aiservice/CXAIAsistantRestDataController.h"
#include "aiservice/CXAIParseResultViewModel.h"
#include "assistant/CXAIBgColorTransformationButton.h"
#include "foundation/errors/ErrorCustom.h"
#include "foundation/errors/ErrorCustomAIAsistant.h"
#include "foundation/system/CXSystemInfoController.h"
#include "foundation/text/StringAdditions.h"
#include "foundation/text/StringLorimel.h"
#include "foundation/widgets/IconNamed.h"
#include "foundation/widgets/ViewAnimationBusy.h"
#include "platform/core/DispatchQueue.h"
#include "shell/analytics/CXAIAsistantMatomoController.h"
#include "shell/delivery/GeneralPasteboard.h"
#include "shell/support/DesktopLinks.h"
#include "shell/widgets/AlertController.h"
#include "shell/windows/TQGuideWindowController.h"
#include "shell/windows/WindowSize.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>

#include <array>

using namespace AIAsistantTitleKeys;

namespace {

// For the texts in kTable; the window title, Back and OK go through StringAdditions::localized
// instead.
QString text(const char* key)
{
    return StringAdditions::localizedFromTable(QString::fromLatin1(key), kTable);
}

// The stored font sizes of the answer, the button each shows as chosen and its analytics title.
struct FontSize {
    const char* stored;
    int points;
    const char* titleKey;
};
// The order is shared: updateFontSizeBtnAppearance() pairs entry i with button i, and the click
// handlers store entries 0, 1 and 2. The last entry is also the fallback of fontSizeIndex(), so a
// new size belongs before it and needs a button of its own.
constexpr std::array<FontSize, 3> kFontSizes {{
    {"Normal", 16, "MLS_Normal"},
    {"Bigger", 18, "MLS_Large"},
    {"MuchBigger", 20, "MLS_ExtraLarge"},
}};

// Any stored value other than the first two is the largest size.
std::size_t fontSizeIndex(const QString& stored)
{
    for (std::size_t i = 0; i + 1 < kFontSizes.size(); ++i) {
        if (stored == QLatin1StringView(kFontSizes.at(i).stored))
            return i;
    }
    return kFontSizes.size() - 1;
}

// %1 takes the background colour, the one thing that marks the chosen size.
const QString kSizeButtonStyle
    = QStringLiteral("QPushButton { background: %1; border: 1px solid grey; border-radius: 5px; padding: 2px 6px; }");
const QSize kInitialSize(858, 590);
constexpr int kScrollMargin = 60;
constexpr int kTextInset = 20;

} // namespace

CXAIAsistantResponseWindowController* CXAIAsistantResponseWindowController::openAIAsistantResponseWindowWithMode(
    quint64 mode, Completion completion)
{
    auto* controller = new CXAIAsistantResponseWindowController;
    // Completion and mode come before show(): showing queues startAITask(), which picks the
    // request by m_mode.
    controller->setCompletion(std::move(completion));
    controller->setMode(mode);
    WindowSize::center(controller);
    controller->show();
    return controller;
}

CXAIAsistantResponseWindowController::CXAIAsistantResponseWindowController(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    buildInterface();
    // The timer repeats until typeNextPiece() stops it after the last piece, or closeEvent() does
    // so earlier.
    m_typingTimer.setInterval(kTypingIntervalMs);
    connect(&m_typingTimer, &QTimer::timeout, this, [this] { typeNextPiece(); });
    m_toastTimer.setSingleShot(true);
    connect(&m_toastTimer, &QTimer::timeout, this, [this] { hideToast(); });
}

CXAIAsistantResponseWindowController::~CXAIAsistantResponseWindowController() = default;

bool CXAIAsistantResponseWindowController::aiTarget()
{
    return CXSystemInfoController::locale() != CXAIAsistantPreferenceController::kRegionHongKong;
}

void CXAIAsistantResponseWindowController::buildInterface()
{
    setWindowTitle(StringAdditions::localized(QStringLiteral("MLS_BtnAiAssistant")));
    setWindowIcon(iconNamed(QStringLiteral("ic_main-funtion_question-to-AI")));
    setStyleSheet(QStringLiteral("CXAIAsistantResponseWindowController { background: #F6F6F6; }"));
    setAttribute(Qt::WA_StyledBackground);
    // A click here leaves the keyboard with the application in front, which Send types into.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Together with the attribute above this keeps the window from becoming active, which
    // onClickSendBtn() depends on: it refuses to send while a window of this application is
    // active.
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);

    m_testTopLabel = new QLabel(text("MLS_TestServer"), this);
    m_testTopLabel->setStyleSheet(QStringLiteral("color: #D0021B;"));
    m_backButton = new QPushButton(
        iconNamed(QStringLiteral("ic_ai_back")), StringAdditions::localized(QStringLiteral("MLS_Back")), this);
    m_backButton->setFlat(true);
    m_fontImageView = new QLabel(this);
    m_fontImageView->setPixmap(iconNamed(QStringLiteral("ic_ai_font")).pixmap(24, 24));
    m_defaultFontSizeBtn = new QPushButton(this);
    m_largeFontSizeBtn = new QPushButton(this);
    m_moreLargeFontSizeBtn = new QPushButton(this);
    m_responseTextView = new QTextEdit(this);
    // A child of the text view and in no layout, so that it floats over the answer; updateLayout()
    // places it by hand.
    m_textCopyMsgToastLabel = new QLabel(m_responseTextView);
    m_closeAfterSendOrCopyTextButton = new QCheckBox(this);
    m_separatorView = new QFrame(this);
    m_separatorView->setFrameShape(QFrame::VLine);
    m_commonProblemButton = new QPushButton(this);
    m_commonProblemButton->setFlat(true);
    m_textCopyButton = new CXAIBgColorTransformationButton(this);
    m_sendButton = new CXAIBgColorTransformationButton(this);

    auto* top = new QHBoxLayout;
    top->addWidget(m_backButton);
    top->addStretch();
    top->addWidget(m_fontImageView);
    top->addWidget(m_defaultFontSizeBtn);
    top->addWidget(m_largeFontSizeBtn);
    top->addWidget(m_moreLargeFontSizeBtn);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_closeAfterSendOrCopyTextButton);
    bottom->addWidget(m_separatorView);
    bottom->addWidget(m_commonProblemButton);
    bottom->addStretch();
    bottom->addWidget(m_textCopyButton);
    bottom->addWidget(m_sendButton);

    auto* root = new QVBoxLayout(this);
    // Half of kScrollMargin on each side, 30 + 30 = 60, which is what updateLayout() takes off the
    // window's width for the text view.
    root->setContentsMargins(kScrollMargin / 2, 8, kScrollMargin / 2, 20);
    root->setSpacing(12);
    root->addWidget(m_testTopLabel, 0, Qt::AlignHCenter);
    root->addLayout(top);
    root->addWidget(m_responseTextView, 1);
    root->addLayout(bottom);

    connect(m_backButton, &QPushButton::clicked, this, [this] { onClickBackBtn(); });
    connect(m_textCopyButton, &QPushButton::clicked, this, [this] { onClickCopyTextBtn(); });
    connect(m_sendButton, &QPushButton::clicked, this, [this] { onClickSendBtn(); });
    // Uses clicked, which a call to setChecked() does not emit, so restoring the stored choice in
    // prepareUI() neither logs nor writes the preference.
    connect(
        m_closeAfterSendOrCopyTextButton, &QCheckBox::clicked, this, [this] { onClickLeaveAfterSendOrCopyTextBtn(); });
    connect(m_defaultFontSizeBtn, &QPushButton::clicked, this, [this] { onClickDefaultFontSizeBtn(); });
    connect(m_largeFontSizeBtn, &QPushButton::clicked, this, [this] { onClickLargeFontSizeBtn(); });
    connect(m_moreLargeFontSizeBtn, &QPushButton::clicked, this, [this] { onClickExLargeFontSizeBtn(); });
    connect(m_commonProblemButton, &QPushButton::clicked, this, [this] { onClickCommonProblemBtn(); });
    resize(kInitialSize);
}

void CXAIAsistantResponseWindowController::showEvent(QShowEvent* event)
{
    // Show events can come more than once for the same window; windowDidLoad() acts on the first
    // one only.
    windowDidLoad();
    QWidget::showEvent(event);
}

void CXAIAsistantResponseWindowController::closeEvent(QCloseEvent* event)
{
    // Pieces still waiting are not written into a closed window. A minimised window is only hidden:
    // its typing goes on and the answer is whole when it comes back.
    m_typingTimer.stop();
    m_pendingPieces.clear();
    QWidget::closeEvent(event);
}

void CXAIAsistantResponseWindowController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Until the first show the buttons have no texts or fixed sizes to measure.
    if (m_loaded)
        updateLayout();
}

// The guard keeps a second show from sending the task again. prepareUI() must run before
// updateLayout(), which measures the texts it sets.
void CXAIAsistantResponseWindowController::windowDidLoad()
{
    if (m_loaded)
        return;
    m_loaded = true;
    WindowSize::resizeToFit(this);
    prepareUI();
    updateLayout();
    updateFontSizeBtnAppearance();
    // After the window has appeared.
    QMetaObject::invokeMethod(
        this, [this] { startAITask(); }, Qt::QueuedConnection);
}

void CXAIAsistantResponseWindowController::prepareUI()
{
    // Visible only when the service address differs from the default one.
    m_testTopLabel->setVisible(
        CXAIAsistantPreferenceController::connectURLLink() != CXAIAsistantPreferenceController::kDefaultConnectURL);
    m_responseTextView->setReadOnly(true);
    m_responseTextView->setStyleSheet(
        QStringLiteral("QTextEdit { background: white; border: none; border-radius: 10px; }"));
    m_responseTextView->document()->setDocumentMargin(kTextInset);

    m_textCopyButton->setBtnTitle(text("MLS_Copy"));
    m_sendButton->setBtnTitle(text("MLS_SendWords"));
    for (CXAIBgColorTransformationButton* button : {m_textCopyButton, m_sendButton}) {
        button->setShowStar(false);
        // Both stay disabled until receiveAnserAction() brings a non-empty answer.
        button->setEnabled(false);
        // The title's width is cut to whole pixels and 60 added for padding: a title 41.7 wide
        // gives a button of 101.
        button->setFixedSize(int(button->titleRect().width()) + 60, 2 * CXAIBgColorTransformationButton::kCornerRadius);
    }

    m_textCopyMsgToastLabel->setText(text("MLS_SuccessCopyToClipboard"));
    m_textCopyMsgToastLabel->setAlignment(Qt::AlignCenter);
    m_textCopyMsgToastLabel->setStyleSheet(
        QStringLiteral("QLabel { background: black; color: white; border-radius: 5px; padding: 4px; }"));
    m_textCopyMsgToastLabel->adjustSize();
    m_textCopyMsgToastLabel->resize(m_textCopyMsgToastLabel->width() + 10, m_textCopyMsgToastLabel->height());
    m_textCopyMsgToastLabel->hide();

    m_defaultFontSizeBtn->setText(text("MLS_Normal"));
    m_largeFontSizeBtn->setText(text("MLS_Large"));
    m_moreLargeFontSizeBtn->setText(text("MLS_ExtraLarge"));
    m_closeAfterSendOrCopyTextButton->setText(text("MLS_CloseAfterSendingOrCopyingAutomatically"));
    // The box only mirrors the preference; Copy and Send read the preference itself.
    m_closeAfterSendOrCopyTextButton->setChecked(CXAIAsistantPreferenceController::leaveAfterCopyOrSendWord());
    m_commonProblemButton->setText(text("MLS_FAQ"));
    m_commonProblemButton->setStyleSheet(QStringLiteral("QPushButton { color: #4B6CD1; border: none; }"));
}

// Fits the parts that the layouts do not size on their own. It runs on the first show and again on
// every resize, so each step has to give a sound result when repeated.
void CXAIAsistantResponseWindowController::updateLayout()
{
    // Gives the three size buttons the width of the widest. Starting from the current width means
    // that later calls can widen them but not narrow them.
    int common = m_defaultFontSizeBtn->width();
    for (QPushButton* button : {m_defaultFontSizeBtn, m_largeFontSizeBtn, m_moreLargeFontSizeBtn})
        common = std::max(common, button->sizeHint().width());
    for (QPushButton* button : {m_defaultFontSizeBtn, m_largeFontSizeBtn, m_moreLargeFontSizeBtn})
        button->setFixedWidth(common);
    // An 858 wide window gives a text view of 798; the lower bound keeps a window narrower than
    // the margins from asking for a negative width.
    m_responseTextView->setFixedWidth(std::max(0, width() - kScrollMargin));
    m_textCopyMsgToastLabel->move((m_responseTextView->width() - m_textCopyMsgToastLabel->width()) / 2,
        m_responseTextView->height() - m_textCopyMsgToastLabel->height() - 20);

    // The room left of the separator: what the FAQ link, Copy and Send with their spacing leave.
    const int spacing = 6 * 6;
    // For example, with a width of 858, a link of 50 and buttons of 100 and 120, this leaves 858 -
    // 60 - 50 - 100 - 120 - 36 = 492 for the check box.
    const int separatorX = width() - kScrollMargin - m_commonProblemButton->sizeHint().width()
        - m_textCopyButton->width() - m_sendButton->width() - spacing;
    // Each pass starts again from the link's font size, not from the last shrunken one, so the
    // check box text grows back when the window is widened.
    int pointSize = m_commonProblemButton->font().pointSize();
    QFont font = m_closeAfterSendOrCopyTextButton->font();
    font.setPointSize(pointSize);
    m_closeAfterSendOrCopyTextButton->setFont(font);
    // The limit is tested on the size after the step. From 12 points the text can go to 10 and
    // then 8; from 13 it goes to 11 and 9 and stops there, as 7 would be below the minimum. If it
    // is still too wide, it keeps the last size.
    while (m_closeAfterSendOrCopyTextButton->sizeHint().width() > separatorX && pointSize - 2 >= kMinCheckBoxFontSize) {
        pointSize -= 2;
        font.setPointSize(pointSize);
        m_closeAfterSendOrCopyTextButton->setFont(font);
    }
    m_closeAfterSendOrCopyTextButton->setFixedWidth(m_closeAfterSendOrCopyTextButton->sizeHint().width());
}

// Works from the stored preference, so the click handlers must store the new size before calling
// it. A stored "Bigger" gives index 1: the middle button turns grey and the answer is set in 18
// points.
void CXAIAsistantResponseWindowController::updateFontSizeBtnAppearance()
{
    const std::size_t index = fontSizeIndex(CXAIAsistantPreferenceController::jsFontSize());
    const std::array<QPushButton*, 3> buttons {m_defaultFontSizeBtn, m_largeFontSizeBtn, m_moreLargeFontSizeBtn};
    for (std::size_t i = 0; i < buttons.size(); ++i)
        buttons.at(i)->setStyleSheet(
            kSizeButtonStyle.arg(i == index ? QStringLiteral("#F1F1F1") : QStringLiteral("white")));
    QFont font = m_responseTextView->font();
    font.setPointSize(kFontSizes.at(index).points);
    m_responseTextView->setFont(font);
    // Also runs from windowDidLoad(), so the size in use is logged once when the window first
    // shows, as well as on each click.
    CXAIAsistantMatomoController::sharedController().sendLogWithFeature(CXAIAsistantMatomoController::FeatureFontSize,
        localizedTitle(QString::fromLatin1(kFontSizes.at(index).titleKey)), 2);
}

void CXAIAsistantResponseWindowController::startAITask()
{
    // Modes above the summary one have no request; the window then stays empty, with no busy
    // animation and with Copy and Send disabled.
    if (m_mode > CXAIAsistantTaskModeSummary)
        return;
    ViewAnimationBusy::setAnimationBusy(this, true);
    m_busy = true;
    sendTask();
}

CXAIAsistantRestDataController::ReadingCompletion CXAIAsistantResponseWindowController::replyHandler()
{
    // The window can be deleted while the request is running, so the handler holds a guarded
    // pointer, which is tested only on the main thread, where widgets are destroyed.
    const QPointer<CXAIAsistantResponseWindowController> self(this);
    // The reply was read on the client's queue as it arrived, so that a long one holds neither the
    // main thread nor the memory of its whole text.
    return [self](const CXAIParseResultViewModel::EventStreamReading& reply, const ErrorPtr& error) {
        // A copy, as the reply is const and the reading has to outlive this call to reach the main
        // queue. An error passed separately takes the place of one found while reading.
        CXAIParseResultViewModel::EventStreamReading reading = reply;
        if (error)
            reading.error = error;
        MainQueue::async([self, reading] {
            if (!self)
                return;
            // An error wins over pieces that did arrive: a reply broken off halfway is shown as a
            // failure, not as a short answer.
            if (reading.error)
                self->afterCallAPIRecvError(reading.error);
            else
                self->updateTextVeiwForDatas(reading.pieces);
        });
    };
}

// Each case fetches its mode's stored parameters, keeps the question and its language for
// afterCallAPIRecvError(), and sends the request. The options are stored as localized titles, so
// the Service helpers turn them into the service's own values first. The lambdas capture service
// and handler by reference, so they must be called before this method returns.
void CXAIAsistantResponseWindowController::sendTask()
{
    using Prefs = CXAIAsistantPreferenceController;
    using Service = CXAIAsistantRestDataController;
    Service& service = Service::shareDataController();
    auto handler = replyHandler();
    switch (m_mode) {
    case CXAIAsistantTaskModeEmail:
        Prefs::writeEmailParametersWithCompletion(
            [&](const QString& sender, const QString& receiver, const QString& relationship, const QString& question,
                const QString& style, const QString& language, const QString& length) {
                m_questionText = question;
                m_questionLang = language;
                service.createEmailWithUserInput(question, Service::languageTitleForLocalizedTitle(language), sender,
                    receiver, relationship, Service::aiEmailStyleForLocalizedTitle(style),
                    Service::contentLengthForLocalizedTitle(length), handler);
            });
        break;
    case CXAIAsistantTaskModeArticle:
        Prefs::articleParametersWithCompletion(
            [&](const QString& question, const QString& language, const QString& length, const QString& style) {
                m_questionText = question;
                m_questionLang = language;
                service.publishUserInput(question, Service::languageTitleForLocalizedTitle(language),
                    Service::publishArticleStyleForLocalizedTitle(style),
                    Service::contentLengthForLocalizedTitle(length), handler);
            });
        break;
    case CXAIAsistantTaskModeAsk:
        Prefs::askByAIParametersWithCompletion(
            [&](const QString& question, const QString& language, const QString& length, const QString& difficulty) {
                m_questionText = question;
                m_questionLang = language;
                service.askQuestionWithUserInput(question, Service::languageTitleForLocalizedTitle(language),
                    Service::replyDifficultyTitleForLocalizedTitle(difficulty),
                    Service::contentLengthForLocalizedTitle(length), handler);
            });
        break;
    case CXAIAsistantTaskModeRewrite:
        Prefs::rewriteParametersWithCompletion([&](const QString& question, const QString& language, const QString& tip,
                                                   const QString& style, const QString& audience) {
            m_questionText = question;
            m_questionLang = language;
            // The tip is the user's own text and goes out unconverted, unlike the language, style
            // and audience.
            service.rewriteUserInput(question, Service::languageTitleForLocalizedTitle(language), tip,
                Service::aiRewriteStyleForLocalizedTitle(style), Service::aiRewriteAudienceForLocalizedTitle(audience),
                handler);
        });
        break;
    // Meant for the summary mode, the highest that startAITask() lets through. A new mode needs
    // its own case here, or it would be sent as a summary.
    default:
        Prefs::summaryParametersWithCompletion(
            [&](const QString& question, const QString& language, const QString& format) {
                m_questionText = question;
                m_questionLang = language;
                service.summarizeUserInput(question, Service::languageTitleForLocalizedTitle(language),
                    Service::summaryTitleForLocalizedTitle(format), handler);
            });
        break;
    }
}

void CXAIAsistantResponseWindowController::stopBusyAnimation()
{
    // The flag makes a repeated call harmless: the animation is switched off only if startAITask()
    // switched it on.
    if (m_busy)
        ViewAnimationBusy::setAnimationBusy(this, false);
    m_busy = false;
}

// Adds lineSpacing between the lines of every block now in the document. Merging changes the line
// height alone and leaves other block settings as they are.
void CXAIAsistantResponseWindowController::setLineSpacingInTextView(QTextEdit* textView, int lineSpacing)
{
    QTextCursor whole(textView->document());
    whole.select(QTextCursor::Document);
    QTextBlockFormat spacing;
    spacing.setLineHeight(lineSpacing, QTextBlockFormat::LineDistanceHeight);
    whole.mergeBlockFormat(spacing);
}

void CXAIAsistantResponseWindowController::updateTextVeiwForDatas(const QStringList& pieces)
{
    m_typedText.clear();
    m_responseTextView->clear();
    // After clear(), which drops block formats. The one empty block left takes the spacing, and
    // the text typed into it, with any new paragraphs, inherits it.
    setLineSpacingInTextView(m_responseTextView, kLineSpacing);
    m_pendingPieces = pieces;
    // Empty pieces would each cost a typing interval without showing anything.
    m_pendingPieces.removeAll(QString());
    // The first piece shows at once, every further one a typing interval after the one before.
    typeNextPiece();
    if (!m_pendingPieces.isEmpty())
        m_typingTimer.start();
}

// Types one piece and, once none is left, finishes the answer. With three pieces the first shows
// at once, the second after about 10 ms and the third after about 20 ms, and that last call also
// stops the timer and enables the buttons. A reply without text goes straight to the end and
// leaves an empty answer.
void CXAIAsistantResponseWindowController::typeNextPiece()
{
    if (!m_pendingPieces.isEmpty()) {
        const QString piece = m_pendingPieces.takeFirst();
        m_typedText += piece;
        // Appending keeps the spacing of the block it joins, so only the new text is laid out.
        QTextCursor end(m_responseTextView->document());
        end.movePosition(QTextCursor::End);
        end.insertText(piece);
        // More to come: the busy animation goes on and m_answer stays unset, so a half-typed text
        // can't be copied or sent.
        if (!m_pendingPieces.isEmpty())
            return;
    }
    m_typingTimer.stop();
    stopBusyAnimation();
    receiveAnserAction(m_typedText);
}

void CXAIAsistantResponseWindowController::afterCallAPIRecvError(const ErrorPtr& error)
{
    stopBusyAnimation();
    // Puts the question back into the view so that the user still has its text. setPlainText()
    // rebuilds the blocks, so the spacing is set after it.
    m_responseTextView->setPlainText(m_questionText);
    setLineSpacingInTextView(m_responseTextView, kLineSpacing);
    // The alert title follows the language chosen for the answer, not that of the interface.
    // m_questionLang holds a localized title, so it is compared with localized titles: the Korean
    // one gives "ko", and a language not listed here keeps "en".
    QString folder = QStringLiteral("en");
    if (m_questionLang == localizedTitle(QStringLiteral("MLS_ChineseHong"))
        || m_questionLang == localizedTitle(QStringLiteral("MLS_ChineseTraditional")))
        folder = QStringLiteral("zh-Hant");
    else if (m_questionLang == localizedTitle(QStringLiteral("MLS_ChineseSimpled")))
        folder = QStringLiteral("zh-Hans");
    else if (m_questionLang == localizedTitle(QStringLiteral("MLS_Korean")))
        folder = QStringLiteral("ko");
    else if (m_questionLang == localizedTitle(QStringLiteral("MLS_Japanese")))
        folder = QStringLiteral("ja");
    QString message = ErrorCustom::alertMessage(error);
    // Status 502 replaces the error's own message with the maintenance text, taken from the same
    // language folder as the title.
    if (ErrorCustom::statusCodeForAIAsistant(error) == 502)
        message = StringLorimel::localizedStringForResourceName(QStringLiteral("MLS_AIServerMaintain"), folder);
    AlertController::showAlertWithMessage(
        StringLorimel::localizedStringForResourceName(QStringLiteral("MLS_AINotReponsingToYourQuestTitle"), folder),
        message);
    // The question is no answer: Copy and Send stay disabled.
    receiveAnserAction(QString());
}

// The one place that sets m_answer and the state of both buttons, so they can't disagree.
void CXAIAsistantResponseWindowController::receiveAnserAction(const QString& answer)
{
    m_answer = answer;
    m_textCopyButton->setEnabled(!answer.isEmpty());
    m_sendButton->setEnabled(!answer.isEmpty());
}

void CXAIAsistantResponseWindowController::onClickCopyTextBtn()
{
    CXAIAsistantMatomoController::sharedController().sendLogWithFeature(CXAIAsistantMatomoController::FeatureCopy);
    // Copies the stored answer rather than the view's content.
    GeneralPasteboard::setString(m_answer);
    m_textCopyMsgToastLabel->show();
    m_textCopyMsgToastLabel->raise();
    if (CXAIAsistantPreferenceController::leaveAfterCopyOrSendWord())
        QMetaObject::invokeMethod(
            this, [this] { requestCloseWindow(); }, Qt::QueuedConnection);
    else
        m_toastTimer.start(kToastMs);
}

void CXAIAsistantResponseWindowController::hideToast()
{
    m_textCopyMsgToastLabel->hide();
}

void CXAIAsistantResponseWindowController::onClickSendBtn()
{
    CXAIAsistantMatomoController::sharedController().sendLogWithFeature(CXAIAsistantMatomoController::FeatureSend);
    // An active window here means that the keyboard belongs to this application, so the text would
    // not reach another one. The user is asked to pick the target first, and the answer is kept
    // for the next try.
    if (QApplication::activeWindow()) {
        AlertController::showAlertWithMessageOkTitle(
            text("MLS_SelectTargetApp"), StringAdditions::localized(QStringLiteral("MLS_OK")));
        return;
    }
    if (m_completion)
        m_completion(m_answer);
    // Closes after the completion has run, so the answer is handed over first.
    if (CXAIAsistantPreferenceController::leaveAfterCopyOrSendWord())
        requestCloseWindow();
}

void CXAIAsistantResponseWindowController::onClickLeaveAfterSendOrCopyTextBtn()
{
    const bool leave = m_closeAfterSendOrCopyTextButton->isChecked();
    CXAIAsistantMatomoController::sharedController().sendLogWithFeature(leave
            ? CXAIAsistantMatomoController::FeatureEnableLeaveAfterSend
            : CXAIAsistantMatomoController::FeatureDisableLeaveAfterSend);
    // Stored at once, so the next Copy or Send already follows it.
    CXAIAsistantPreferenceController::setLeaveAfterCopyOrSendWord(leave);
}

// Closing first stops the typing; the empty text then makes the flow controller open a new task
// window. This object outlives the call, as the flow controller deletes an answer window only when
// the next one replaces it.
void CXAIAsistantResponseWindowController::onClickBackBtn()
{
    requestCloseWindow();
    if (m_completion)
        m_completion(QString());
}

void CXAIAsistantResponseWindowController::requestCloseWindow()
{
    close();
}

void CXAIAsistantResponseWindowController::onClickDefaultFontSizeBtn()
{
    // Store first, then refresh: the refresh reads the size back from the preferences.
    CXAIAsistantPreferenceController::setJSFontSize(QString::fromLatin1(kFontSizes[0].stored));
    updateFontSizeBtnAppearance();
}

void CXAIAsistantResponseWindowController::onClickLargeFontSizeBtn()
{
    CXAIAsistantPreferenceController::setJSFontSize(QString::fromLatin1(kFontSizes[1].stored));
    updateFontSizeBtnAppearance();
}

void CXAIAsistantResponseWindowController::onClickExLargeFontSizeBtn()
{
    CXAIAsistantPreferenceController::setJSFontSize(QString::fromLatin1(kFontSizes[2].stored));
    updateFontSizeBtnAppearance();
}

void CXAIAsistantResponseWindowController::onClickCommonProblemBtn()
{
    // Keeps the host of the help centre's address but sets the scheme to https and replaces the
    // path with that of the FAQ section.
    QUrl page = TQGuideWindowController::helpCenterOrigin();
    page.setScheme(QStringLiteral("https"));
    page.setPath(kFAQPath);
    DesktopLinks::openURL(page);
}
