/*
 * Keeps one link to the pen through m_relay and turns what the relay reports into stored settings,
 * handler calls and application notifications. Relay notifications are queued on the main thread
 * and pass through dispatch(), which picks one branch by key; connection results come back
 * separately through connectionFinished(). m_mutex guards the connected flag, the pen's device
 * information, the two voice handlers, the log controller and the pair-again flag, and is released
 * before handlers, notifications and logging run, since those may come back into this class. Sleep
 * drops the link and marks it for pairing, and wake connects again with the stored dongle ID.
 */
#include "penlink/ORVPenService.h"

#include "foundation/errors/ErrorCustom.h"
#include "foundation/storage/CXLogController.h"
#include "foundation/text/StringAdditions.h"
#include "penlink/PenLanguageTables.h"
#include "penlink/PenSettings.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/StringFormat.h"
#include "platform/power/WorkspaceSleep.h"

#include <QDateTime>
#include <QDebug>

#include <utility>

using Relay = TQCommHostController;

namespace {

// The pen languages read by scanning, in the order the application lists them.
constexpr qint64 kOcrLanguages[] = {0, 1, 2, 3, 18, 19, 16, 11, 17, 12};

// Looks at the stored type only and converts nothing: a qint64 5 passes, the text "5" or a float
// does not.
bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

} // namespace

ORVPenService::ORVPenService()
    : ORVPenService(TQCommHostController::Timing {})
{
}

ORVPenService::ORVPenService(TQCommHostController::Timing timing)
    : m_logController(&CXLogController::shareLogController())
    , m_relay(timing)
{
    // A block may still wait in the main queue when the service is destroyed; it then finds this
    // pointer expired and leaves the service's members alone.
    const std::weak_ptr<int> alive = m_lifetime;
    m_relayObserver = NotificationCenter::defaultCenter().addObserverForName(
        Relay::kNotificationName, [this, alive](const Notification& notification) {
            // Handed on without waiting, also on the main thread, so events keep their order.
            MainQueue::async([this, alive, userInfo = notification.userInfo] {
                if (alive.lock())
                    dispatch(userInfo);
            });
        });
    NotificationCenter& workspace = Workspace::notificationCenter();
    m_sleepObserver
        = workspace.addObserverForName(NSWorkspaceWillSleepNotification, [this](const Notification&) { willSleep(); });
    m_wakeObserver
        = workspace.addObserverForName(NSWorkspaceDidWakeNotification, [this](const Notification&) { didWake(); });
}

ORVPenService::~ORVPenService()
{
    // The observers go first, so that no new notification, such as one the disconnect below might
    // raise, reaches a service that is being taken down.
    m_relayObserver.remove();
    m_sleepObserver.remove();
    m_wakeObserver.remove();
    m_relay.disconnect();
    std::lock_guard lock(m_mutex);
    m_voiceInputHandler = nullptr;
    m_voiceInputStatusHandler = nullptr;
}

ORVPenService& ORVPenService::sharedInstance()
{
    // Never destroyed: the link lives for the whole process.
    static auto* const instance = new ORVPenService;
    return *instance;
}

QVariantMap ORVPenService::speechRecognitionLanguages()
{
    return PenLanguageTables::speechRecognitionLanguages();
}

void ORVPenService::connectWithDeviceID(const QString& deviceID, bool findDevice, CompleteHandler completeHandler)
{
    {
        // Cleared before the attempt starts, so that a failed attempt does not leave an earlier
        // connection's flag standing.
        std::lock_guard lock(m_mutex);
        m_isConnectDevice = false;
    }
    m_relay.connectWithDeviceID(deviceID, PenSettings::connectionByTestSocketServer(), findDevice,
        [this, findDevice, completeHandler = std::move(completeHandler)](
            const std::optional<TQDeviceInfoModel>& info, const ErrorPtr& error) {
            // Runs before connectionFinished(), so inside the handler infoModel() and the stored
            // pen language do not yet reflect this result.
            if (completeHandler)
                completeHandler(error);
            if (!error)
                connectionFinished(findDevice, info);
        });
}

