/*
 * Runs the tool bar: pen notifications, voice-input callbacks and button clicks become requests to
 * m_delegate, which opens and closes windows, sends text and asks the user. Pairing goes from
 * checkNewVersionAndOpenQRCode through versionArrived to presentQRCodeWindow, which keeps the code
 * image that requestPairingWindow shows again later. m_serialNumber goes into that image, so it
 * has to be set before pairing starts. m_onceConnect is the state the parts share: while it is
 * set, the status button offers a retry; checkConnectionFlow clears it once a pen is connected.
 */
#include "shell/toolbar/MainViewController.h"

#include "aiservice/CXAIAsistantRestDataController.h"
#include "foundation/errors/ErrorCustom.h"
#include "foundation/system/CXNetworkReachabilityController.h"
#include "foundation/text/NumericVersionOrder.h"
#include "foundation/text/StringAdditions.h"
#include "foundation/widgets/ControlAdditions.h"
#include "foundation/widgets/IconNamed.h"
#include "penlink/ORVPenService.h"
#include "platform/core/Bundle.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/StringFormat.h"
#include "shell/pairing/ImageQRCode.h"
#include "shell/preferences/PreferenceController.h"
#include "shell/support/DesktopLinks.h"
#include "shell/toolbar/MainViewModel.h"
#include "shell/widgets/AnimationButton.h"
#include "shell/widgets/ApplicationTerminate.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSysInfo>
#include <QToolButton>
#include <QVersionNumber>

using StringAdditions::localized;

namespace {

// Dark enough to read on both ends of the retry tip's white-to-blue gradient.
const QString kRetryColour = QStringLiteral("#7A1208");
const QString kTitleColour = QStringLiteral("#2B3A48");
constexpr int kTitleFontSize = 18;
constexpr int kStatusMinimumWidth = 96;

constexpr int kIconSize = 20;

// A flat button that shows the icon of the image name; its tool tip says what it does.
QToolButton* toolButton(const QString& imageName, const QString& toolTipKey)
{
    // Made without a parent; the layout in prepareUI gives it one. The image name doubles as the
    // object name unless the caller sets another.
    auto* button = new QToolButton;
    button->setObjectName(imageName);
    button->setIcon(iconNamed(imageName));
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    if (!toolTipKey.isEmpty())
        button->setToolTip(localized(toolTipKey));
    return button;
}

} // namespace

MainViewController::MainViewController(QWidget* parent)
    : QWidget(parent)
    , m_terminate(&ApplicationTerminate::terminate)
    , m_statusOrConnectBtn(new AnimationButton)
    , m_unConnectImgView(new QLabel)
    , m_aiProofreadBtn(toolButton(QStringLiteral("btn_ai-proofread"), QStringLiteral("MLS_ToolTip_Expand")))
    , m_aiAsistantBtn(toolButton(QStringLiteral("btn_ai-asistant"), QStringLiteral("MLS_BtnAiAssistant")))
    , m_chatRoomBtton(toolButton(QStringLiteral("btn_chat-room"), QStringLiteral("MLS_AITranslateChat")))
    , m_moreBtn(toolButton(QStringLiteral("btn_more"), QStringLiteral("MLS_More")))
    , m_moreMenu(new QMenu(this))
{
    setObjectName(QStringLiteral("MainViewController"));
    StringAdditions::setUserDefinedLanguage(PreferenceController::preferLang());
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // The observers are kept because their handlers hold a plain this; the destructor has to
    // remove them before the object goes.
    m_observers.push_back(center.addObserverForName(
        ORVPenService::kConnectStatusChanged, [this](const Notification&) { checkConnectionFlow(); }));
    m_observers.push_back(center.addObserverForName(
        ORVPenService::kVoiceInputRecogLangChanged, [this](const Notification&) { updatestatusOrConnectBtnTitle(); }));
    m_observers.push_back(center.addObserverForName(ORVPenService::kButtonClick, [this](const Notification& note) {
        // A nonzero object sends a line break as text, while zero or no number asks the delegate
        // for its send action instead.
        if (note.object.toLongLong() != 0)
            requestSendText(QStringLiteral("\n"));
        else if (m_delegate)
            m_delegate->mainViewControllerDidClickSendBtn();
    }));
    m_observers.push_back(center.addObserverForName(ORVPenService::kSocketDisconnect, [this](const Notification&) {
        // Set before the flow runs, because checkConnectionFlow reads the flag to decide on the
        // unconnected icon and on the retry title.
        m_onceConnect = true;
        checkConnectionFlow();
    }));
    m_observers.push_back(center.addObserverForName(kFinishConnection, [this](const Notification&) {
        // Queued, so the poster of the notification gets control back before the check puts a
        // question to the user. A call still waiting when this object is destroyed is dropped.
        QMetaObject::invokeMethod(
            this, [this] { checkSoftwareWantUpdate(); }, Qt::QueuedConnection);
    }));
    // Starts set, so the button offers a retry until a first connection has been seen.
    m_onceConnect = true;
    prepareUI();
    updatestatusOrConnectBtnTitle();
    addDeviceCallback();
}

