/*
 * Runs the pairing window: a stack of pages over a base QR page, a chain of tries to connect the
 * pen, and a hub connection that supplies the download code. The pages report through callbacks,
 * which swap pages and start or stop the tries and the hub. startConnection makes one try;
 * tryFinished, back on the main thread, closes the window on success or arms m_retryTimer, until
 * handleTimeout ends the chain or begins a new count. m_triesActive and m_tryGeneration keep an
 * outdated failure from arming another try.
 */
#include "shell/pairing/QRCodeConnectWindowController.h"

#include "foundation/errors/ErrorCustom.h"
#include "foundation/storage/CXLogController.h"
#include "foundation/system/CXNetworkReachabilityController.h"
#include "foundation/text/StringAdditions.h"
#include "foundation/widgets/IconNamed.h"
#include "foundation/widgets/ViewBusy.h"
#include "penlink/ORVPenService.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/StringFormat.h"
#include "shell/analytics/LorimelMacMatomoController.h"
#include "shell/pairing/ImageQRCode.h"
#include "shell/pairing/PairingEndpoints.h"
#include "shell/pairing/PairingStyle.h"
#include "shell/pairing/QRCodeConnectionView.h"
#include "shell/pairing/QRCodeDownloadAppView.h"
#include "shell/pairing/QRCodeDownloadGuideView.h"
#include "shell/preferences/PreferenceController.h"
#include "shell/widgets/AlertController.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using StringAdditions::localized;

namespace {

// The two kFrom names are the values of m_fromClassName, by which the connection page's completion
// picks the page to return to.
const QString kFromGuide = QStringLiteral("QRCodeDownloadGuideView");
constexpr int kStatusImageSize = 20;
const QString kFromDownload = QStringLiteral("QRCodeDownloadAppView");

QLabel* voiceIDLabel(const QString& serialNumber)
{
    auto* label = new QLabel(QRCodeConnectWindowController::voiceIDText(serialNumber));
    label->setAlignment(Qt::AlignCenter);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

void alert(const QString& key)
{
    AlertController::showAlertWithMessage(localized(key));
}

} // namespace

QRCodeConnectWindowController::QRCodeConnectWindowController(
    const QImage& image, const QString& serialNumber, QWidget* parent)
    : QRCodeConnectWindowController(image, serialNumber, Timing(), parent)
{
}

QRCodeConnectWindowController::QRCodeConnectWindowController(
    const QImage& image, const QString& serialNumber, Timing timing, QWidget* parent)
    : QDialog(parent)
    , m_timing(timing)
    , m_qrcodeImage(image)
    , m_serialNumber(serialNumber)
    , m_signalR(timing.hubReconnectDelays)
{
    setObjectName(QStringLiteral("QRCodeConnectWindowController"));
    m_signalR.setDelegate(this);
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, [this] { startConnection(); });
    m_connectStatusObserver = NotificationCenter::defaultCenter().addObserverForName(
        ORVPenService::kConnectStatusChanged, [this](const Notification&) {
            // Queued, so that the window closes from its own event loop and not inside the
            // poster's call. This path leaves m_sendCompletionNotification alone; tryFinished is
            // what sets it.
            if (ORVPenService::sharedInstance().penIsConnected())
                QMetaObject::invokeMethod(
                    this, [this] { closeWindow(); }, Qt::QueuedConnection);
        });

    // prepareUI comes first: the handlers attach to its pages and buttons, and showPage casts the
    // layout it installs.
    prepareUI();
    updateWindowTitle();
    installPageHandlers();
    choosePage();
    // Every page but the guide shows the pairing code, so the tries run from the start: once the phone
    // has scanned the code, the next try finds the pen.
    if (currentPage() != Page::DownloadGuide)
        QMetaObject::invokeMethod(
            this, [this] { startConnection(); }, Qt::QueuedConnection);
}

QRCodeConnectWindowController::~QRCodeConnectWindowController()
{
    m_connectStatusObserver.remove();
    // The delegate is cleared before the stop, so that the wrapper no longer holds this window
    // while it winds down.
    m_signalR.setDelegate(nullptr);
    m_signalR.stop();
}

