// The translation panel as the program uses it, under a private X server against the loopback AI
// service: opened from the tool bar's view model, the pen's final voice text lands in the panel
// while it has the keyboard, typing is translated after the pause, the pen's button sends the texts
// into another application's plain X11 text window, and a bookmark is added through the sheet and
// found in the store. The panel and the sheet are photographed into the test log folder.

#include "assistant/chat/TQChatLanguageBtn.h"
#include "assistant/chat/TQChatPrepareWindowViewModel.h"
#include "dictionary/core/CXDictionaryTranslationController.h"
#include "dictionary/core/CXLanguagePreference.h"
#include "penlink/ORVPenService.h"
#include "shell/coordination/MainWindowViewModel.h"
#include "tests/shell/support/ScriptsFolderGrant.h"
#include "tests/support/WindowLayoutCheck.h"
#include "tests/translation/panel/PanelFixture.h"
#include "translation/bookmarks/XKBookmarkDataController.h"
#include "translation/bookmarksheet/AddBookmarkWindowController.h"
#include "translation/panel/TranslationWindowCoordinator.h"

#include <QClipboard>
#include <QJsonDocument>
#include <QTimer>

// Last: Xlib defines names such as None and Bool as macros.
#include "tests/support/SkipUnlessInstalled.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/XTextWindow.h"

namespace {

class PanelEndToEnd : public PanelFixture {
protected:
    static constexpr qint64 kGerman = 11;

    void SetUp() override
    {
        SKIP_UNLESS_INSTALLED(VirtualDisplay::isInstalled(), "Xvfb");
        PanelFixture::SetUp();
        ASSERT_TRUE(display.start(QSize(1280, 900))) << display.failure().toStdString();
        ASSERT_TRUE(textWindow.open());
        ASSERT_NO_FATAL_FAILURE(grantScriptsFolder());
        // The pen hears German; the panel translates into English.
        TQDeviceInfoModel pen;
        pen.scanLang = kGerman;
        ORVPenService::sharedInstance().setInfoModel(pen);
        PreferenceController::setPenLanguage(kGerman);
        PreferenceController::setTranslationLangaugeID(QStringLiteral("en"));
        ShellWindowServices services;
        services.translation
            = [](const CoordinatorInfos& infos) { return std::make_shared<TranslationWindowCoordinator>(infos); };
        model.setWindowServices(std::move(services));
    }

    void TearDown() override
    {
        PanelFixture::TearDown();
        ORVPenService::sharedInstance().setInfoModel(std::nullopt);
    }

    // The panel the tool bar opened, shown and holding the keyboard.
    TranslationViewController& openPanel()
    {
        model.presentTranslationWindowWithInfos({}, nullptr);
        opened = qobject_cast<ORVXTranslationWindowController*>(model.translationCoordinator()->workWindowController());
        EXPECT_NE(opened, nullptr);
        opened->activateWindow();
        EXPECT_TRUE(spinEventLoopUntil([&] { return QApplication::activeWindow() == opened; }));
        return opened->translationViewController();
    }

    void photograph(QWidget* shown, const QString& name)
    {
        const QStringList findings = checkWindowLayout(shown, name);
        EXPECT_TRUE(findings.isEmpty()) << findings.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(saveWindowScreenshot(shown, name).isEmpty());
    }

    VirtualDisplay display;
    XTextWindow textWindow {[] { return QApplication::clipboard()->text(); }};
    MainWindowViewModel model;
    ORVXTranslationWindowController* opened = nullptr;
};

TEST_F(PanelEndToEnd, VoiceTextLandsInTheKeyPanelIsTranslatedAndTypedIntoAnotherApplication)
{
    TranslationViewController& panel = openPanel();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->height(), ORVXTranslationViewModel::windowHeightForLayout(0));
    // The pen's final text goes where the user works: the panel, which has the keyboard.
    model.sendStringToCurrentActivatedApplication(QStringLiteral("Wie spät ist es?"));
    ASSERT_TRUE(spinEventLoopUntil([&] { return panel.sourceTextView()->toPlainText() == "Wie spät ist es?"; }));
    photograph(opened, QStringLiteral("translation-panel"));

