#pragma once

// Tests that need something a developer's machine may lack (a package, a font, Xvfb) skip without it.
// CI installs every package the tests need and says so by setting LORIMEL_CI (.ci/run does), so there
// a missing one is a broken set-up: the test fails instead of passing unseen.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

inline bool runsUnderContinuousIntegration()
{
    const char* value = std::getenv("LORIMEL_CI");
    return value != nullptr && std::string_view(value) != "" && std::string_view(value) != "0";
}

// Skips the test, or fails it under CI, unless `installed` holds; `what` names the missing package for
// the report. Like GTEST_SKIP, it returns from the calling function: use it in SetUp or a test body.
#define SKIP_UNLESS_INSTALLED(installed, what)                                                                         \
    do {                                                                                                               \
        if (!(installed)) {                                                                                            \
            if (runsUnderContinuousIntegration())                                                                      \
                GTEST_FAIL() << (what) << " is not installed, and CI must have it (tools/deps.sh)";                    \
            else                                                                                                       \
                GTEST_SKIP() << (what) << " is not installed";                                                         \
        }                                                                                                              \
    } while (false)