QString QRCodeConnectWindowController::voiceIDText(const QString& serialNumber)
{
    // With an odd length the second half gets the extra character: "ABCDE" reads "AB-CDE".
    const qsizetype half = serialNumber.size() / 2;
    return StringFormat::format(QStringLiteral("VoiceID : %@-%@"), serialNumber.left(half), serialNumber.mid(half));
}

void QRCodeConnectWindowController::prepareUI()
{
    // The selector names this one object, so the child widgets do not take the background; it must
    // match the object name set in the constructor.
    setStyleSheet(
        QStringLiteral("QDialog#QRCodeConnectWindowController { background: %1; }").arg(PairingStyle::kBackground));

    // The QR page, the window's base content.
    m_qrPage = new QWidget;
    m_retryButton = PairingStyle::roundButton(
        localized(QStringLiteral("MLS_BtnRetry")), PairingStyle::kBlue, QStringLiteral("white"));
    m_retryButton->setObjectName(QStringLiteral("retry"));
    auto* qrcode = new QLabel;
    qrcode->setPixmap(QPixmap::fromImage(m_qrcodeImage));
    qrcode->setAlignment(Qt::AlignCenter);
    QWidget* status = statusLine();
    auto* qrLayout = new QVBoxLayout(m_qrPage);
    qrLayout->addWidget(PairingStyle::testMarker(), 0, Qt::AlignRight);
    qrLayout->addWidget(qrcode, 0, Qt::AlignHCenter);
    qrLayout->addWidget(voiceIDLabel(m_serialNumber));
    qrLayout->addWidget(PairingStyle::labelWithColouredPart(localized(QStringLiteral("MLS_MsgScanQrCode")),
        localized(QStringLiteral("MLS_LorimelApp")), PairingStyle::kLightBlue, 20));
    QPushButton* howToConnect = PairingStyle::linkButton(localized(QStringLiteral("MLS_BtnHowToConnect")), 14);
    connect(howToConnect, &QPushButton::clicked, this, [] { QDesktopServices::openUrl(PairingStyle::kHelpArticle); });
    qrLayout->addWidget(howToConnect, 0, Qt::AlignHCenter);
    qrLayout->addWidget(status, 0, Qt::AlignHCenter);
    qrLayout->addWidget(m_retryButton, 0, Qt::AlignHCenter);

    // The reconnect page, for a pen paired before.
    m_reconnectPage = new QWidget;
    m_reconnectPage->setObjectName(QStringLiteral("reconnectPage"));
    m_reconnectPage->setAttribute(Qt::WA_StyledBackground);
    m_reconnectPage->setStyleSheet(QStringLiteral("#reconnectPage { background: %1; }").arg(PairingStyle::kBackground));
    m_reconnectRetryButton = PairingStyle::roundButton(
        localized(QStringLiteral("MLS_BtnRetry")), PairingStyle::kBlue, QStringLiteral("white"));
    m_showQRCodeButton = new QPushButton(localized(QStringLiteral("MLS_BtnShowQrCode")));
    m_showQRCodeButton->setObjectName(QStringLiteral("showQRCode"));
    m_showQRCodeButton->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; font-size: 20pt; border: 2px solid %2; border-radius: 20px; "
                       "padding: 4px 24px; }")
            .arg(PairingStyle::kGrey, PairingStyle::kBlue));
    QWidget* reconnectStatus = statusLine();
    auto* reconnectLayout = new QVBoxLayout(m_reconnectPage);
    reconnectLayout->addWidget(PairingStyle::testMarker(), 0, Qt::AlignRight);
    reconnectLayout->addStretch();
    reconnectLayout->addWidget(voiceIDLabel(m_serialNumber));
    reconnectLayout->addWidget(reconnectStatus, 0, Qt::AlignHCenter);
    reconnectLayout->addWidget(m_reconnectRetryButton, 0, Qt::AlignHCenter);
    reconnectLayout->addWidget(m_showQRCodeButton, 0, Qt::AlignHCenter);
    reconnectLayout->addWidget(PairingStyle::helpLink(QStringLiteral("MLS_HowToUse")), 0, Qt::AlignHCenter);
    reconnectLayout->addStretch();

    m_guideView = new QRCodeDownloadGuideView;
    m_downloadView = new QRCodeDownloadAppView;
    m_connectionView = new QRCodeConnectionView(m_qrcodeImage);
    // No download code until the hub gives its identifier: the access token must not leave the screen.
    m_downloadView->setQRCodeImage(QImage());

    // Adding the pages makes the window their parent, so they are deleted with it.
    auto* stack = new QStackedLayout(this);
    for (QWidget* page : {m_qrPage, m_reconnectPage, static_cast<QWidget*>(m_guideView),
             static_cast<QWidget*>(m_downloadView), static_cast<QWidget*>(m_connectionView)})
        stack->addWidget(page);
    // m_qrPage is never put into m_pages; it is what shows when that list is empty.
    stack->setCurrentWidget(m_qrPage);
    // Needs both retry buttons and both status lines to exist already, as it sets them all to the
    // connecting state.
    disableRetryBtn();

    CXLogController& log = CXLogController::shareLogController();
    log.logWithMask(PreferenceController::kLogMask, QStringLiteral("連線視窗"));
    log.logWithMask(PreferenceController::kLogMask, QStringLiteral("[PreferenceController connectionShowGuide]:%d"),
        int(PreferenceController::connectionShowGuide()));
    log.logWithMask(PreferenceController::kLogMask, QStringLiteral("[PreferenceController connectDongleID]:%@"),
        PreferenceController::connectDongleID());
}

