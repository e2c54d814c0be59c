#pragma once

// What the chat's window tests share: fresh settings with the registered defaults, no analytics, the
// AI client pointed at the loopback service for a paired pen, and alerts answered by a script.

#include "foundation/storage/CXSettingsController.h"
#include "shell/analytics/CXMatomoController.h"
#include "shell/preferences/PreferenceController.h"
#include "tests/aiservice/AIServiceFixture.h"
#include "tests/shell/support/ScriptedAlertPresenter.h"

class ChatServiceFixture : public AIServiceFixture {
protected:
    void SetUp() override
    {
        CXSettingsController::sharedInstance().setAllSettingsWithDict({});
        AIServiceFixture::SetUp();
        CXMatomoController::setEnabled(false);
        PreferenceController::setDefaultPreference(nullptr);
        ASSERT_NO_FATAL_FAILURE(pointClientAtPeer(QStringLiteral("PEN-7")));
    }

    ScopedAlertPresenter alerts;
};
