#pragma once

// What the panel's tests share: the loopback AI service with the shared client pointed at it and a
// user id set, the network up, analytics off, alerts answered by a scripted presenter, the AI terms
// accepted, and a translation window made for each test (not shown until the test shows it).

#include "aiservice/CXAIAsistantPreferenceController.h"
#include "aiservice/CXAIAsistantRestDataController.h"
#include "platform/system/NetworkReachability.h"
#include "shell/analytics/CXMatomoController.h"
#include "shell/preferences/PreferenceController.h"
#include "tests/aiservice/AIServiceFixture.h"
#include "tests/shell/support/ScriptedAlertPresenter.h"
#include "tests/support/AIServicePeer.h"
#include "tests/support/EventLoopWait.h"
#include "translation/panel/ORVXTranslationWindowController.h"
#include "translation/panel/TranslationViewController.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <memory>

// The shell's side of the window: what the panel sent on.
struct SentTexts : ORVXTranslationWindowControllerDelegate {
    QStringList sent;
    void translationWindowControllerDidMovedToOrigin(const QPoint&) override { }
    void translationWindowControllerEnableDictionary(bool) override { }
    void translationWindowControllerDidQueryString(const QString&) override { }
    void translationWindowControllerSendText(const QString& text) override { sent.append(text); }
};

class PanelFixture : public AIServiceFixture {
protected:
    using Prefs = CXAIAsistantPreferenceController;

    void SetUp() override
    {
        AIServiceFixture::SetUp();
        CXMatomoController::setEnabled(false);
        ASSERT_NO_FATAL_FAILURE(pointClientAtPeer(QStringLiteral("0A1B2C3D4E5F")));
        Prefs::setDefaultPreference();
        Prefs::setShowAlertMsg(false);
        PreferenceController::setConnectDongleID(QStringLiteral("0A1B2C3D4E5F"));
        PreferenceController::setWorkAreaText(QString());
        PreferenceController::setPenLanguage(3);
        PreferenceController::setTranslationLangaugeID(QStringLiteral("de"));
        window = std::make_unique<ORVXTranslationWindowController>();
        window->setDelegate(&shell);
    }
    void TearDown() override
    {
        window.reset();
        for (QWidget* top : QApplication::topLevelWidgets())
            top->close();
        ASSERT_TRUE(runQueuedWork());
        PreferenceController::setConnectDongleID(QString());
        AIServiceFixture::TearDown();
    }

    TranslationViewController& panel() const { return window->translationViewController(); }

    // Shows the window and makes it the active one, as when the user works in it.
    void showActive()
    {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(spinEventLoopUntil([this] { return QApplication::activeWindow() == window.get(); }));
    }

    // The translation layout, its first translation (of an empty text) sending nothing.
    void showTranslationLayout()
    {
        ASSERT_NO_FATAL_FAILURE(showActive());
        panel().translationButton()->click();
        ASSERT_EQ(panel().layoutMode(), TranslationViewController::LayoutTranslation);
    }

    // Everything the AI client was asked before now has been answered and handed to the main thread.
    bool drainAIService()
    {
        std::atomic<bool> done = false;
        CXAIAsistantRestDataController::shareDataController().versionWithCompletionHandler(
            [&](const std::shared_ptr<TQVersionResponse>&, const ErrorPtr&) { done = true; });
        return spinEventLoopUntil([&] { return done.load(); }) && runQueuedWork();
    }

    static PeerReply translation(const QString& text, int delayMs = 0)
    {
        const PeerReply reply = PeerReply::json(QJsonDocument(
            QJsonObject {{QStringLiteral("status"), 200}, {QStringLiteral("message"), QStringLiteral("OK")},
                {QStringLiteral("data"), text}}).toJson(QJsonDocument::Compact));
        return delayMs > 0 ? AIServicePeer::delayed(reply, delayMs) : reply;
    }

    QList<PeerRequest> translations() const { return peer.requestsTo(AIServicePeer::kTranslatePath); }

    ScopedAlertPresenter alerts;
    SentTexts shell;
    std::unique_ptr<ORVXTranslationWindowController> window;
};
