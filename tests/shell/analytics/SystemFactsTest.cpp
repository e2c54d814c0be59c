/*
 * Checks two facts that the analytics code reads from the system: kernel values looked up by
 * dotted name, and the device model taken from the firmware's files. The model test points the
 * system root at a temporary tree and resets it at the end.
 */
#include "shell/analytics/CXMatomoController.h"

#include "penlink/CPSystemInformation.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

TEST(SystemFactsTest, ControlNamesReadTheKernelsValues)
{
    EXPECT_EQ(CXMatomoController::systemInfoString(QStringLiteral("kernel.ostype")), QStringLiteral("Linux"));
    // No such control, and names that would leave the kernel's controls.
    for (const char* name :
        {"hw.model", "kernel.no_such_control", "../../etc/hostname", "kernel/ostype", ".kernel", "kernel..ostype", ""})
        EXPECT_TRUE(CXMatomoController::systemInfoString(QString::fromLatin1(name)).isNull()) << name;
}

TEST(SystemFactsTest, TheModelIsTheFirmwaresProductName)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("sys/class/dmi/id")));
    QFile product(root.filePath(QStringLiteral("sys/class/dmi/id/product_name")));
    ASSERT_TRUE(product.open(QIODevice::WriteOnly));
    // The file ends in a newline but the expected model has none, so the reader has to trim it.
    product.write("Lorimel Test Board\n");
    product.close();
    CPSystemInformation::setSystemRoot(root.path());
    EXPECT_EQ(CXMatomoController::deviceModel(), QStringLiteral("Lorimel Test Board"));
    // The root is static and outlives the test, while the temporary tree is deleted with its
    // QTemporaryDir.
    CPSystemInformation::setSystemRoot(QString());
}

} // namespace