// Called once for the QR page and once for the reconnect page. Both label lists grow with each
// call, so showStatus paints the two lines alike and need not know which page is in front.
QWidget* QRCodeConnectWindowController::statusLine()
{
    auto* line = new QWidget;
    auto* image = new QLabel;
    auto* text = new QLabel;
    m_statusImages.append(image);
    m_statusLabels.append(text);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(image);
    layout->addWidget(text);
    return line;
}

void QRCodeConnectWindowController::showStatus(const QString& textKey, const QString& colour, const QString& imageName)
{
    for (QLabel* status : std::as_const(m_statusLabels)) {
        status->setText(localized(textKey));
        status->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
    }
    const QPixmap image = iconNamed(imageName).pixmap(QSize(kStatusImageSize, kStatusImageSize));
    for (QLabel* view : std::as_const(m_statusImages))
        view->setPixmap(image);
}

void QRCodeConnectWindowController::updateWindowTitle()
{
    setWindowTitle(
        localized(QStringLiteral("MLS_BtnConnect")) + QStringLiteral(" v") + QCoreApplication::applicationVersion());
}

void QRCodeConnectWindowController::installPageHandlers()
{
    connect(m_retryButton, &QPushButton::clicked, this, [this] { onClickRetryConnectionBtn(); });
    connect(m_reconnectRetryButton, &QPushButton::clicked, this, [this] { onClickRetryConnectionBtn(); });
    // The reconnect page is the sole entry in m_pages here, so removing it uncovers the QR page.
    // The tries go on meanwhile.
    connect(m_showQRCodeButton, &QPushButton::clicked, this, [this] { removePage(m_reconnectPage); });
    m_guideView->nextStep = [this](bool dontShowAgain) { onClickNextBtn(dontShowAgain); };
    // With the app installed the tries can start at once; otherwise the hub must first supply the
    // identifier for the download code.
    m_guideView->completion = [this](bool installed) {
        removePage(m_guideView);
        if (installed) {
            m_fromClassName = kFromGuide;
            showPage(m_connectionView);
            startConnection();
        } else {
            showPage(m_downloadView);
            startSingalR();
        }
    };
    m_downloadView->completion = [this](bool installed) {
        if (installed) {
            stopSingalR();
            m_fromClassName = kFromDownload;
            showPage(m_connectionView);
            startConnection();
        } else {
            // The guide is shown before the download page is removed; the other way round, the
            // emptied list would switch the stack to the QR page in between.
            showPage(m_guideView);
            removePage(m_downloadView);
            stopSingalR();
        }
    };
    m_connectionView->completion = [this] {
        // Both ways from the download page to this one stop the hub, so going back there has to
        // start it again for a new code.
        if (m_fromClassName == kFromGuide) {
            showPage(m_guideView);
        } else {
            showPage(m_downloadView);
            startSingalR();
        }
        removePage(m_connectionView);
        stopConnection();
    };
}

