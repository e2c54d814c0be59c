/*
 * Checks the text sections that ORVHardwareInfoService builds about the computer, and the map it
 * gives about the pen. The fixture points CPSystemInformation at a temporary folder, each test
 * writes the system files it needs there, and the service's output is compared with the exact
 * expected text. The system root, the application version and PenSettings outlive a single test,
 * so the root is reset in TearDown, and the tests that change the version or the pen record put
 * them back themselves.
 */
#include "penlink/ORVHardwareInfoService.h"

#include "foundation/text/StringAdditions.h"
#include "penlink/CPSystemInformation.h"
#include "penlink/PenSettings.h"
#include "platform/core/PreferredLanguages.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// A machine's /proc, /sys and /etc laid out in a folder.
class ORVHardwareInfoServiceTest : public ::testing::Test {
protected:
    // The root has to be set before the service is asked for anything, or it would read the files
    // of the machine running the test.
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        CPSystemInformation::setSystemRoot(m_root.path());
    }

    void TearDown() override { CPSystemInformation::setSystemRoot(QString()); }

    // The path starts with a slash, as it is appended to the folder's path as it stands. Missing
    // parent folders are created, and opening for writing truncates, so a second write to the same
    // path replaces the first.
    void write(const QString& path, const QByteArray& contents)
    {
        const QString full = m_root.path() + path;
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    ORVHardwareInfoService& service() { return ORVHardwareInfoService::sharedInstance(); }

private:
    QTemporaryDir m_root;
};

TEST_F(ORVHardwareInfoServiceTest, CpuSection)
{
    // Two processors of the same model must give one section, not two.
    write("/proc/cpuinfo",
        "processor\t: 0\nmodel name\t: Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz\ncpu MHz\t\t: 800.000\n\n"
        "processor\t: 1\nmodel name\t: Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz\n");
    // cpufreq states kHz, so 4200000 becomes 4200MHz. It wins over the 800.000 of /proc/cpuinfo,
    // which is the current speed and not the maximum.
    write("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "4200000\n");
    write("/sys/class/dmi/id/product_name", "ThinkPad X1 Carbon\n");
    // The model name is split at the word CPU: the part before it keeps its trailing space, and
    // the rest moves to a line of its own.
    EXPECT_EQ(service().cpuInfo(),
        QStringLiteral("[CPU Info]\nProcessorName = Intel(R) Core(TM) i7-8650U \nCPU =@ 1.90GHz\n"
                       "Machine Type = ThinkPad X1 Carbon\nClock = 4200MHz\n\n"));
}

TEST_F(ORVHardwareInfoServiceTest, CpuSectionOfAMachineThatTellsLittle)
{
    write("/proc/cpuinfo", "model name\t: AMD Ryzen 7 5800X 8-Core Processor\n");
    // A name without the word CPU stays whole, an unknown machine type leaves out its line, and an
    // unknown clock is written as 0MHz.
    EXPECT_EQ(service().cpuInfo(),
        QStringLiteral("[CPU Info]\nProcessorName = AMD Ryzen 7 5800X 8-Core Processor\nClock = 0MHz\n\n"));

    // Without cpufreq the clock comes from /proc/cpuinfo.
    write("/proc/cpuinfo", "model name\t: AMD Ryzen\ncpu MHz\t\t: 3800.512\n");
    // The fraction is cut off, not rounded: 3800.512 gives 3800, where rounding would give 3801.
    EXPECT_EQ(CPSystemInformation::processorClockSpeedInMHz(), 3800);
}

TEST_F(ORVHardwareInfoServiceTest, SystemSection)
{
    // Covers a comment, which is skipped, and values in double quotes, in single quotes, without
    // quotes and with escaped quotes inside. The entries keep the file's order in the output.
    write("/etc/os-release",
        "# comment\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME='Debian'\nVERSION_ID=\"12\"\n"
        "ID=debian\nHOME_URL=\"https://www.debian.org/\"\nQUOTED=\"a \\\"b\\\"\"\n");
    EXPECT_EQ(service().operatingSystemVersion(),
        QStringLiteral("[System Version]\nPRETTY_NAME = Debian GNU/Linux 12 (bookworm)\nNAME = Debian\n"
                       "VERSION_ID = 12\nID = debian\nHOME_URL = https://www.debian.org/\nQUOTED = a \"b\"\n"
                       "AppleLanguage = ")
            + PreferredLanguages::forApplication().value(0) + QStringLiteral("\n\n"));
    EXPECT_EQ(CPSystemInformation::operatingSystemString(), QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
}

TEST_F(ORVHardwareInfoServiceTest, MemoryProductAndBatterySections)
{
    // The amount depends on the machine running the test, so a pattern is matched: a whole number
    // of bytes that is not zero.
    const QRegularExpression memory(QStringLiteral("^\\[Memory Info\\]\nphysicalMemory = [1-9][0-9]*B\n\n$"));
    EXPECT_TRUE(memory.match(service().memoryInfo()).hasMatch()) << service().memoryInfo().toStdString();
    // The application version is shared by the whole process, so the earlier value is kept and
    // restored below.
    const QString version = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("2.0.1"));
    EXPECT_EQ(service().productInfo(),
        QStringLiteral("[Product Info]\nProductName = ")
            + StringAdditions::localized(QStringLiteral("LS_ABOUT_PRODUCTNAME")) + QStringLiteral("2.0.1 \n\n"));
    QCoreApplication::setApplicationVersion(version);
    PenSettings::setBatteryCapacity(80);
    EXPECT_EQ(service().batteryInfo(), QStringLiteral("[Battery Info]\nbatteryCapacity = 80\n"));
}

TEST_F(ORVHardwareInfoServiceTest, PenIdentity)
{
    const QString unknown = QStringLiteral("Unknown");
    PenSettings::setConnectedDeviceInfoModel(std::nullopt);
    EXPECT_EQ(service().scannerInfo(),
        (QVariantMap {{QStringLiteral("Model"), unknown}, {QStringLiteral("Model Version"), unknown},
            {QStringLiteral("SN"), unknown}}));

    // Only the id and the model are set, so the missing version falls back to "Unknown" on its own
    // and does not drag the other two with it.
    TQDeviceInfoModel model;
    model.devId = QStringLiteral("PEN-0042");
    model.deviceModel = QStringLiteral("LM-100");
    PenSettings::setConnectedDeviceInfoModel(model);
    EXPECT_EQ(service().scannerInfo(),
        (QVariantMap {{QStringLiteral("Model"), QStringLiteral("LM-100")}, {QStringLiteral("Model Version"), unknown},
            {QStringLiteral("SN"), QStringLiteral("PEN-0042")}}));
    PenSettings::setConnectedDeviceInfoModel(std::nullopt);
}

} // namespace
