/*
 * Drives an ORVPenService against the relay peer of RelayLinkFixture and watches what comes out:
 * handler calls, notifications, PenSettings and log lines. Some tests post a relay client event
 * directly and run the main loop; others make a real connection to the peer and then wait, since
 * outcomes arrive later. The last group posts the workspace's sleep and wake notifications and
 * checks which requests and connections the peer sees. The service is created anew for each test,
 * but PenSettings is shared, so SetUp clears the stored pen record and identifier first.
 */
#include "penlink/ORVPenService.h"

#include "foundation/storage/CXLogController.h"
#include "foundation/text/StringAdditions.h"
#include "penlink/PenSettings.h"
#include "platform/power/WorkspaceSleep.h"
#include "tests/penlink/RelayLinkFixture.h"
#include "tests/support/EventLoopWait.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>

namespace {

using Relay = TQCommHostController;

// The last three numbers are the protocol version 3, the scan language 2 and the right-hand flag
// 1. Tests below look for the 2 as the pen language.
const TQDeviceInfoModel kStoredModel {
    QStringLiteral("PEN-1"), QStringLiteral("LM-100"), QStringLiteral("2.1.0"), QStringLiteral("1.4.2"), 3, 2, 1};

// The service's notifications, by name, with their objects.
class ServiceNotifications {
public:
    // The lambda captures this, so the recorder must stay where it was built while its observers
    // are registered. It keeps the notification's object, not its user info, in the order of
    // arrival, which lets tests check counts and contents.
    ServiceNotifications()
    {
        for (const QString& name : {ORVPenService::kConnectStatusChanged, ORVPenService::kSocketDisconnect,
                 ORVPenService::kFinishVoiceInput, ORVPenService::kVoiceInputRecogLangChanged,
                 ORVPenService::kButtonClick, ORVPenService::kVoiceInputStatusChanged}) {
            m_observers.push_back(NotificationCenter::defaultCenter().addObserverForName(name,
                [this](const Notification& notification) { m_posted[notification.name].append(notification.object); }));
        }
    }

    // A name that was never posted gives an empty list, so tests can check for silence in the same
    // way.
    QList<QVariant> objects(const QString& name) const { return m_posted.value(name); }

private:
    std::vector<NotificationObserver> m_observers;
    QHash<QString, QList<QVariant>> m_posted;
};

class ORVPenServiceTest : public RelayLinkFixture {
protected:
    // The base fixture comes first, since the service is to use the link it prepares. The settings
    // are cleared before the service is built, so that it starts without a known pen.
    void SetUp() override
    {
        RelayLinkFixture::SetUp();
        PenSettings::setConnectedDeviceInfoModel(std::nullopt);
        PenSettings::setConnectDongleID(QString());
        m_service = std::make_unique<ORVPenService>(kTiming);
        // Keeps the voice texts in the order in which the service hands them over, partial ones
        // (mode 0) and final ones (mode 1) alike.
        m_service->setVoiceInputCompleteHandler([this](qint64 mode, const QString& text) {
            m_voice.append({mode, text});
        });
    }

    // The reverse order of SetUp: the service goes away while the link it may still be using
    // exists.
    void TearDown() override
    {
        m_service.reset();
        RelayLinkFixture::TearDown();
    }

    // Hands the service one event of the relay client, as the client posts it, and lets it run: the
    // service takes it in on the main loop.
    static void relayEvent(const QString& key, const QVariant& value)
    {
        NotificationCenter::defaultCenter().postNotificationName(Relay::kNotificationName, {}, {{key, value}});
        // Without this the service would not yet have handled the event when the test looks at the
        // result.
        ASSERT_TRUE(runQueuedWork());
    }

    // The handler runs just before the service takes the outcome in, and a pen that was found is also
    // announced on the main loop: a test waits for the state it looks at.
    ErrorPtr connectAndWait(const QString& deviceID, bool findDevice)
    {
        // The flag is atomic and set after the result is stored, so once the waiting loop sees it
        // true, the result can be read too, whichever thread the handler ran on.
        std::atomic<bool> done {false};
        ErrorPtr result;
        m_service->connectWithDeviceID(deviceID, findDevice, [&](const ErrorPtr& error) {
            result = error;
            done = true;
        });
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions can only be used in
        // functions returning void.
        EXPECT_TRUE(spinEventLoopUntil([&] { return done.load(); }));
        return result;
    }