// No remembered pen and the guide still wanted gives the guide; a remembered pen equal to this one
// gives the reconnect page. Anything else, such as another pen's serial number, leaves the QR
// page.
void QRCodeConnectWindowController::choosePage()
{
    const QString paired = PreferenceController::connectDongleID();
    if (paired.isEmpty() && PreferenceController::connectionShowGuide())
        showPage(m_guideView);
    else if (!paired.isEmpty() && paired == m_serialNumber)
        showPage(m_reconnectPage);
}

QRCodeConnectWindowController::Page QRCodeConnectWindowController::currentPage() const
{
    // The last entry of m_pages is the page in front; showPage and removePage keep the list and
    // the stacked layout in step.
    const QWidget* front = m_pages.isEmpty() ? m_qrPage : m_pages.last().data();
    if (front == m_reconnectPage)
        return Page::Reconnect;
    if (front == m_guideView)
        return Page::DownloadGuide;
    if (front == m_downloadView)
        return Page::DownloadApp;
    if (front == m_connectionView)
        return Page::Connection;
    return Page::QRCode;
}

// A page already listed moves to the end, so it is held once. With the download page under the
// connection page, showing the download page swaps the two, and removing the connection page then
// leaves the download page in front.
void QRCodeConnectWindowController::showPage(QWidget* page)
{
    m_pages.removeAll(page);
    m_pages.append(page);
    static_cast<QStackedLayout*>(layout())->setCurrentWidget(page);
}

// Uncovers the page shown before this one. Removing a page that is not in front, or not listed,
// leaves the front page as it is.
void QRCodeConnectWindowController::removePage(QWidget* page)
{
    m_pages.removeAll(page);
    static_cast<QStackedLayout*>(layout())->setCurrentWidget(m_pages.isEmpty() ? m_qrPage : m_pages.last().data());
}

// The two retry buttons are switched together, so one answers for both.
bool QRCodeConnectWindowController::retryEnabled() const
{
    return m_retryButton->isEnabled();
}

// Buttons and status lines change together, here and in disableRetryBtn: a usable button goes with
// the failure text, a disabled one with the connecting text.
void QRCodeConnectWindowController::enableRetryBtn()
{
    for (QPushButton* button : {m_retryButton, m_reconnectRetryButton})
        button->setEnabled(true);
    showStatus(QStringLiteral("MLS_MsgAskReconnect"), PairingStyle::kRed, QStringLiteral("img_connecting-fail"));
}

void QRCodeConnectWindowController::disableRetryBtn()
{
    for (QPushButton* button : {m_retryButton, m_reconnectRetryButton})
        button->setEnabled(false);
    showStatus(QStringLiteral("MLS_Splash6"), PairingStyle::kGreen, QStringLiteral("img_connecting"));
}

// Makes one try; the later ones come through tryFinished and m_retryTimer. Without a network no
// try is made and no timer set, so the chain rests until the retry button or a page change starts
// it again.
void QRCodeConnectWindowController::startConnection()
{
    if (!CXNetworkReachabilityController::checkForInternetConnection()) {
        enableRetryBtn();
        alert(QStringLiteral("MLS_MsgCheckInternetOnConnect"));
        return;
    }
    // Drops a retry still waiting, so that a start by hand does not leave a second chain running
    // beside this one.
    m_retryTimer.stop();
    m_triesActive = true;
    disableRetryBtn();
    // Each try gets its own number. If try 3 fails after try 4 has started, 3 no longer equals
    // m_tryGeneration and tryFinished ignores it.
    const quint64 generation = ++m_tryGeneration;
    const QPointer<QRCodeConnectWindowController> window(this);
    // Every try seeks the pen and asks it for its device information, also when a pen was paired
    // before: a try that only pairs would wait for a status push that the relay need not send after a
    // dropped link, and the window would stay at "Connecting" for good.
    ORVPenService::sharedInstance().connectWithDeviceID(
        m_serialNumber, true, [window, generation](const ErrorPtr& error) {
            // The answer comes on the relay client's worker thread; the window lives on the main one.
            MainQueue::async([window, generation, error] {
                // The window may be deleted before this call runs, and the pointer is then null.
                // The test belongs here, on the window's own thread, so that no deletion can fall
                // between it and the call.
                if (window)
                    window->tryFinished(generation, error);
            });
        });
}

