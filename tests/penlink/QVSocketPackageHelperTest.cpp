/*
 * Pins the exact text of the requests sent to the relay and the settings that supply its addresses
 * and access text. One test compares built requests with literal JSON; the other stores overrides
 * in the shared settings, reads them back through the helper and removes them, since stored values
 * outlive the test.
 */
#include "foundation/storage/CXSettingsController.h"
#include "penlink/TQSocketPackageHelper.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {

// QJsonObject keeps its members sorted by key, so the text does not depend on the order in which a
// request was filled. The expected texts therefore list their keys alphabetically.
QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

TEST(QVSocketPackageHelperTest, RequestFrames)
{
    // A command for the pen travels as JSON text inside the inner Data, hence the escaped quotes:
    // language 18 gives Type 102 with Value 18, and holding mode false gives Value 0, a number and
    // not a boolean. Find and pair carry an empty Data, while the keep-alive has none.
    const struct {
        const char* name;
        QJsonObject request;
        QByteArray json;
    } cases[] = {
        {"register", TQSocketPackageHelper::registerCommand(),
            R"({"ClientType":"APP","Command":"CONNECT","ConnectionID":"","Data":"tarnwick_ntf_hub_sign_verifier_908176254"})"},
        {"find", TQSocketPackageHelper::findCommand("P1", "C1"),
            R"({"ClientType":"APP","Command":"SENDDATA","ConnectionID":"C1","Data":{"DeviceConnect":{"Data":"","Id":"P1"},"Request":"APP_FIND"}})"},
        {"pair", TQSocketPackageHelper::bindCommand("P1", "C1"),
            R"({"ClientType":"APP","Command":"SENDDATA","ConnectionID":"C1","Data":{"DeviceConnect":{"Data":"","Id":"P1"},"Request":"APP_PAIR"}})"},
        {"keep-alive", TQSocketPackageHelper::keepAliveCommand("P1", "C1"),
            R"({"ClientType":"APP","Command":"SENDDATA","ConnectionID":"C1","Data":{"DeviceConnect":{"Id":"P1"},"Request":"APP_LONG_POOLING"}})"},
        {"device info", TQSocketPackageHelper::getDeviceInfoCommand("P1", "C1"),
            R"({"ClientType":"APP","Command":"SENDDATA","ConnectionID":"C1","Data":{"DeviceConnect":{"Data":"{\"Type\":100}","Id":"P1"},"Request":"APP_SEND_TO_DEVICE"}})"},
        {"battery", TQSocketPackageHelper::getBatteryInfoCommand("P1", "C1"),
            R"({"ClientType":"APP","Command":"SENDDATA","ConnectionID":"C1","Data":{"DeviceConnect":{"Data":"{\"Type\":101}","Id":"P1"},"Request":"APP_SEND_TO_DEVICE"}})"},
        {"language", TQSocketPackageHelper::setLanguageCommand(18, "P1", "C1"),
            R"({"ClientType":"APP","Command":"SENDDATA","ConnectionID":"C1","Data":{"DeviceConnect":{"Data":"{\"Type\":102,\"Value\":18}","Id":"P1"},"Request":"APP_SEND_TO_DEVICE"}})"},
        {"left hand", TQSocketPackageHelper::setHoldingModeCommand(false, "P1", "C1"),
            R"({"ClientType":"APP","Command":"SENDDATA","ConnectionID":"C1","Data":{"DeviceConnect":{"Data":"{\"Type\":103,\"Value\":0}","Id":"P1"},"Request":"APP_SEND_TO_DEVICE"}})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compact(c.request), c.json) << c.name;
}

TEST(QVSocketPackageHelperTest, EndpointsAndAccessTextAreSettings)
{
    CXSettingsController& settings = CXSettingsController::sharedInstance();
    EXPECT_EQ(TQSocketPackageHelper::serverURL().scheme(), QStringLiteral("wss"));
    EXPECT_EQ(TQSocketPackageHelper::serverURL().path(), QStringLiteral("/ExchangeHub"));
    EXPECT_EQ(TQSocketPackageHelper::testServerURL().path(), QStringLiteral("/ExchangeHub"));
    EXPECT_NE(TQSocketPackageHelper::serverURL(), QVSocketPackageHelper::serverURL());
    // The default text, the one in the register row above, has this length; a stored override
    // would break the check.
    EXPECT_EQ(TQSocketPackageHelper::accessText().size(), 40);

    settings.setStringValue(QStringLiteral("wss://relay.test/ExchangeHub"), TQSocketPackageHelper::kKeyTestServerURL);
    settings.setStringValue(QStringLiteral("operator-text"), TQSocketPackageHelper::kKeyAccessText);
    EXPECT_EQ(TQSocketPackageHelper::testServerURL(), QUrl(QStringLiteral("wss://relay.test/ExchangeHub")));
    EXPECT_EQ(TQSocketPackageHelper::registerCommand().value(QLatin1String("Data")).toString(),
        QStringLiteral("operator-text"));
    // A failed EXPECT does not leave the test, so both removals still run and later tests see the
    // defaults.
    settings.removeValueWithKey(TQSocketPackageHelper::kKeyTestServerURL);
    settings.removeValueWithKey(TQSocketPackageHelper::kKeyAccessText);
    EXPECT_EQ(TQSocketPackageHelper::testServerURL().toString(), TQSocketPackageHelper::kDefaultTestServerURL);
}

} // namespace
