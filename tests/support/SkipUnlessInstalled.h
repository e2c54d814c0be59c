#pragma once

// Tests that need something a developer's machine may lack (a package, a font, Xvfb, a second file
// system) skip without it. CI installs every package the tests need and runs as root on a machine
// that has the rest, and says so by setting LORIMEL_CI (.ci/run does), so there a missing one is a
// broken set-up: the test fails instead of passing unseen. What CI's machine cannot have either (a
// sound card) skips everywhere through SKIP_WHERE_CI_CANNOT, which says in one line why.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

inline bool runsUnderContinuousIntegration()
{
    const char* value = std::getenv("LORIMEL_CI");
    return value != nullptr && std::string_view(value) != "" && std::string_view(value) != "0";
}

// Skips the test, or fails it under CI, unless `available` holds; `missing` is streamed into both
// reports. Like GTEST_SKIP, it returns from the calling function: use it in SetUp or a test body.
#define SKIP_OR_FAIL_UNDER_CI(available, missing)                                                                      \
    do {                                                                                                               \
        if (!(available)) {                                                                                            \
            if (runsUnderContinuousIntegration())                                                                      \
                GTEST_FAIL() << missing << ", and CI must have it";                                                    \
            else                                                                                                       \
                GTEST_SKIP() << missing;                                                                               \
        }                                                                                                              \
    } while (false)

// A package that tools/deps.sh installs; `what` names it for the report.
#define SKIP_UNLESS_INSTALLED(installed, what) SKIP_OR_FAIL_UNDER_CI(installed, (what) << " is not installed")

// A facility of the machine rather than a package (a file system, a right); `what` names it.
#define SKIP_UNLESS_AVAILABLE(available, what) SKIP_OR_FAIL_UNDER_CI(available, (what) << " is not available")

// Skips the test, under CI too, unless `available` holds: for what no machine CI runs on has. `why`
// says in one line what is missing and why CI cannot have it.
#define SKIP_WHERE_CI_CANNOT(available, why)                                                                           \
    do {                                                                                                               \
        if (!(available))                                                                                              \
            GTEST_SKIP() << why;                                                                                       \
    } while (false)