MainViewController::~MainViewController()
{
    // The notification center and the pen service are shared objects that can outlast this widget,
    // so what was registered with them is taken back here.
    for (NotificationObserver& observer : m_observers)
        observer.remove();
    ORVPenService::sharedInstance().setVoiceInputCompleteHandler(nullptr);
    ORVPenService::sharedInstance().setVoiceInputStatusCompleteHandler(nullptr);
}

void MainViewController::prepareUI()
{
    // The tag records whether this button has opened the translation window: 0 for no, 1 for yes.
    // onClickAIProofreadBtn reads it to choose between opening and closing.
    m_aiProofreadBtn->setProperty("tag", 0);
    m_aiProofreadBtn->setCheckable(false);
    m_statusOrConnectBtn->setObjectName(QStringLiteral("statusOrConnectBtn"));
    m_statusOrConnectBtn->setGIFWithURL(QUrl::fromLocalFile(
        Bundle::mainBundle().pathForResource(QStringLiteral("img_sound-wave"), QStringLiteral("gif"))));
    // The title may shrink to its fitted font, never below what a short language title needs.
    m_statusOrConnectBtn->setMinimumWidth(kStatusMinimumWidth);
    // Ignored makes the layout disregard the width a long title would ask for. The button takes
    // the space left over through its stretch of 1 and keeps at least its minimum width.
    m_statusOrConnectBtn->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_unConnectImgView->setPixmap(iconNamed(QStringLiteral("img_unconnect")).pixmap(QSize(kIconSize, kIconSize)));
    m_unConnectImgView->setToolTip(localized(QStringLiteral("MLS_BtnDisconnected")));
    m_unConnectImgView->setVisible(!ORVPenService::sharedInstance().penIsConnected());

    // Each action hands its own title back to onClickInfoTitleMenuItem, which tells the entries
    // apart by that text. The title is captured by value because the loop variable ends with the
    // loop.
    for (const QString& title : MainViewModel::infoTitles())
        m_moreMenu->addAction(title, this, [this, title] { onClickInfoTitleMenuItem(title); });
    m_moreBtn->setMenu(m_moreMenu);
    m_moreBtn->setPopupMode(QToolButton::InstantPopup);
    // The icon says it opens a menu; the style's arrow would crowd it.
    m_moreBtn->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));

    auto* close = toolButton(QStringLiteral("btn_close"), QString());
    // Replaces the image name that toolButton set as the object name; the minimize button below
    // gets the same treatment.
    close->setObjectName(QStringLiteral("close"));
    auto* minimize = toolButton(QStringLiteral("btn_minimize"), QString());
    minimize->setObjectName(QStringLiteral("minimize"));
    connect(close, &QToolButton::clicked, this, [this] { onClickCloseBtn(); });
    connect(minimize, &QToolButton::clicked, this, [this] { onClickMinimizeBtn(); });
    connect(m_statusOrConnectBtn, &QPushButton::clicked, this, [this] { onClickStatusOrConnectBtn(); });
    connect(m_aiProofreadBtn, &QToolButton::clicked, this, [this] { onClickAIProofreadBtn(); });
    connect(m_aiAsistantBtn, &QToolButton::clicked, this, [this] { onClickAIAsistantBtn(); });
    connect(m_chatRoomBtton, &QToolButton::clicked, this, [this] { onClickChatRoomBtn(); });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(2);
    layout->addWidget(m_unConnectImgView);
    layout->addWidget(m_statusOrConnectBtn, 1);
    for (QWidget* widget : {m_aiProofreadBtn, m_aiAsistantBtn, m_chatRoomBtton, m_moreBtn, minimize, close})
        layout->addWidget(widget);
}