// With findDevice the information from the relay replaces the stored record and the pen counts as
// connected. Without it the last stored record is loaded instead and the flag stays as it is,
// until a device-connected event sets it.
void ORVPenService::connectionFinished(bool findDevice, const std::optional<TQDeviceInfoModel>& info)
{
    std::optional<TQDeviceInfoModel> model;
    if (findDevice) {
        model = info;
        PenSettings::setConnectedDeviceInfoModel(model);
    } else {
        model = PenSettings::connectedDeviceInfoModel();
    }
    {
        std::lock_guard lock(m_mutex);
        if (findDevice)
            m_isConnectDevice = true;
        m_infoModel = model;
    }
    // 0 stands in for a missing model as well as for a missing scan language: a model with
    // scanLang 18 stores 18, no model stores 0.
    PenSettings::setPenLanguage(model ? model->scanLang.value_or(0) : 0);
}

void ORVPenService::disconnect()
{
    m_relay.disconnect();
}

void ORVPenService::setVoiceInputCompleteHandler(VoiceInputHandler handler)
{
    std::lock_guard lock(m_mutex);
    m_voiceInputHandler = std::move(handler);
}

void ORVPenService::setVoiceInputStatusCompleteHandler(VoiceInputStatusHandler handler)
{
    std::lock_guard lock(m_mutex);
    m_voiceInputStatusHandler = std::move(handler);
}

bool ORVPenService::penIsConnected() const
{
    std::lock_guard lock(m_mutex);
    return m_isConnectDevice;
}

std::optional<TQDeviceInfoModel> ORVPenService::infoModel() const
{
    std::lock_guard lock(m_mutex);
    return m_infoModel;
}

void ORVPenService::setInfoModel(const std::optional<TQDeviceInfoModel>& infoModel)
{
    std::lock_guard lock(m_mutex);
    m_infoModel = infoModel;
}

// A result of 0 can be the pen's own setting, a model without a scan language or no model at all;
// a caller that must tell these apart asks infoModel().
qint64 ORVPenService::infoModelTQLanguage() const
{
    std::lock_guard lock(m_mutex);
    return m_infoModel ? m_infoModel->scanLang.value_or(0) : 0;
}

QString ORVPenService::lorimelAPILang() const
{
    std::lock_guard lock(m_mutex);
    // Without device information the scan language reads 0, which is not the pen's choice.
    if (!m_infoModel)
        return QStringLiteral("en");
    return PenLanguageTables::lorimelAPILang(m_infoModel->scanLang.value_or(0));
}

QString ORVPenService::mlsIDLanguageWithLanguage(qint64 language) const
{
    return PenLanguageTables::languageKeys().value(language);
}

// Keeps the order of kOcrLanguages and drops a language without a key, so the list can be shorter
// than that table.
QStringList ORVPenService::ocrSupportLanguageIDs(const QString& /*version*/) const
{
    QStringList keys;
    for (const qint64 language : kOcrLanguages) {
        const QString key = mlsIDLanguageWithLanguage(language);
        if (!key.isEmpty())
            keys.append(key);
    }
    return keys;
}

// Compares the protocol version in PenSettings with the pen's; only equal versions pass. With 3
// expected, a pen at 2 gives MLS_MsgMobileNeedUpdate and one at 4 gives MLS_MsgPcNeedUpdate.
// Missing device information, or a model without a version, counts as 0. The error is written only
// on a mismatch, and the pointer may be null when the caller wants just the answer.
bool ORVPenService::supportMobileAppWithError(ErrorPtr* error) const
{
    const quint64 expected = PenSettings::protocolVersion();
    quint64 pen = 0;
    {
        std::lock_guard lock(m_mutex);
        if (m_infoModel)
            pen = static_cast<quint64>(m_infoModel->protocolVer.value_or(0));
    }
    if (pen == expected)
        return true;
    const QString key
        = expected > pen ? QStringLiteral("MLS_MsgMobileNeedUpdate") : QStringLiteral("MLS_MsgPcNeedUpdate");
    if (error)
        *error = ErrorCustom::errorWithDomain(
            kErrorDomain, kErrorProtocolMismatch, __LINE__, StringAdditions::localized(key));
    return false;
}

