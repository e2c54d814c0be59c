/*
 * Checks that a device-info model survives archiving unchanged, that damaged or mistyped archives
 * give no model, and that its text form shows unset fields as (null).
 */
#include "penlink/TQDeviceInfoModel.h"
#include "platform/core/KeyedArchive.h"

#include <gtest/gtest.h>

namespace {

TEST(TQDeviceInfoModelTest, ArchiveRoundTripsEveryField)
{
    TQDeviceInfoModel model {
        QStringLiteral("ORV-1"), QStringLiteral("P1"), QStringLiteral("1.0.2"), QStringLiteral("3.1"), 3, 18, 1};
    EXPECT_EQ(TQDeviceInfoModel::unarchivedModel(model.archivedData()), model);
    // Unset optional fields have to come back unset, and the stored scanLang of 0 has to come back
    // as 0.
    const TQDeviceInfoModel sparse {QStringLiteral("ORV-2"), {}, {}, {}, {}, 0, {}};
    EXPECT_EQ(TQDeviceInfoModel::unarchivedModel(sparse.archivedData()), sparse);
}

TEST(TQDeviceInfoModelTest, WrongClassOrFieldKindIsRefused)
{
    const auto archive = [](const QString& className, const QVariantMap& fields) {
        return KeyedArchive::archivedData(KeyedArchive::Object {className, fields}).value();
    };
    EXPECT_FALSE(TQDeviceInfoModel::unarchivedModel(archive("Other", {{"devId", "x"}})));
    // A field of the wrong kind is not converted: an integer is refused as devId, and the text
    // "18" as scanLang.
    EXPECT_FALSE(TQDeviceInfoModel::unarchivedModel(archive("TQDeviceInfoModel", {{"devId", qint64 {5}}})));
    EXPECT_FALSE(TQDeviceInfoModel::unarchivedModel(archive("TQDeviceInfoModel", {{"scanLang", "18"}})));
    EXPECT_FALSE(TQDeviceInfoModel::unarchivedModel(QByteArray("LKAR")));
    EXPECT_FALSE(TQDeviceInfoModel::unarchivedModel(QByteArray()));
}

TEST(TQDeviceInfoModelTest, DescriptionNamesEveryField)
{
    // The unset scanLang prints as (null), while rightHand, set to 0, prints 0.
    const TQDeviceInfoModel model {QStringLiteral("ORV-1"), QStringLiteral("P1"), {}, {}, 3, {}, 0};
    EXPECT_EQ(model.description(),
        u"<TQDeviceInfoModel: devId: ORV-1, deviceModel: P1, firmwareVer: (null), appVer: "
        u"(null), protocolVer: 3, scanLang: (null), rightHand:0>");
}

} // namespace