    peer.script("POST", AIServicePeer::kTranslatePath, translation(QStringLiteral("What time is it?")));
    panel.translationButton()->click();
    ASSERT_TRUE(spinEventLoopUntil([&] { return panel.translationTextView()->toPlainText() == "What time is it?"; }));
    EXPECT_EQ(opened->height(), ORVXTranslationViewModel::windowHeightForLayout(1));
    ASSERT_EQ(translations().size(), 1);
    // The target the header shows is the language of the translation under it.
    EXPECT_EQ(panel.targetLanguageID(), "en");
    EXPECT_EQ(panel.destTranslationLangButton()->btnTitle(),
        TQChatPrepareWindowViewModel::mlsLangLocalizedFromLangID(QStringLiteral("en")));
    EXPECT_EQ(QJsonDocument::fromJson(translations().first().body)["targetLanguage"].toString(), "en");
    photograph(opened, QStringLiteral("translation-panel-translation"));

    // The user clicks into the other application, then presses the pen's button.
    QApplication::setActiveWindow(nullptr);
    textWindow.clear();
    model.requestClickSendBtn();
    const QString expected = QStringLiteral("%1\n\nWie spät ist es?\n\n%2\n\nWhat time is it?")
                                 .arg(TranslationViewController::text(QStringLiteral("MLS_SourceLangauge")),
                                     TranslationViewController::text(QStringLiteral("MLS_TargetLanguage")));
    EXPECT_TRUE(spinEventLoopUntil([&] {
        textWindow.readEvents();
        return textWindow.text() == expected;
    })) << textWindow.text().toStdString();
    EXPECT_TRUE(panel.sourceTextView()->toPlainText().isEmpty());
    EXPECT_TRUE(panel.undoTextBtn()->isEnabled());
}

TEST_F(PanelEndToEnd, ABookmarkAddedThroughTheSheetIsInTheStore)
{
    // The dictionary's translation languages, as the program's start configures them.
    const std::shared_ptr<CXLanguagePreference> preference
        = CXDictionaryTranslationController::sharedInstance().translationLanguagePreference();
    ASSERT_NE(preference, nullptr);
    const qint32 savedEngine = preference->engineType();
    preference->setEngineType(9);
    preference->setFromLanguage(QStringLiteral("MLS_German"));
    preference->setToLanguage(QStringLiteral("MLS_English"));
    TranslationViewController& panel = openPanel();
    ASSERT_NE(opened, nullptr);
    peer.script("POST", AIServicePeer::kTranslatePath, translation(QStringLiteral("Good night")));
    panel.translationButton()->click();
    panel.insertSourceText(QStringLiteral("Gute Nacht"));
    ASSERT_TRUE(spinEventLoopUntil([&] { return panel.translationTextView()->toPlainText() == "Good night"; }));

    bool photographed = false;
    QTimer::singleShot(0, [&] {
        auto* sheet = qobject_cast<AddBookmarkWindowController*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        sheet->starView()->ratingButtonClicked(*sheet->starView()->ratingStarsButtonArray().at(3));
        photograph(sheet, QStringLiteral("add-bookmark-sheet"));
        photographed = true;
        sheet->addButton()->click();
    });
    panel.onClickBookmark();
    EXPECT_TRUE(photographed);

    QString foundID;
    qint64 foundRating = 0;
    QList<qint64> foundTags;
    panel.translationViewModel().searchBookmarkWithSentence(QStringLiteral("Gute Nacht"), QStringLiteral("Good night"),
        [&](const QString& id, qint64 rating, const QList<qint64>& tags) {
            foundID = id;
            foundRating = rating;
            foundTags = tags;
        });
    ASSERT_FALSE(foundID.isEmpty());
    EXPECT_EQ(foundRating, 4);
    EXPECT_EQ(foundTags, QList<qint64> {XKBookmarkTagModel::kUnfiledTagID});
    XKBookmarkDataController::sharedInstance()->deleteBookmarkOfBookmarkID(foundID);
    preference->setEngineType(savedEngine);
}

} // namespace