    // Builds the JSON that the peer sends as if from the pen: type 204 with the mode and the text
    // in its value. The service reports it through the voice handler. Line breaks and quotes in
    // the text are escaped by the JSON writer, so the message itself stays on one line.
    static QByteArray voiceMessage(qint64 mode, const QString& text)
    {
        const QJsonObject value {{QStringLiteral("mode"), mode}, {QStringLiteral("text"), text}};
        return QJsonDocument(QJsonObject {{QStringLiteral("Type"), 204}, {QStringLiteral("Value"), value}})
            .toJson(QJsonDocument::Compact);
    }

    std::unique_ptr<ORVPenService> m_service;
    QList<QPair<qint64, QString>> m_voice;
    ServiceNotifications m_notifications;
};

TEST_F(ORVPenServiceTest, PenLanguageTables)
{
    // The two tables are independent, which is why each row names both results. Language 303 has a
    // Greek key but the service code "en", 330 shares the key of 0 but not its code, and 27 has a
    // code but no key. The unknown 999 gives an empty key and falls back to "en".
    const struct {
        qint64 language;
        const char* key;
        const char* serviceCode;
    } cases[] = {
        {0, "MLS_ChineseSimplified", "zh_cn"},
        {1, "MLS_ChineseHongKong", "zh_hk"},
        {331, "MLS_ChineseHongKong", "zh_hk"},
        {3, "MLS_English", "en"},
        {303, "MLS_Greek", "en"},
        {330, "MLS_ChineseSimplified", "en"},
        {301, "MLS_German", "de"},
        {302, "MLS_German", "de"},
        {27, "", "id"},
        {324, "MLS_Hebrew", "he"},
        {999, "", "en"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m_service->mlsIDLanguageWithLanguage(c.language), QString::fromLatin1(c.key)) << c.language;
        TQDeviceInfoModel model;
        // lorimelAPILang takes no argument and reads the scan language of the current device
        // information, so the model has to be set before each check.
        model.scanLang = c.language;
        m_service->setInfoModel(model);
        EXPECT_EQ(m_service->lorimelAPILang(), QString::fromLatin1(c.serviceCode)) << c.language;
    }

    const QVariantMap speech = ORVPenService::speechRecognitionLanguages();
    EXPECT_EQ(speech.size(), 55);
    // Regional variants need not share a language number: de-AT belongs to 301 and de-CH to 302,
    // the two German rows of the table above.
    EXPECT_EQ(speech.value(QStringLiteral("de-AT")).toMap(),
        (QVariantMap {{QStringLiteral("code"), QStringLiteral("de-AT")}, {QStringLiteral("langID"), 301},
            {QStringLiteral("name"), QStringLiteral("MLS_DE_AT")}, {QStringLiteral("hasAbbr"), true}}));
    EXPECT_EQ(speech.value(QStringLiteral("de-CH")).toMap().value(QStringLiteral("langID")).toLongLong(), 302);

    // The comparison includes the order of the languages.
    EXPECT_EQ(m_service->ocrSupportLanguageIDs(QStringLiteral("2.1.0")),
        (QStringList {QStringLiteral("MLS_ChineseSimplified"), QStringLiteral("MLS_ChineseHongKong"),
            QStringLiteral("MLS_ChineseTraditional"), QStringLiteral("MLS_English"), QStringLiteral("MLS_Japanese"),
            QStringLiteral("MLS_Korean"), QStringLiteral("MLS_French"), QStringLiteral("MLS_German"),
            QStringLiteral("MLS_Italian"), QStringLiteral("MLS_Spanish")}));
}

TEST_F(ORVPenServiceTest, WithoutDeviceInformation)
{
    // SetUp leaves no stored pen, so these are the defaults before any device is known: English,
    // language 0 and not connected.
    EXPECT_EQ(m_service->lorimelAPILang(), QStringLiteral("en"));
    EXPECT_EQ(m_service->infoModelTQLanguage(), 0);
    EXPECT_FALSE(m_service->penIsConnected());
}

TEST_F(ORVPenServiceTest, ProtocolVersionCheck)
{
    // The version kept in PenSettings is compared with the one the pen reports. An equal version
    // passes; a lower or missing one asks for an update of the mobile side, as with 3 against 2; a
    // higher one asks for an update of the PC side, as with 3 against 9999. An expected version of
    // 0 switches the check off, so it passes even without device information.
    const struct {
        quint64 expected;
        std::optional<qint64> pen; // empty: no device information
        const char* message; // empty when supported
    } cases[] = {
        {3, 3, ""},
        {3, std::nullopt, "MLS_MsgMobileNeedUpdate"},
        {3, 2, "MLS_MsgMobileNeedUpdate"},
        {3, 9999, "MLS_MsgPcNeedUpdate"},
        {0, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        PenSettings::setProtocolVersion(c.expected);
        // No model at all is a case of its own, so the model is created only when the row gives a
        // pen version.
        std::optional<TQDeviceInfoModel> model;
        if (c.pen) {
            model.emplace();
            model->protocolVer = c.pen;
        }
        m_service->setInfoModel(model);
        ErrorPtr error;
        const bool supported = m_service->supportMobileAppWithError(&error);
        EXPECT_EQ(supported, *c.message == 0) << c.expected;
        if (supported) {
            EXPECT_EQ(error, nullptr);
            continue;
        }
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->domain(), QStringLiteral("ORVPenService"));
        EXPECT_EQ(error->code(), 3);
        EXPECT_EQ(error->localizedFailureReason(), StringAdditions::localized(QString::fromLatin1(c.message)));
        // The reason must also differ from its key; a lookup that merely handed the key back would
        // pass the line above and fail here.
        EXPECT_NE(error->localizedFailureReason(), QString::fromLatin1(c.message));
    }
}

TEST_F(ORVPenServiceTest, RelayEventsBecomeHandlerCallsAndNotifications)
{
    std::vector<qint64> statuses;
    m_service->setVoiceInputStatusCompleteHandler([&](qint64 status) { statuses.push_back(status); });

    // A partial text reaches the handler but posts no notification; the final one below does both.
    relayEvent(Relay::kKeyContent,
        QVariantMap {{QStringLiteral("mode"), 0}, {QStringLiteral("text"), QStringLiteral("partial")}});
    EXPECT_EQ(m_voice, (QList<QPair<qint64, QString>> {{0, QStringLiteral("partial")}}));
    EXPECT_TRUE(m_notifications.objects(ORVPenService::kFinishVoiceInput).isEmpty());
    relayEvent(Relay::kKeyContent,
        QVariantMap {{QStringLiteral("mode"), 1}, {QStringLiteral("text"), QStringLiteral("final")}});
    EXPECT_EQ(m_voice.size(), 2);
    EXPECT_EQ(m_notifications.objects(ORVPenService::kFinishVoiceInput), QList<QVariant> {QStringLiteral("final")});

    relayEvent(Relay::kKeyStatus, 4);
    EXPECT_EQ(statuses, std::vector<qint64> {4});
    relayEvent(Relay::kKeyButtonClick, 2);
    EXPECT_EQ(m_notifications.objects(ORVPenService::kButtonClick), QList<QVariant> {2});
    // Nothing is compared for the battery and the scanned text; the two events just have to be
    // taken in.
    relayEvent(Relay::kKeyBattery, 80);
    relayEvent(Relay::kKeyOcrText, QStringLiteral("scanned"));

    // A device-connected event without a record changes nothing but is announced.
    relayEvent(Relay::kKeyDeviceConnected, true);
    EXPECT_FALSE(m_service->penIsConnected());
    EXPECT_EQ(m_notifications.objects(ORVPenService::kConnectStatusChanged).size(), 1);
    // The same event with a record marks the pen connected, stores the record in PenSettings and
    // takes the pen language from its scan language, 2.
    relayEvent(Relay::kKeyDeviceConnected, QVariant::fromValue(kStoredModel));
    EXPECT_TRUE(m_service->penIsConnected());
    EXPECT_EQ(m_service->infoModel(), kStoredModel);
    EXPECT_EQ(PenSettings::connectedDeviceInfoModel(), kStoredModel);
    EXPECT_EQ(PenSettings::penLanguage(), 2);

    relayEvent(Relay::kKeyDeviceDisconnected, true);
    EXPECT_FALSE(m_service->penIsConnected());
    // Three in total: the event without a record, the one with it, and the disconnect.
    EXPECT_EQ(m_notifications.objects(ORVPenService::kConnectStatusChanged).size(), 3);
    // Connects once more, so that the socket's loss has a connected state to end.
    relayEvent(Relay::kKeyDeviceConnected, QVariant::fromValue(kStoredModel));
    relayEvent(Relay::kKeySocketDisconnected, true);
    EXPECT_FALSE(m_service->penIsConnected());
    EXPECT_EQ(m_notifications.objects(ORVPenService::kSocketDisconnect).size(), 1);
}

// Qt takes its message handler as a plain function pointer, which cannot capture anything, so the
// lines are collected in a global.
QStringList g_logLines;

void keepLogLine(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_logLines.append(message);
}

TEST_F(ORVPenServiceTest, ThePensTextsAreNotLogged)
{
    g_logLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepLogLine);
    relayEvent(Relay::kKeyContent,
        QVariantMap {{QStringLiteral("mode"), 1}, {QStringLiteral("text"), QStringLiteral("my secret words")}});
    relayEvent(Relay::kKeyOcrText, QStringLiteral("scanned secret"));
    // The earlier handler is put back before the assertions, since a failing ASSERT leaves the
    // test at once and would skip a later restore.
    qInstallMessageHandler(previous);
    ASSERT_EQ(g_logLines.size(), 2);
    // The log may tell the length but not the words: "my secret words" has 2 + 1 + 6 + 1 + 5 = 15
    // characters.
    EXPECT_TRUE(g_logLines[0].contains(QStringLiteral("15"))) << g_logLines[0].toStdString();
    for (const QString& line : std::as_const(g_logLines))
        EXPECT_FALSE(line.contains(QStringLiteral("secret"))) << line.toStdString();
}