void MainViewController::addDeviceCallback()
{
    // The callbacks stay with the shared pen service, so they hold a QPointer, which turns null
    // when the tool bar is destroyed, and test it before use.
    const QPointer<MainViewController> self(this);
    ORVPenService& pen = ORVPenService::sharedInstance();
    pen.setVoiceInputCompleteHandler([self](qint64 mode, const QString& text) {
        if (!self)
            return;
        self->requestMaximizeWindow();
        // Mode 0 shows the text in the toast and stops there. Another mode closes the toast and
        // sends the text on: mode 1 with "hello" ends in requestSendText("hello").
        if (mode == 0) {
            self->requestSendOpenToastWindowWithInfos(
                {{QStringLiteral("NSNumber"), 0}, {QStringLiteral("NSString"), text}});
            return;
        }
        self->requestSendCloseWindowWithID(MainViewID::Toast);
        self->requestSendText(text);
    });
    pen.setVoiceInputStatusCompleteHandler([self](qint64 status) {
        if (!self)
            return;
        AnimationButton* button = self->m_statusOrConnectBtn;
        // Status 1 starts the sound wave, with the title cleared to make room for it. Other values
        // end the wave and bring the title back.
        if (status == 1) {
            self->requestMaximizeWindow();
            button->setText(QString());
            button->startAnimating();
            return;
        }
        // Has to come before the title update, which returns early for the language title while
        // the button still counts as animated.
        button->stopAnimation();
        button->setIcon(QIcon());
        self->updatestatusOrConnectBtnTitle();
    });
}

void MainViewController::updatestatusOrConnectBtnTitle()
{
    // Retry holds when there is no internet or when m_onceConnect is set. Online with the flag
    // clear gives the language title; online with the flag set still gives the retry title.
    const bool retry = !(CXNetworkReachabilityController::checkForInternetConnection() && !m_onceConnect);
    const QString title
        = retry ? localized(QStringLiteral("MLS_BtnRetry")) : MainViewModel::localizedTitleForRecogLang();
    // A running wave is not overwritten by the language title, for instance when the recognition
    // language changes during voice input. The retry title goes through even then.
    if (!retry && m_statusOrConnectBtn->isAnimated())
        return;
    m_statusOrConnectBtn->setText(title);
    m_statusOrConnectBtn->setStyleSheet(retry
            ? QStringLiteral(
                "QPushButton { color: %1; text-decoration: underline; text-align: left; padding-left: 30px; }")
                  .arg(kRetryColour)
            : QStringLiteral("QPushButton { color: %1; text-align: center; }").arg(kTitleColour));
    m_statusOrConnectBtn->setToolTip(title);
    // Comes after the text and the style sheet, so the font is fitted to the title in its final
    // form.
    ButtonFontSize::adjustFontSizeToFitForMaxSize(m_statusOrConnectBtn, kTitleFontSize);
}

