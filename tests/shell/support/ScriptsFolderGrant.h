#pragma once

// Puts this version's key-press scripts into the scripts folder, as the user's grant does, for tests
// that type into another application.

#include "shell/delivery/AppleScriptUserAuthenticationController.h"
#include "tests/support/EventLoopWait.h"

#include <gtest/gtest.h>

inline void grantScriptsFolder()
{
    using Scripts = AppleScriptUserAuthenticationController;
    bool prepared = false;
    Scripts::prepareDataWithCompletion([&](const ErrorPtr&) { prepared = true; });
    ASSERT_TRUE(spinEventLoopUntil([&] { return prepared; }));
    if (Scripts::appleScriptAuthenticationState())
        return;
    Scripts::sharedInstance().setFolderChooser([](const QString& folder) { return folder; });
    Scripts::requestSetAppleUserScriptWithWindow(nullptr);
    Scripts::sharedInstance().setFolderChooser(nullptr);
    ASSERT_TRUE(Scripts::appleScriptAuthenticationState());
}
