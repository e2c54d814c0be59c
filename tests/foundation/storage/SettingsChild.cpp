// A program that sets settings through the shared store and then either quits at once or waits to
// be killed, for the durability tests of CXSettingsControllerTest.cpp:
//   settings_child quit|hang <count> <write-back delay in ms>
// It sets the integers key0 .. key<count - 1> to their index and then "last" to "done"; in hang
// mode it prints "set" once it has, and sleeps.

#include "foundation/storage/CXSettingsController.h"

#include <QCoreApplication>
#include <QString>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    QCoreApplication application(argc, argv);
    CXSettingsController::setWriteBackDelay(std::chrono::milliseconds(std::stoi(argv[3])));
    CXSettingsController& store = CXSettingsController::sharedInstance();
    const int count = std::stoi(argv[2]);
    for (int i = 0; i < count; ++i)
        store.setIntegerValue(i, QStringLiteral("key%1").arg(i));
    store.setStringValue(QStringLiteral("done"), QStringLiteral("last"));
    if (std::strcmp(argv[1], "hang") == 0) {
        std::puts("set");
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
    return 0;
}