TEST_F(ORVPenServiceTest, ALanguageChangeUpdatesTheStoredPenAndKeepsItWithoutDeviceInformation)
{
    // A record is stored, but the service holds no device information. The pen language changes to
    // 18 while the stored record keeps its scan language of 2.
    PenSettings::setConnectedDeviceInfoModel(kStoredModel);
    relayEvent(Relay::kKeyLanguage, QVariantMap {{QStringLiteral("recognize"), 18}});
    EXPECT_EQ(PenSettings::penLanguage(), 18);
    EXPECT_EQ(PenSettings::connectedDeviceInfoModel(), kStoredModel);
    EXPECT_EQ(m_notifications.objects(ORVPenService::kVoiceInputRecogLangChanged).size(), 1);

    // Now that the service holds the record, the same event updates three places: the pen
    // language, the service's copy and the stored record.
    m_service->setInfoModel(kStoredModel);
    relayEvent(Relay::kKeyLanguage, QVariantMap {{QStringLiteral("recognize"), 301}});
    EXPECT_EQ(PenSettings::penLanguage(), 301);
    EXPECT_EQ(m_service->infoModel()->scanLang, 301);
    EXPECT_EQ(PenSettings::connectedDeviceInfoModel()->scanLang, 301);
}

TEST_F(ORVPenServiceTest, ConnectingWithFindDeviceMarksThePenConnected)
{
    EXPECT_EQ(connectAndWait(QStringLiteral("PEN-0042"), true), nullptr);
    // The service takes the outcome in after the handler, and the pen's device information arrives as a
    // connection event on the main loop: wait for both.
    ASSERT_TRUE(spinEventLoopUntil([&] {
        return m_service->penIsConnected() && PenSettings::penLanguage() == 2
            && !m_notifications.objects(ORVPenService::kConnectStatusChanged).isEmpty();
    }));
    ASSERT_TRUE(m_service->infoModel());
    EXPECT_EQ(m_service->infoModel()->devId, QStringLiteral("PEN-0042"));
    EXPECT_EQ(PenSettings::connectedDeviceInfoModel(), m_service->infoModel());
}