// A null error means success. It is handled before the check for outdated tries, since the pen is
// connected whichever try reached it; so even a stopped try that succeeds closes the window.
void QRCodeConnectWindowController::tryFinished(quint64 generation, const ErrorPtr& error)
{
    if (!error) {
        // choosePage compares this number with the window's to offer the reconnect page for the
        // same pen.
        PreferenceController::setConnectDongleID(m_serialNumber);
        LorimelMacMatomoController::setPenID(m_serialNumber);
        // Must be set before closeWindow, which reads it, clears it and posts kFinishConnection if
        // it was set.
        m_sendCompletionNotification = true;
        closeWindow();
        return;
    }
    // A failure of a stopped try goes no further.
    if (!m_triesActive || generation != m_tryGeneration)
        return;
    // With maximumTries at 3, the first and second failures arm the timer and the third goes to
    // handleTimeout.
    ++m_retryCount;
    if (m_retryCount >= m_timing.maximumTries) {
        handleTimeout();
        return;
    }
    m_retryTimer.start(retryDelay(m_retryCount, m_timing));
}

// The wait doubles with each failure up to the maximum. With a first delay of 1 s and a maximum of
// 30 s, failures 1 to 6 wait 1, 2, 4, 8, 16 and 30 s.
std::chrono::milliseconds QRCodeConnectWindowController::retryDelay(quint64 failures, const Timing& timing)
{
    // Zero failures are treated as one, because the unsigned subtraction would wrap round. The cap
    // of 16 doublings, a factor of 65536, keeps the shift defined however high the count goes.
    const quint64 doublings = std::min<quint64>(failures > 0 ? failures - 1 : 0, 16);
    const std::chrono::milliseconds delay = timing.firstRetryDelay * (qint64(1) << doublings);
    return std::min(delay, timing.maximumRetryDelay);
}

// On the connection page the tries go on with a new count, and the startConnection that follows
// disables the buttons again. On the other pages the chain ends and the enabled retry button can
// begin a new one.
void QRCodeConnectWindowController::handleTimeout()
{
    enableRetryBtn();
    if (currentPage() == Page::Connection) {
        m_retryCount = 0;
        // The count starts again beside the alert, so the tries do not wait for the user.
        m_retryTimer.start(0);
    } else {
        m_triesActive = false;
    }
    // The alert comes last, once the timer or the flag is set, so the state is settled even if the
    // alert runs an event loop of its own.
    showTimeoutAlert();
}

void QRCodeConnectWindowController::showTimeoutAlert()
{
    alert(QStringLiteral("MLS_MsgConnectTimeout"));
}

// Ends the chain and drops the pen link. A try under way is not recalled; tryFinished discards its
// failure because m_triesActive is false.
void QRCodeConnectWindowController::stopConnection()
{
    m_triesActive = false;
    m_retryTimer.stop();
    ORVPenService::sharedInstance().disconnect();
}

void QRCodeConnectWindowController::onClickRetryConnectionBtn()
{
    // A click grants a full round of maximumTries again; with the old count kept, the next failure
    // would time out at once.
    m_retryCount = 0;
    disableRetryBtn();
    startConnection();
}

// Removing the guide empties m_pages and so brings up the QR page. The constructor makes no try
// while the guide is in front, so the first one starts here.
void QRCodeConnectWindowController::onClickNextBtn(bool dontShowAgain)
{
    PreferenceController::setShowConnectionGuide(!dontShowAgain);
    removePage(m_guideView);
    updateWindowTitle();
    startConnection();
}