// Puts a source-language hint in place of the title as tool tip. It lasts until
// updatestatusOrConnectBtnTitle next sets the title.
void MainViewController::updateSwitchButtonAppearance()
{
    m_statusOrConnectBtn->setToolTip(localized(QStringLiteral("MLS_DictTip_SourceLang")));
}

// Brings the icon, the title and the user id in line with the pen's connection. It runs on a
// status change and on a dropped socket, and it is written to be repeated: it starts by ending the
// wave and closing the toast.
void MainViewController::checkConnectionFlow()
{
    ORVPenService& pen = ORVPenService::sharedInstance();
    const bool connected = pen.penIsConnected();
    // Stopped first, since the title update further down would otherwise be skipped for a
    // connected pen.
    m_statusOrConnectBtn->stopAnimation();
    m_statusOrConnectBtn->setIcon(QIcon());
    requestSendCloseWindowWithID(MainViewID::Toast);
    if (!connected) {
        m_unConnectImgView->setVisible(m_onceConnect);
        if (!CXNetworkReachabilityController::checkForInternetConnection()) {
            // Keeps the retry title in place after the network returns; it goes away when this
            // method next finds a connected pen.
            m_onceConnect = true;
            requestShowAlertMsg(localized(QStringLiteral("MLS_MsgCheckInternetOnConnect")));
        }
        updatestatusOrConnectBtnTitle();
        return;
    }
    m_unConnectImgView->setVisible(false);
    // Cleared before the title is updated, so that the button changes from retry to the language.
    m_onceConnect = false;
    updatestatusOrConnectBtnTitle();
    ErrorPtr error;
    // A pen that has reported its details but does not support this program gets no user id here;
    // checkSoftwareWantUpdate tells the user why. A pen without details yet counts as supported.
    if (pen.infoModel() && !pen.supportMobileAppWithError(&error))
        return;
    // The assistant's requests are tied to the connected dongle by using its id as the user id.
    CXAIAsistantRestDataController::shareDataController().setUserId(PreferenceController::connectDongleID());
}

// Follows a finished connection. An unsupported pen leads to a message, and a supported one sets
// the user id, as checkConnectionFlow does.
void MainViewController::checkSoftwareWantUpdate()
{
    ORVPenService& pen = ORVPenService::sharedInstance();
    ErrorPtr error;
    if (pen.infoModel() && !pen.supportMobileAppWithError(&error)) {
        const QString message = ErrorCustom::alertMessage(error);
        // The order of the two conditions matters: asking first shows the message whatever it
        // says, and the comparison then lets only the one about updating this program lead to the
        // download page. Swapped, the other messages would not be shown.
        if (requestShowComfirmAlertMsg(message) && message == localized(QStringLiteral("MLS_MsgPcNeedUpdate")))
            openDownloadPageAndTerminate();
        return;
    }
    CXAIAsistantRestDataController::shareDataController().setUserId(PreferenceController::connectDongleID());
}

// ---- The pairing road ----

QString MainViewController::pairingQRText(const QString& serialNumber, quint64 protocolVersion)
{
    return StringFormat::format(
        QStringLiteral("aitq://?device_id=%@&ver=%td&platform=Mac"), serialNumber, qint64(protocolVersion));
}

bool MainViewController::systemIsSupported(quint64 major, quint64 minor, quint64 supportedMajor, quint64 supportedMinor)
{
    // The minor number counts only when the major ones are equal. With 12.3 required, 13.0 passes
    // on its major number, 12.3 passes, and 12.2 and 11.9 fail.
    return major != supportedMajor ? major > supportedMajor : minor >= supportedMinor;
}