// A test of its own: the tail of an earlier connection of the same service (which runs after its
// handler) could still overwrite the stored record.
TEST_F(ORVPenServiceTest, ConnectingWithoutFindDeviceTakesTheStoredPen)
{
    // Without finding the device, the service takes the stored record as its device information,
    // yet the pen does not count as connected.
    PenSettings::setConnectedDeviceInfoModel(kStoredModel);
    EXPECT_EQ(connectAndWait(QStringLiteral("PEN-1"), false), nullptr);
    ASSERT_TRUE(spinEventLoopUntil([&] { return m_service->infoModel() == kStoredModel; }));
    EXPECT_FALSE(m_service->penIsConnected());
}

TEST_F(ORVPenServiceTest, VoiceMessagesArriveCompleteAndInOrder)
{
    ASSERT_EQ(connectAndWait(QStringLiteral("PEN-0042"), true), nullptr);
    constexpr int kCount = 1000;
    QList<QPair<qint64, QString>> sent;
    for (int i = 0; i < kCount; ++i) {
        // Every tenth message is a final one: numbers 9, 19 and so on up to 999, which makes 100
        // of the 1000. All are pushed before the first wait, so they queue up, and a lost, doubled
        // or reordered one would show in the comparison with the sent list.
        const qint64 mode = i % 10 == 9 ? 1 : 0;
        const QString text = QStringLiteral("sentence %1\r\nwith a line break and \"quotes\"").arg(i);
        sent.append({mode, text});
        m_peer->pushPenMessage(voiceMessage(mode, text));
    }
    ASSERT_TRUE(spinEventLoopUntil([&] { return m_voice.size() >= kCount; }, std::chrono::seconds(60)))
        << m_voice.size();
    EXPECT_EQ(m_voice, sent);
    EXPECT_EQ(m_notifications.objects(ORVPenService::kFinishVoiceInput).size(), kCount / 10);
}

