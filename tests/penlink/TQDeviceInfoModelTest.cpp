#include "penlink/TQDeviceInfoModel.h"

#include "platform/core/KeyedArchive.h"

#include <gtest/gtest.h>

namespace {

const TQDeviceInfoModel kModel {
    QStringLiteral("PEN-1"), QStringLiteral("LM-100"), QStringLiteral("2.1.0"), QStringLiteral("1.4.2"), 3, 18, 1};

TEST(TQDeviceInfoModelTest, ArchiveRoundTripKeepsEveryFieldAndItsAbsence)
{
    for (const TQDeviceInfoModel& model : {kModel, TQDeviceInfoModel {}}) {
        const std::optional<QByteArray> data = model.archivedData();
        ASSERT_TRUE(data);
        EXPECT_EQ(TQDeviceInfoModel::unarchivedModel(*data), model);
    }
    const auto object = KeyedArchive::unarchivedObject(*kModel.archivedData());
    ASSERT_TRUE(object);
    EXPECT_EQ(object->className, QStringLiteral("TQDeviceInfoModel"));
    EXPECT_EQ(object->fields.value(QStringLiteral("scanLang")).toLongLong(), 18);
}

TEST(TQDeviceInfoModelTest, AnArchiveOfAnotherShapeIsRefused)
{
    const KeyedArchive::Object wrongClass {QStringLiteral("Other"), {}};
    const KeyedArchive::Object wrongText {QStringLiteral("TQDeviceInfoModel"), {{QStringLiteral("devId"), 5}}};
    const KeyedArchive::Object wrongNumber {
        QStringLiteral("TQDeviceInfoModel"), {{QStringLiteral("scanLang"), QStringLiteral("18")}}};
    for (const auto& object : {wrongClass, wrongText, wrongNumber})
        EXPECT_FALSE(TQDeviceInfoModel::unarchivedModel(*KeyedArchive::archivedData(object)));
    EXPECT_FALSE(TQDeviceInfoModel::unarchivedModel("not an archive"));
}

TEST(TQDeviceInfoModelTest, Description)
{
    EXPECT_EQ(kModel.description(),
        QStringLiteral("<TQDeviceInfoModel: devId: PEN-1, deviceModel: LM-100, firmwareVer: 2.1.0, appVer: 1.4.2, "
                       "protocolVer: 3, scanLang: 18, rightHand:1>"));
    EXPECT_EQ(TQDeviceInfoModel {}.description(),
        QStringLiteral("<TQDeviceInfoModel: devId: (null), deviceModel: (null), firmwareVer: (null), appVer: (null), "
                       "protocolVer: (null), scanLang: (null), rightHand:(null)>"));
}

} // namespace