// Starts pairing by asking the service for its version data. The result arrives later, so the code
// window is not open yet when this returns.
void MainViewController::checkNewVersionAndOpenQRCode()
{
    if (!CXNetworkReachabilityController::checkForInternetConnection()) {
        requestShowAlertMsg(localized(QStringLiteral("MLS_MsgCheckInternetOnConnect")));
        terminate();
        return;
    }
    const QPointer<MainViewController> self(this);
    CXAIAsistantRestDataController::shareDataController().versionWithCompletionHandler(
        [self](const std::shared_ptr<TQVersionResponse>& reply, const ErrorPtr& error) {
            // The reply is handled on the main queue because it leads to windows. The pointer is
            // tested there and not earlier, since the tool bar may be destroyed while the call
            // waits.
            MainQueue::async([self, reply, error] {
                if (!self)
                    return;
                // Of the failures, only a missing connection ends the program. After another error
                // or an empty reply the code is still shown, so a failing version service does not
                // stop the user from pairing.
                if (error && error->code() == CXAIAsistantRestDataController::kCodeNoInternet) {
                    self->requestShowAlertMsg(localized(QStringLiteral("MLS_MsgCheckInternetOnConnect")));
                    self->terminate();
                } else if (error || !reply) {
                    self->presentQRCodeWindow();
                } else {
                    self->versionArrived(reply);
                }
            });
        });
}

void MainViewController::versionArrived(const std::shared_ptr<TQVersionResponse>& reply)
{
    // A reply without data or without this entry sets no requirement, and pairing goes straight
    // on.
    const std::optional<TQVersion> mac = reply->data ? reply->data->mac : std::nullopt;
    if (!mac) {
        presentQRCodeWindow();
        return;
    }
    // The system check is skipped when the entry names no required version.
    if (mac->supportOsVersion) {
        const QVersionNumber running = QVersionNumber::fromString(QSysInfo::productVersion());
        if (!systemIsSupported(quint64(running.majorVersion()), quint64(running.minorVersion()),
                mac->supportOsVersion->major, mac->supportOsVersion->minor)) {
            // The pen cannot be used here; saying why beats a tool bar that never pairs.
            requestShowAlertMsg(localized(QStringLiteral("MLS_MsgSystemTooOld")));
            // Stops before a pairing code is made. If none was made earlier, m_qrcodeImg stays
            // null and requestPairingWindow keeps doing nothing.
            return;
        }
    }
    // Only a strictly greater version brings up the offer; an equal or older one goes straight to
    // the code.
    if (NumericVersionOrder::compare(mac->version, QCoreApplication::applicationVersion()) > 0)
        showAlertAndPresentQRCodeWindow();
    else
        presentQRCodeWindow();
}

void MainViewController::showAlertAndPresentQRCodeWindow()
{
    // Accepting opens the download page and ends the program; declining carries on and pairs with
    // the version that is running.
    if (requestShowInstallComfirmAlertMsg(localized(QStringLiteral("MLS_NewVersionDownload"))))
        openDownloadPageAndTerminate();
    else
        presentQRCodeWindow();
}

void MainViewController::presentQRCodeWindow()
{
    // Kept as a member so that the window can be opened again without another version check.
    m_qrcodeImg
        = ImageQRCode::generateQRCodeFromString(pairingQRText(m_serialNumber, PreferenceController::protocolVersion()));
    const CoordinatorInfos infos {
        {QStringLiteral("NSImage"), m_qrcodeImg}, {QStringLiteral("NSString"), m_serialNumber}};
    // Opened from the event loop after the caller has returned, with its own copy of the infos.
    // The true asks for the guide to follow when the window closes.
    QMetaObject::invokeMethod(
        this, [this, infos] { requestSendOpenQRCodeWindowWithInfos(infos, true); }, Qt::QueuedConnection);
}

void MainViewController::openDownloadPageAndTerminate()
{
    DesktopLinks::openURL(MainViewModel::kDownloadPageURL);
    terminate();
}

void MainViewController::terminate()
{
    // An empty m_terminate makes this do nothing, and a set one may come back, so callers must not
    // count on the process ending here.
    if (m_terminate)
        m_terminate();
}

// ---- Window requests ----