TEST_F(ORVPenServiceTest, SleepDisconnectsAndWakePairsAgain)
{
    // The wake pairs with the identifier kept here; without one it would connect nothing.
    PenSettings::setConnectDongleID(QStringLiteral("PEN-0042"));
    ASSERT_EQ(connectAndWait(QStringLiteral("PEN-0042"), true), nullptr);
    ASSERT_TRUE(spinEventLoopUntil([&] { return m_service->penIsConnected(); }));
    Workspace::notificationCenter().postNotificationName(NSWorkspaceWillSleepNotification);
    // The first connection has to be closed by the service itself, with its own reason, before the
    // wake is posted.
    ASSERT_TRUE(m_peer->waitUntil([&] { return m_peer->closeOfConnection(1).has_value(); }));
    EXPECT_EQ(m_peer->closeOfConnection(1)->reason, QStringLiteral("manual-disconnect"));

    Workspace::notificationCenter().postNotificationName(NSWorkspaceDidWakeNotification);
    // One request comes from the connection made above and one from the wake. The wake searches
    // for the device because the pen was connected when the sleep began.
    ASSERT_TRUE(m_peer->waitUntil([&] { return m_peer->receivedRequests(QStringLiteral("APP_FIND")).size() == 2; }));
    // A second wake finds nothing to do: connections are made one after the other, so the one we make
    // next is the third.
    Workspace::notificationCenter().postNotificationName(NSWorkspaceDidWakeNotification);
    ASSERT_EQ(connectAndWait(QStringLiteral("PEN-0042"), true), nullptr);
    // The first connect, the wake and the last connect make three; a second wake that connected
    // again would make it four.
    EXPECT_EQ(m_peer->connectionCount(), 3);
}