void ORVPenService::sendVoiceInputStatusNotificationWithStatus(qint64 status)
{
    const std::weak_ptr<int> alive = m_lifetime;
    MainQueue::async([alive, status] {
        if (alive.lock())
            post(kVoiceInputStatusChanged, status);
    });
}

void ORVPenService::dispatch(const QVariantMap& userInfo)
{
    if (userInfo.isEmpty())
        return;
    // Only the first entry is read, and the map is sorted by key: an event must carry its key
    // alone, or the smallest key wins and the rest is dropped. An unknown key does nothing.
    const QString key = userInfo.firstKey();
    const QVariant value = userInfo.first();
    if (key == Relay::kKeyButtonClick) {
        qInfo().noquote() << key + u'=' + value.toString();
        post(kButtonClick, value);
    } else if (key == Relay::kKeyOcrText) {
        // What the pen read or heard is the user's own text: only its length is logged.
        qInfo().noquote() << key << "length" << value.toString().size();
    } else if (key == Relay::kKeyConnectionVersion) {
        qInfo().noquote() << key + u'=' + value.toString();
    } else if (key == Relay::kKeyStatus) {
        qInfo().noquote() << key + u'=' + value.toString();
        VoiceInputStatusHandler handler;
        {
            std::lock_guard lock(m_mutex);
            // Copied under the lock and called outside it, so the handler can use the service
            // without blocking on m_mutex, and a replacement made meanwhile cannot destroy it
            // while it runs.
            handler = m_voiceInputStatusHandler;
        }
        if (handler)
            handler(value.toLongLong());
    } else if (key == Relay::kKeyContent) {
        contentArrived(value);
    } else if (key == Relay::kKeyLanguage) {
        languageChanged(value);
    } else if (key == Relay::kKeyDeviceDisconnected) {
        {
            std::lock_guard lock(m_mutex);
            m_isConnectDevice = false;
        }
        logTimed(QDateTime::currentDateTime(),
            StringFormat::format(QStringLiteral("%@, self.isConnectDevice: %d"), key, false));
        post(kConnectStatusChanged);
    } else if (key == Relay::kKeyDeviceConnected) {
        deviceConnected(value);
    } else if (key == Relay::kKeySocketDisconnected) {
        // Only a numeric value clears the flag; with any other value the notification still goes
        // out and the connected state stays.
        if (isNumber(value)) {
            std::lock_guard lock(m_mutex);
            m_isConnectDevice = false;
        }
        post(kSocketDisconnect);
    }
}

// Hands each piece of voice input to the handler and, for mode 1, also posts its text as finished
// input; a piece with mode 0 or 2 reaches the handler alone. Missing fields read as mode 0 and
// empty text.
void ORVPenService::contentArrived(const QVariant& value)
{
    const QVariantMap content = value.toMap();
    const qint64 mode = content.value(QStringLiteral("mode")).toLongLong();
    const QString text = content.value(QStringLiteral("text")).toString();
    qInfo().noquote() << Relay::kKeyContent << "mode" << mode << "length" << text.size();
    VoiceInputHandler handler;
    {
        std::lock_guard lock(m_mutex);
        handler = m_voiceInputHandler;
    }
    if (handler)
        handler(mode, text);
    if (mode == 1)
        post(kFinishVoiceInput, text);
}

void ORVPenService::languageChanged(const QVariant& value)
{
    const qint64 language = value.toMap().value(QStringLiteral("recognize")).toLongLong();
    qInfo().noquote() << Relay::kKeyLanguage + u'=' + QString::number(language);
    PenSettings::setPenLanguage(language);
    std::optional<TQDeviceInfoModel> model;
    {
        std::lock_guard lock(m_mutex);
        // The model is changed and copied in one locked step, so the copy written to the settings
        // below already carries this language.
        if (m_infoModel)
            m_infoModel->scanLang = language;
        model = m_infoModel;
    }
    // Without device information in hand the stored record stays: it is the last pen's.
    if (model)
        PenSettings::setConnectedDeviceInfoModel(model);
    post(kVoiceInputRecogLangChanged);
}