void QRCodeConnectWindowController::closeWindow()
{
    // The flag is taken and cleared before closing, so a second call, such as the one queued by
    // the status observer, does not post again.
    const bool notify = m_sendCompletionNotification;
    m_sendCompletionNotification = false;
    // done() hides the dialog and ends a running exec(). A window that is not visible needs just
    // the tries stopped.
    if (isVisible())
        done(QDialog::Accepted);
    else
        windowWillClose();
    if (notify)
        NotificationCenter::defaultCenter().postNotificationName(kFinishConnection);
}

// QDialog's own handler rejects a visible dialog, which leads to done(), so windowWillClose can
// run twice for one closing; it must stay harmless when repeated.
void QRCodeConnectWindowController::closeEvent(QCloseEvent* event)
{
    windowWillClose();
    QDialog::closeEvent(event);
}

void QRCodeConnectWindowController::done(int result)
{
    windowWillClose();
    QDialog::done(result);
}

// Stops the tries as stopConnection does but leaves the pen link alone, since the window also
// closes because the pen has just connected.
void QRCodeConnectWindowController::windowWillClose()
{
    m_triesActive = false;
    m_retryTimer.stop();
}

void QRCodeConnectWindowController::startSingalR()
{
    if (!CXNetworkReachabilityController::checkForInternetConnection()) {
        alert(QStringLiteral("MLS_MsgCheckInternetOnConnect"));
        return;
    }
    // The download page stays busy until the identifier arrives, the hub fails or stopSingalR is
    // called.
    ViewBusy::setBusy(m_downloadView, true);
    m_signalR.start();
}

void QRCodeConnectWindowController::stopSingalR()
{
    m_signalR.stop();
    // Repeats until the page reports itself idle, so that several starts before one stop cannot
    // leave it busy.
    while (ViewBusy::isBusy(m_downloadView))
        ViewBusy::setBusy(m_downloadView, false);
}

// An empty identifier clears both the text and the image. A text too long for a QR code also gives
// a null image, though m_downloadQRText keeps it.
void QRCodeConnectWindowController::showDownloadQRCode(const QString& connectionID)
{
    m_downloadQRText = connectionID.isEmpty() ? QString() : PairingEndpoints::downloadQRText(connectionID);
    m_downloadView->setQRCodeImage(
        m_downloadQRText.isEmpty() ? QImage() : ImageQRCode::generateQRCodeFromString(m_downloadQRText));
}

void QRCodeConnectWindowController::signalRWrapperPassWithConnectionID(const QString& connectionID)
{
    // The test keeps an identifier that arrives while the page is idle from ending a busy state
    // that was not set.
    if (ViewBusy::isBusy(m_downloadView))
        ViewBusy::setBusy(m_downloadView, false);
    showDownloadQRCode(connectionID);
}

void QRCodeConnectWindowController::showHubFailure(const ErrorPtr& error)
{
    while (ViewBusy::isBusy(m_downloadView))
        ViewBusy::setBusy(m_downloadView, false);
    // The code on screen carries the identifier of the failed connection, so it is withdrawn until
    // a new one is passed in.
    showDownloadQRCode(QString());
    // The window stays: the user may go back, pair by the QR code, or try the download page again.
    if (ErrorCustom::findNetworkError(error))
        alert(QStringLiteral("MLS_MsgCheckInternetOnConnect"));
    else
        AlertController::showAlertWithMessage(ErrorCustom::alertMessage(error));
}

void QRCodeConnectWindowController::signalRWrapperFailToOpenWithError(const ErrorPtr& error)
{
    showHubFailure(error);
}

void QRCodeConnectWindowController::signalRWrapperWillReconnectWithError(const ErrorPtr& error)
{
    showHubFailure(error);
}

void QRCodeConnectWindowController::signalRWrapperDidAppStoreRedirected()
{
    stopSingalR();
    // Lets the connection page's completion lead back to the download page, although that page is
    // taken off the list below.
    m_fromClassName = kFromDownload;
    // The connection page has to be in front before the tries start, because handleTimeout goes by
    // currentPage to decide whether they continue.
    showPage(m_connectionView);
    removePage(m_downloadView);
    startConnection();
}
