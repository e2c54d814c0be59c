/*
 * Checks that PenSettings reads and writes the stored pen values in a fixed file format, and how
 * it treats missing, damaged or unknown ones. A settings text kept as a literal serves both
 * directions: it is loaded into the shared CXSettingsController and read through the getters, and
 * the setters must produce the same bytes again. The store is shared by the whole process, so each
 * case empties it first.
 */
#include "penlink/PenSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The sixth value, 18, is the scan language. It matches the separate pen language in the settings
// text below, though the two are stored under different keys.
const TQDeviceInfoModel kPen {
    QStringLiteral("ORV-42"), QStringLiteral("LM-100"), QStringLiteral("2.1.0"), QStringLiteral("1.4.2"), 3, 18, 1};

// The pen link's keys in a user's settings file as the application's preferences wrote them before the
// pen link kept its own: the record of kPen, pen language 18, battery 80, the two identifiers, the
// relay's test host and protocol version 9999.
constexpr char kEarlierFile[]
    = R"ini([General]
KeyConnectionByTestSocketServer=@Variant(\0\0\0\t\0\0\0\x1\0\0\0\x1\x1)
KeyNameBatteryCapacity=@Variant(\0\0\0\t\0\0\0\x1\0\0\0\x4\0\0\0\0\0\0\0P)
KeyNamePenLanguage=@Variant(\0\0\0\t\0\0\0\x1\0\0\0\x4\0\0\0\0\0\0\0\x12)
KeyNameTQDeviceInfoModel=@ByteArray(LKAR\0\x1\v\0\0\0\x11TQDeviceInfoModel\0\0\0\a\0\0\0\x6\x61ppVer)ini"
      R"ini(\x5\0\0\0\x5\x31.4.2\0\0\0\x5\x64\x65vId\x5\0\0\0\x6ORV-42\0\0\0\vdeviceModel\x5\0)ini"
      R"ini(\0\0\x6LM-100\0\0\0\vfirmwareVer\x5\0\0\0\x5\x32.1.0\0\0\0\vprotocolVer\x2\0\0)ini"
      R"ini(\0\0\0\0\0\x3\0\0\0\trightHand\x2\0\0\0\0\0\0\0\x1\0\0\0\bscanLang\x2\0\0\0\0\0)ini"
      R"ini(\0\0\x12)
SettingKey_ConnectedDongleID=0A1B2C3D4E5F
SettingKey_CurrentDeviceID=5F4E3D2C1B0A
SettingKey_ProtocolVersion=@Variant(\0\0\0\t\0\0\0\x1\0\0\0\x5\0\0\0\0\0\0'\xf)
)ini";

// Each case starts from an empty settings file.
class PenSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { CXSettingsController::sharedInstance().setAllSettingsWithDict({}); }

    // The shared store holding what the store's reader finds in a file of the text, as at a start with
    // that file.
    static void startWithSettingsFile(const QByteArray& text)
    {
        const QString suite = QStringLiteral("PenSettingsTest");
        QString path;
        {
            // This controller is used just to learn the file's path. It is gone before the file is
            // written, so it cannot interfere with the new contents.
            const CXSettingsController probe(suite);
            path = probe.fileName();
        }
        // The settings folder may not exist yet, and opening a file does not create it.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(text), text.size());
        // Closing flushes the text to disk; the controller created next has to find it complete.
        file.close();
        const CXSettingsController earlier(suite);
        // The values are copied into the shared store, because the PenSettings getters read from
        // that one and not from the separate suite.
        CXSettingsController::sharedInstance().setAllSettingsWithDict(earlier.allSettingsDict());
    }

    static QByteArray sharedFileText()
    {
        // Recent changes may still be in memory, so they are written out before the file is read.
        CXSettingsController::sharedInstance().synchronize();
        QFile file(CXSettingsController::sharedInstance().fileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(PenSettingsTest, AnEarlierSettingsFileReadsBackUnchanged)
{
    // The values pass through the store's own parser, so a change in how it decodes the stored
    // forms shows up here as well as one in the getters.
    startWithSettingsFile(kEarlierFile);
    EXPECT_EQ(PenSettings::connectedDeviceInfoModel(), kPen);
    EXPECT_EQ(PenSettings::penLanguage(), 18);
    EXPECT_EQ(PenSettings::batteryCapacity(), 80);
    EXPECT_EQ(PenSettings::connectDongleID(), u"0A1B2C3D4E5F");
    EXPECT_EQ(PenSettings::currentDeviceID(), u"5F4E3D2C1B0A");
    EXPECT_TRUE(PenSettings::connectionByTestSocketServer());
    EXPECT_EQ(PenSettings::protocolVersion(), 9999u);
}

TEST_F(PenSettingsTest, WritesTheFileAsEarlierVersionsDid)
{
    PenSettings::setConnectedDeviceInfoModel(kPen);
    PenSettings::setPenLanguage(18);
    PenSettings::setBatteryCapacity(80);
    PenSettings::setConnectDongleID(QStringLiteral("0A1B2C3D4E5F"));
    PenSettings::setCurrentDeviceID(QStringLiteral("5F4E3D2C1B0A"));
    PenSettings::setConnectionByTestSocketServer(true);
    PenSettings::setProtocolVersion(9999);
    // The comparison is byte for byte, so key names, value types and key order all count. The
    // order in the file does not follow the order of the setters: the record is set first but
    // comes fourth. The literal is raw, so its \0 sequences are plain characters and do not cut
    // the text short in the conversion.
    EXPECT_EQ(sharedFileText(), QByteArray(kEarlierFile));
}

TEST_F(PenSettingsTest, DeviceRecordRoundTripsAndNoneRemovesIt)
{
    EXPECT_FALSE(PenSettings::connectedDeviceInfoModel());
    PenSettings::setConnectedDeviceInfoModel(kPen);
    EXPECT_EQ(PenSettings::connectedDeviceInfoModel(), kPen);
    PenSettings::setConnectedDeviceInfoModel(std::nullopt);
    EXPECT_FALSE(PenSettings::connectedDeviceInfoModel());
    // Storing none has to remove the entry itself, not leave an empty record under the key.
    EXPECT_TRUE(CXSettingsController::sharedInstance().dataValueWithKey(PenSettings::kKeyDeviceInfoModel).isNull());
}

TEST_F(PenSettingsTest, DamagedDeviceRecordReadsAsNone)
{
    // Bytes that are not an archive must read as no pen, without a failure, since a settings file
    // can hold anything.
    CXSettingsController::sharedInstance().setDataValue("not an archive", PenSettings::kKeyDeviceInfoModel);
    EXPECT_FALSE(PenSettings::connectedDeviceInfoModel());
}

TEST_F(PenSettingsTest, StartUpKeepsOnlyKnownProtocolVersions)
{
    // On an empty store the start-up defaults are protocol version 3 and pen language 3.
    PenSettings::setDefaultPreference();
    EXPECT_EQ(PenSettings::protocolVersion(), 3u);
    EXPECT_EQ(PenSettings::penLanguage(), 3);
    // Pairs of the stored version and the one read after start-up. 0, 3 and 9999 are kept, while 4
    // and 5 fall back to 3. A stored 0 is a value of its own: it stays 0, whereas a missing entry
    // becomes 3.
    const std::pair<quint64, quint64> cases[] = {{5, 3}, {0, 0}, {3, 3}, {9999, 9999}, {4, 3}};
    for (const auto& [stored, read] : cases) {
        PenSettings::setProtocolVersion(stored);
        PenSettings::setDefaultPreference();
        EXPECT_EQ(PenSettings::protocolVersion(), read) << stored;
    }
}

} // namespace
