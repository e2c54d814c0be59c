#pragma once

// The process-wide facade of the pen link. The application connects and disconnects the pen only
// through it, installs the handlers of the pen's voice input, and observes its "TQ_NotificationName_"
// notifications. It owns the one relay client, turns the client's events into handler calls and
// notifications on the main thread, keeps the pen's device information and recognition language in
// the pen link's settings (PenSettings), disconnects at system sleep and pairs again after the wake,
// and answers the pen-language questions of the application. Sleep, wake, the wake's connection and
// the pen's connection events are also written as timed lines ("[Start time: ... (cost time:...)]")
// through its logger; the pen's text never is.
//
// Threads: handlers, notifications and the changes the events make happen on the main thread; a
// connect's handler runs on the relay client's worker thread. Every member may be called from any
// thread.

#include "penlink/TQCommHostController.h"
#include "penlink/TQDeviceInfoModel.h"
#include "platform/core/Error.h"
#include "platform/core/NotificationCenter.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class CXLogController;
class QDateTime;

class ORVPenService {
public:
    static inline const QString kConnectStatusChanged = QStringLiteral("TQ_NotificationName_ConnectStatusChanged");
    static inline const QString kSocketDisconnect = QStringLiteral("TQ_NotificationName_SocketDisconnect");
    static inline const QString kFinishVoiceInput = QStringLiteral("TQ_NotificationName_FinishVoiceInput");
    static inline const QString kVoiceInputRecogLangChanged
        = QStringLiteral("TQ_NotificationName_VoiceInputRecogLangChanged");
    static inline const QString kButtonClick = QStringLiteral("TQ_NotificationName_ButtonClick");
    static inline const QString kVoiceInputStatusChanged
        = QStringLiteral("TQ_NotificationName_VoiceInputStatusChanged");

    static inline const QString kErrorDomain = QStringLiteral("ORVPenService");
    static constexpr qint64 kErrorProtocolMismatch = 3;

    using CompleteHandler = std::function<void(const ErrorPtr& error)>;
    using VoiceInputHandler = std::function<void(qint64 mode, const QString& text)>;
    using VoiceInputStatusHandler = std::function<void(qint64 status)>;

    // The relay client's time-outs are the client's defaults unless a test gives its own.
    ORVPenService();
    explicit ORVPenService(TQCommHostController::Timing timing);
    ~ORVPenService();
    ORVPenService(const ORVPenService&) = delete;
    ORVPenService& operator=(const ORVPenService&) = delete;

    static ORVPenService& sharedInstance();

    // Locale code -> speech-recognition language (see PenLanguageTables).
    static QVariantMap speechRecognitionLanguages();

    // Pairs with the pen through the relay; with findDevice the pen must be online and its device
    // information is fetched. The handler runs before the connected state and the device information
    // change.
    void connectWithDeviceID(const QString& deviceID, bool findDevice, CompleteHandler completeHandler);
    void disconnect();

    // A later call replaces the earlier handler; called on the main thread.
    void setVoiceInputCompleteHandler(VoiceInputHandler handler);
    void setVoiceInputStatusCompleteHandler(VoiceInputStatusHandler handler);

    bool penIsConnected() const;
    std::optional<TQDeviceInfoModel> infoModel() const;
    void setInfoModel(const std::optional<TQDeviceInfoModel>& infoModel);

    // The device information's scan language; 0 without device information.
    qint64 infoModelTQLanguage() const;
    // The AI web service's language code for infoModelTQLanguage(); "en" without device information.
    QString lorimelAPILang() const;
    // The "MLS_" key of a pen language number; empty when it has none.
    QString mlsIDLanguageWithLanguage(qint64 language) const;
    // The keys of the languages the pen reads by scanning (the version is not consulted).
    QStringList ocrSupportLanguageIDs(const QString& version) const;
    // Whether the pen speaks the protocol version the application expects; on a mismatch the error
    // (domain "ORVPenService", code 3) says which side needs an update.
    bool supportMobileAppWithError(ErrorPtr* error) const;

    void sendVoiceInputStatusNotificationWithStatus(qint64 status);

    // The logger of the timed lines (not owned; it outlives the service): the shared one unless
    // replaced; none writes nothing.
    void setLogController(CXLogController* logController);

private:
    void dispatch(const QVariantMap& userInfo);
    void deviceConnected(const QVariant& value);
    void languageChanged(const QVariant& value);
    void contentArrived(const QVariant& value);
    void willSleep();
    void didWake();
    void connectionFinished(bool findDevice, const std::optional<TQDeviceInfoModel>& info);
    static void post(const QString& name, const QVariant& object = {});
    // "[Start time: <start> (cost time:<seconds since>)] <message>", with mask 1.
    void logTimed(const QDateTime& start, const QString& message) const;

    mutable std::mutex m_mutex; // guards the fields below
    std::optional<TQDeviceInfoModel> m_infoModel;
    VoiceInputHandler m_voiceInputHandler;
    VoiceInputStatusHandler m_voiceInputStatusHandler;
    bool m_isConnectDevice = false;
    bool m_needPairWhenActive = false;
    CXLogController* m_logController;

    // Blocks queued for the main thread run only while the service lives (destroyed on the main thread).
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
    TQCommHostController m_relay;
    NotificationObserver m_relayObserver;
    NotificationObserver m_sleepObserver;
    NotificationObserver m_wakeObserver;
};