void MainViewController::requestSendOpenQRCodeWindowWithInfos(const CoordinatorInfos& infos, bool thenGuide)
{
    if (!m_delegate)
        return;
    CoordinatorInfos request = infos;
    if (thenGuide) {
        // The handler runs when the window closes, possibly long after this call, so it tests the
        // tool bar and the delegate again. The guide setting is also read at that moment and not
        // when the window opens.
        const QPointer<MainViewController> self(this);
        request.insert(CoordinatorInfoKey::kClosedHandler, QVariant::fromValue(WindowClosedHandler([self] {
            if (self && self->m_delegate && PreferenceController::appGuide())
                self->m_delegate->mainViewControllerDidPresentViewID(MainViewID::Guide, {});
        })));
    }
    m_delegate->mainViewControllerDidPresentViewID(MainViewID::QRCode, request);
}

void MainViewController::requestSendOpenTranslationWindow()
{
    if (m_delegate)
        m_delegate->mainViewControllerDidPresentViewID(MainViewID::Translation, {});
}

void MainViewController::requestSendOpenToastWindowWithInfos(const CoordinatorInfos& infos)
{
    if (m_delegate)
        m_delegate->mainViewControllerDidPresentViewID(MainViewID::Toast, infos);
}

void MainViewController::requestShowAlertMsg(const QString& message)
{
    if (m_delegate)
        m_delegate->mainViewControllerDidPresentViewID(MainViewID::Alert, {{QStringLiteral("NSString"), message}});
}

void MainViewController::requestOpenAiAsistantWindowWithInfos(const CoordinatorInfos& infos)
{
    if (m_delegate)
        m_delegate->mainViewControllerDidPresentViewID(MainViewID::AIAsistant, infos);
}

void MainViewController::requestOpenSettingsWindow()
{
    if (m_delegate)
        m_delegate->mainViewControllerDidPresentViewID(MainViewID::Settings, {});
}

void MainViewController::requestOpenAboutWindow()
{
    if (m_delegate)
        m_delegate->mainViewControllerDidPresentViewID(MainViewID::About, {});
}

// False means that the delegate did not close the window or that there is no delegate.
// onClickAIProofreadBtn relies on this answer before it resets its tag.
bool MainViewController::requestSendCloseWindowWithID(MainViewID viewID)
{
    return m_delegate && m_delegate->mainViewControllerDidmissViewID(viewID);
}

void MainViewController::requestClose()
{
    if (m_delegate)
        m_delegate->mainViewControllerDidCloseApp();
}

// Without a delegate the answer is no, so nothing that needs the user's consent goes ahead.
// requestShowInstallComfirmAlertMsg follows the same rule.
bool MainViewController::requestShowComfirmAlertMsg(const QString& message)
{
    return m_delegate && m_delegate->mainViewControllerComfirmAlertMsg(message);
}

bool MainViewController::requestShowInstallComfirmAlertMsg(const QString& message)
{
    return m_delegate && m_delegate->mainViewControllerComfirmInstallMsg(message);
}

void MainViewController::requestSendText(const QString& text)
{
    if (m_delegate)
        m_delegate->mainViewControllerDidSendText(text);
}

void MainViewController::requestMiniaturizeWindow()
{
    if (m_delegate)
        m_delegate->mainViewControllerDidMiniaturizeWindow();
}

void MainViewController::requestMaximizeWindow()
{
    if (m_delegate)
        m_delegate->mainViewControllerDidMaximizeWindow();
}

// ---- Buttons ----

void MainViewController::onClickCloseBtn()
{
    requestClose();
}

void MainViewController::onClickMinimizeBtn()
{
    requestMiniaturizeWindow();
}

void MainViewController::onClickAIAsistantBtn()
{
    requestSendCloseWindowWithID(MainViewID::Translation);
    // The assistant receives the title of the current recognition language, the same text the
    // status button shows when connected.
    requestOpenAiAsistantWindowWithInfos({{QStringLiteral("NSString"), MainViewModel::localizedTitleForRecogLang()}});
}

