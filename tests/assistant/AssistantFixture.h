#pragma once

// What the assistant's tests share: the loopback AI service with the shared client pointed at it and
// a user id set, the network up, analytics off, alerts answered by a scripted presenter, the
// assistant's preferences as at a first start, and every window closed afterwards.

#include "aiservice/CXAIAsistantPreferenceController.h"
#include "aiservice/CXAIAsistantRestDataController.h"
#include "platform/system/NetworkReachability.h"
#include "shell/analytics/CXMatomoController.h"
#include "tests/aiservice/AIServiceFixture.h"
#include "tests/shell/support/ScriptedAlertPresenter.h"
#include "tests/support/AIServicePeer.h"
#include "tests/support/EventLoopWait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <atomic>

class AssistantFixture : public AIServiceFixture {
protected:
    using Prefs = CXAIAsistantPreferenceController;

    void SetUp() override
    {
        AIServiceFixture::SetUp();
        CXMatomoController::setEnabled(false);
        ASSERT_NO_FATAL_FAILURE(pointClientAtPeer(QStringLiteral("assistant-test")));
        CXSettingsController& settings = Prefs::sharedInstance();
        for (const QString& key : {Prefs::kKeyShowAlert, Prefs::kKeyTaskMode, Prefs::kKeyLeaveAfterCopyOrSendWord})
            settings.removeValueWithKey(key);
        for (quint64 mode = 0; mode < 5; ++mode)
            settings.removeValueWithKey(Prefs::dictionaryKeyWithMode(mode));
        Prefs::setDefaultPreference();
    }
    void TearDown() override
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            window->close();
        ASSERT_TRUE(runQueuedWork());
        AIServiceFixture::TearDown();
    }

    ScopedAlertPresenter alerts;
};