void ORVPenService::deviceConnected(const QVariant& value)
{
    // Only a value of exactly this type updates the state; with another one the event is still
    // logged and posted, with the flag as it was.
    if (value.typeId() == qMetaTypeId<TQDeviceInfoModel>()) {
        const auto model = value.value<TQDeviceInfoModel>();
        // The settings are written before the flag is set, so whoever sees it turn true finds the
        // pen's record already stored.
        PenSettings::setConnectedDeviceInfoModel(model);
        PenSettings::setPenLanguage(model.scanLang.value_or(0));
        // This lock ends with the block, as it must: penIsConnected() below takes the mutex again.
        std::lock_guard lock(m_mutex);
        m_infoModel = model;
        m_isConnectDevice = true;
    }
    logTimed(QDateTime::currentDateTime(),
        StringFormat::format(
            QStringLiteral("%@, self.isConnectDevice: %d"), Relay::kKeyDeviceConnected, penIsConnected()));
    post(kConnectStatusChanged);
}

void ORVPenService::willSleep()
{
    const QDateTime start = QDateTime::currentDateTime();
    bool connected = false;
    {
        std::lock_guard lock(m_mutex);
        connected = m_isConnectDevice;
        // Set even when no pen was connected, so the next wake tries to pair in either case.
        m_needPairWhenActive = true;
    }
    logTimed(start, StringFormat::format(QStringLiteral("系統休眠, %s,self.isConnectDevice: %d"), __func__, connected));
    // The flag is left as it is here; the relay's disconnect event or the next connection attempt
    // clears it.
    if (connected)
        m_relay.disconnect();
}

void ORVPenService::didWake()
{
    const QDateTime start = QDateTime::currentDateTime();
    bool findDevice = false;
    bool needPair = false;
    {
        std::lock_guard lock(m_mutex);
        // Read and reset in one step, so a second wake without a sleep in between does not pair
        // again.
        needPair = std::exchange(m_needPairWhenActive, false);
        // Decides what a successful pairing does: with information in hand the record is replaced
        // and the flag set, without it connectionFinished() leaves the flag alone.
        findDevice = m_infoModel.has_value();
    }
    logTimed(
        start, StringFormat::format(QStringLiteral("系統喚醒, %s, self.needPairWhenActive: %d"), __func__, needPair));
    if (!needPair)
        return;
    const QString deviceID = PenSettings::connectDongleID();
    logTimed(start, StringFormat::format(QStringLiteral("connectDongleID: %@"), deviceID));
    qInfo().noquote() << "Pairing again after the wake";
    // The pairing mark is already used up at this point, so without a stored dongle ID only
    // another sleep and wake brings a new try.
    if (deviceID.isEmpty())
        return;
    // Called with the mutex released, because connecting takes it again. The start time goes
    // along, so the logged cost runs from the wake to the answer.
    connectWithDeviceID(deviceID, findDevice, [this, start](const ErrorPtr& error) {
        logTimed(start,
            StringFormat::format(QStringLiteral("連線回傳 returnError: %@"),
                error ? ErrorCustom::detailDescription(error) : QStringLiteral("(null)")));
        if (error)
            qInfo().noquote() << "Pairing after the wake failed:" << ErrorCustom::detailDescription(error);
    });
}

// Null turns the timed log off. logTimed() uses the pointer after releasing the lock, so a
// controller must stay alive until such a call is over, even once it has been replaced.
void ORVPenService::setLogController(CXLogController* logController)
{
    std::lock_guard lock(m_mutex);
    m_logController = logController;
}

// Takes m_mutex itself, so callers release it first. The cost is the time from start to now in
// seconds: 250 ms gives 0.25.
void ORVPenService::logTimed(const QDateTime& start, const QString& message) const
{
    CXLogController* logger = nullptr;
    {
        std::lock_guard lock(m_mutex);
        logger = m_logController;
    }
    if (!logger)
        return;
    const double cost = static_cast<double>(start.msecsTo(QDateTime::currentDateTime())) / 1000.0;
    logger->logWithMask(1, QStringLiteral("[Start time: %@ (cost time:%lf)] %@"),
        start.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss.zzz")), cost, message);
}

void ORVPenService::post(const QString& name, const QVariant& object)
{
    NotificationCenter::defaultCenter().postNotificationName(name, object);
}