void MainViewController::onClickStatusOrConnectBtn()
{
    // The same test that updatestatusOrConnectBtnTitle uses, so the click fits what the button
    // shows: the language title leads to an explanation, the retry title to the pairing window.
    // Change both together.
    if (CXNetworkReachabilityController::checkForInternetConnection() && !m_onceConnect) {
        requestShowAlertMsg(localized(QStringLiteral("MLS_ClickLangAreaAlert")));
        return;
    }
    requestPairingWindow();
}

void MainViewController::requestPairingWindow()
{
    // Before the road has made the pairing code (the version check still runs) there is nothing to show.
    if (m_qrcodeImg.isNull())
        return;
    // Pairing again after a drop: the guide was offered at the first pairing and is not forced on the
    // user again.
    requestSendOpenQRCodeWindowWithInfos(
        {{QStringLiteral("NSImage"), m_qrcodeImg}, {QStringLiteral("NSString"), m_serialNumber}}, false);
}

void MainViewController::onClickAIProofreadBtn()
{
    if (m_aiProofreadBtn->property("tag").toInt() == 1) {
        // The tag goes back to 0 only if the window was really closed; otherwise the next click
        // tries to close it again.
        if (requestSendCloseWindowWithID(MainViewID::Translation)) {
            m_aiProofreadBtn->setProperty("tag", 0);
            updateSwitchButtonAppearance();
        }
        return;
    }
    // Without a pen the tag stays 0 and no translation window opens; the user is offered the
    // pairing window instead.
    if (!ORVPenService::sharedInstance().penIsConnected()) {
        if (requestShowComfirmAlertMsg(localized(QStringLiteral("MLS_MsgAskReconnect"))))
            requestPairingWindow();
        return;
    }
    m_aiProofreadBtn->setProperty("tag", 1);
    requestSendOpenTranslationWindow();
    updateSwitchButtonAppearance();
}

void MainViewController::onClickChatRoomBtn()
{
    if (m_delegate)
        m_delegate->mainViewControllerDidPresentViewID(MainViewID::ChatRoom, {});
}

// Finds the entry by comparing localized texts, so a title in MainViewModel::infoTitles has to
// match one of the keys used here. A title that matches none does nothing.
void MainViewController::onClickInfoTitleMenuItem(const QString& title)
{
    if (title == localized(QStringLiteral("MLS_BtnTutorialLink"))) {
        MainViewModel::openTutorialLink();
    } else if (title == localized(QStringLiteral("MLS_CancelConnection"))) {
        ORVPenService& pen = ORVPenService::sharedInstance();
        // Cancelling forgets the pen in steps: the link is cut, the stored ids are emptied, the
        // guides are switched on again, and a new pairing then starts.
        pen.disconnect();
        pen.setInfoModel(std::nullopt);
        PreferenceController::setCurrentDeviceID(QString());
        PreferenceController::setConnectDongleID(QString());
        PreferenceController::setShowConnectionGuide(true);
        // Makes the guide open again after the next pairing window closes, because the handler in
        // requestSendOpenQRCodeWindowWithInfos reads this setting.
        PreferenceController::setAppGuide(true);
        PreferenceController::setChatAsistantGuide(true);
        requestShowAlertMsg(localized(QStringLiteral("MLS_MsgClearedSN")));
        // Set before the title update, so that the button turns to retry even though the internet
        // is still there.
        m_onceConnect = true;
        updatestatusOrConnectBtnTitle();
        // Has to come before the pairing call below, because presentQRCodeWindow writes the serial
        // number into the new code.
        m_serialNumber = MainViewModel::deviceIdentifier();
        checkNewVersionAndOpenQRCode();
    } else if (title == localized(QStringLiteral("MLS_BtnSendMail"))) {
        MainViewModel::contactUS();
    } else if (title == localized(QStringLiteral("MLS_TitleAboutWindow"))) {
        requestOpenAboutWindow();
    } else if (title == localized(QStringLiteral("MLS_TitleSettingWindow"))) {
        requestOpenSettingsWindow();
    }
}