TEST_F(ORVPenServiceTest, AWakeAfterSleepingUnconnectedPairsWithoutFindingTheDevice)
{
    PenSettings::setConnectDongleID(QStringLiteral("PEN-0042"));
    Workspace::notificationCenter().postNotificationName(NSWorkspaceWillSleepNotification);
    Workspace::notificationCenter().postNotificationName(NSWorkspaceDidWakeNotification);
    // The wake still pairs when only the identifier is known, but skips the search, as the pen was
    // not connected before the sleep.
    ASSERT_TRUE(m_peer->waitUntil([&] { return !m_peer->receivedRequests(QStringLiteral("APP_PAIR")).isEmpty(); }));
    EXPECT_TRUE(m_peer->receivedRequests(QStringLiteral("APP_FIND")).isEmpty());

    // Without a stored pen a wake connects nothing: the connection we make next is the second.
    PenSettings::setConnectDongleID(QString());
    Workspace::notificationCenter().postNotificationName(NSWorkspaceWillSleepNotification);
    Workspace::notificationCenter().postNotificationName(NSWorkspaceDidWakeNotification);
    ASSERT_EQ(connectAndWait(QStringLiteral("PEN-0042"), false), nullptr);
    // The first wake's connection and this one. The second wake must not have added another.
    EXPECT_EQ(m_peer->connectionCount(), 2);
}

// Sleep, wake and the wake's connection leave timed lines in the service's logger, each with the
// time its step began and the seconds it took.
TEST_F(ORVPenServiceTest, SleepAndWakeWriteTimedLines)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    CXLogController logger;
    logger.setToConsole(false);
    logger.setFileName(QStringLiteral("pen"), folder.path());
    // The logger is local to this test while the service lives until TearDown, so it has to be
    // detached again at the end.
    m_service->setLogController(&logger);
    PenSettings::setConnectDongleID(QStringLiteral("PEN-0042"));
    Workspace::notificationCenter().postNotificationName(NSWorkspaceWillSleepNotification);
    Workspace::notificationCenter().postNotificationName(NSWorkspaceDidWakeNotification);

    // Matches the prefix of a timed line: a first bracketed part, then the start time down to the
    // millisecond and the duration in seconds, which needs a decimal point, as in "(cost
    // time:0.25)".
    const QString timed = QStringLiteral(R"(^\[[^\]]+\] \[Start time: \d{4}/\d\d/\d\d \d\d:\d\d:\d\d\.\d{3} )"
                                         R"(\(cost time:\d+\.\d+\)\] )");
    // Reads the file afresh on each call, so the wait below sees lines as they are written. A file
    // that cannot be opened yet counts as having no lines.
    const auto lines = [&] {
        QFile file(logger.filePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"))
                                              : QStringList();
    };
    // Four lines that each end in a line break split into five parts, the last of them empty.
    // Waiting for more than four therefore makes sure that the fourth line is finished, and that
    // the indexes used below exist.
    ASSERT_TRUE(spinEventLoopUntil([&] { return lines().size() > 4; }, std::chrono::seconds(60)))
        << lines().join(u'|').toStdString();
    const QStringList written = lines();
    // The lines follow the order of the steps: the sleep with no pen connected (0), the wake that
    // needs pairing (1), the identifier it uses, and the outcome, where (null) stands for no
    // error.
    const QStringList messages = {QStringLiteral("系統休眠, willSleep,self.isConnectDevice: 0"),
        QStringLiteral("系統喚醒, didWake, self.needPairWhenActive: 1"), QStringLiteral("connectDongleID: PEN-0042"),
        QStringLiteral("連線回傳 returnError: (null)")};
    for (qsizetype i = 0; i < messages.size(); ++i) {
        // The messages contain dots and parentheses, which have a meaning in a pattern, so they
        // are escaped. The closing $ rules out text after the message.
        EXPECT_TRUE(
            QRegularExpression(timed + QRegularExpression::escape(messages[i]) + u'$').match(written[i]).hasMatch())
            << written[i].toStdString();
    }
    m_service->setLogController(nullptr);
}

} // namespace
