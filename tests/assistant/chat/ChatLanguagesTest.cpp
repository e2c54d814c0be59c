/*
 * Checks how a chat's languages are coded, titled, remembered and offered in a menu, and how the
 * language button paints its title. The view model turns service codes into keys and titles and
 * back, stores recent codes through the shared settings, and builds the menu actions from both.
 * The tests flatten that menu into text so that order and grouping can be compared as lists. The
 * button test stands apart: it compares painted pixels with those of a plain push button.
 */
#include "assistant/chat/TQChatLanguageBtn.h"
#include "assistant/chat/TQChatPrepareWindowViewModel.h"
#include "foundation/storage/CXSettingsController.h"
#include "shell/preferences/PreferenceController.h"

#include <QImage>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>

namespace {

using ViewModel = TQChatPrepareWindowViewModel;

class ChatLanguages : public ::testing::Test {
protected:
    // The settings are one shared instance, so recent languages added by one test would show up in
    // the next one's menu without this reset.
    void SetUp() override { CXSettingsController::sharedInstance().setAllSettingsWithDict({}); }

    // The menu as text: "# header", "-" for a separator, else the language title.
    QStringList menuOutline(bool recent)
    {
        QStringList outline;
        // The empty action will do here, since the items are only read and not triggered.
        for (QAction* item : m_model.chatLanguageMenuItemsForAction({}, recent, &m_owner)) {
            if (item->isSeparator())
                outline << "-";
            else if (item->font().bold())
                outline << "# " + item->text();
            else
                outline << item->text();
        }
        return outline;
    }

    ViewModel m_model;
    QObject m_owner;
};

TEST_F(ChatLanguages, ServiceCodesBecomeLanguageKeys)
{
    // A code the model doesn't know comes back unchanged, so "xx" stays "xx" and an empty code
    // stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"zh_tw", "MLS_ChineseTraditional"},
        {"zh_cn", "MLS_ChineseSimplified"},
        {"zh_hk", "MLS_ChineseHongKong"},
        {"he", "MLS_Hebrew"}, // the dictionary knows Hebrew as "iw"
        {"fil", "MLS_Filipino"}, // and Filipino as "tl"
        {"ja", "MLS_Japanese"},
        {"no", "MLS_Norwegian"},
        {"xx", "xx"},
        {"", ""},
    };
    for (const auto& [code, key] : cases)
        EXPECT_EQ(ViewModel::mlsLangFromLangID(QString::fromUtf8(code)), QString::fromUtf8(key)) << code;
}

TEST_F(ChatLanguages, EveryServiceLanguageHasItsOwnTitleAndTitlesLeadBackToCodes)
{
    const QStringList& codes = m_model.translatedAILanguageIDs();
    const QStringList& titles = m_model.translatedLanguageTitles();
    // Both sizes are asserted before the loop, which uses one index for both lists.
    ASSERT_EQ(codes.size(), 33);
    ASSERT_EQ(titles.size(), 33);
    // The set drops duplicates, so 33 entries mean 33 different titles. Two equal titles could not
    // both lead back to their own code.
    EXPECT_EQ(QSet<QString>(titles.begin(), titles.end()).size(), 33) << titles.join(", ").toStdString();
    for (qsizetype i = 0; i < codes.size(); ++i) {
        // A title that still starts with "MLS_" is a key for which no text was found.
        EXPECT_FALSE(titles[i].startsWith("MLS_")) << "no text for " << codes[i].toStdString();
        EXPECT_EQ(m_model.langIDFromMLSLang(titles[i]), codes[i]);
    }
    EXPECT_EQ(titles.first(), "Chinese (Traditional)");
    EXPECT_EQ(ViewModel::mlsLangLocalizedFromLangID("he"), "Hebrew");
    EXPECT_EQ(ViewModel::mlsLangLocalizedFromLangID("xx"), "xx");

    // An unknown title gives a string that is empty but not null, and QString tells the two apart.
    const QString unknown = m_model.langIDFromMLSLang("Klingon");
    EXPECT_TRUE(unknown.isEmpty());
    EXPECT_FALSE(unknown.isNull());
}

TEST_F(ChatLanguages, RecentLanguagesKeepTheFiveNewestAndMoveARepeatToTheFront)
{
    // Six codes go into a list of five: "ja", the oldest, falls out, and "ms", the newest, leads.
    for (const char* code : {"ja", "ko", "th", "vi", "id", "ms"})
        m_model.addRecentLangID(QString::fromLatin1(code));
    // A null code must leave the list as it is; if stored, it would push out "ko".
    m_model.addRecentLangID(QString());
    EXPECT_EQ(PreferenceController::recentLangaugeIDs(), QStringList({"ms", "id", "vi", "th", "ko"}));
    // "vi" moves from third place to the front; the others keep their order and the count stays
    // five.
    m_model.addRecentLangID("vi");
    EXPECT_EQ(PreferenceController::recentLangaugeIDs(), QStringList({"vi", "ms", "id", "th", "ko"}));
    EXPECT_EQ(m_model.recentLanguageTitles(), QStringList({"Vietnamese", "Malay", "Indonesian", "Thai", "Korean"}));
}

TEST_F(ChatLanguages, TheMenuGroupsLanguagesUnderHeadersBetweenSeparators)
{
    const QStringList outline = menuOutline(false);
    // Four headers, 33 languages and three separators make 40 rows: separators stand between
    // groups, not before the first or after the last.
    EXPECT_EQ(outline.size(), 4 + 33 + 3);
    EXPECT_EQ(outline.filter(QRegularExpression("^# ")),
        QStringList({"# Asia", "# Western and Southern Europe, Americas", "# Eastern Europe", "# Northern Europe"}));
    EXPECT_EQ(outline.mid(0, 2), QStringList({"# Asia", "Chinese (Traditional)"}));
    // The first header is row 0 and its 14 languages are rows 1 to 14, so Hebrew is the last of
    // them.
    EXPECT_EQ(outline.mid(14, 3), QStringList({"Hebrew", "-", "# Western and Southern Europe, Americas"}));
    EXPECT_EQ(outline.last(), "Finnish");
    EXPECT_EQ(menuOutline(true), outline) << "no recent languages, no recent group";
}

TEST_F(ChatLanguages, RecentLanguagesMoveOutOfTheirGroupsToTheTop)
{
    m_model.addRecentLangID("en");
    m_model.addRecentLangID("ja");
    const QStringList outline = menuOutline(true);
    EXPECT_EQ(
        outline.mid(0, 6), QStringList({"# Recent", "Japanese", "English", "-", "# Asia", "Chinese (Traditional)"}));
    // A count of one shows that the language was moved to the recent group, not copied into it.
    EXPECT_EQ(outline.count("Japanese"), 1);
    EXPECT_EQ(outline.count("English"), 1);
    // The recent group adds one header and one separator but no language: 5 + 33 + 4 = 42 rows.
    EXPECT_EQ(outline.size(), 5 + 33 + 4);
}

TEST_F(ChatLanguages, ChoosingAnItemCallsTheActionWithIt)
{
    QAction* chosen = nullptr;
    const QList<QAction*> items
        = m_model.chatLanguageMenuItemsForAction([&](QAction* item) { chosen = item; }, false, &m_owner);
    // Item 0 is the first header, so item 1 is the first language.
    items.at(1)->trigger();
    EXPECT_EQ(chosen, items.at(1));
    // Cleared so that a call made by the header would show.
    chosen = nullptr;
    items.at(0)->trigger(); // a header does nothing
    EXPECT_EQ(chosen, nullptr);
}

QImage rendered(QWidget& button)
{
    button.resize(180, 32);
    QImage image(button.size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; without the fill, two equal widgets could give
    // different images.
    image.fill(Qt::white);
    button.render(&image);
    return image;
}

TEST(TQChatLanguageBtnTest, DrawsItsTitleOverTheStandardButtonAndNothingWithoutOne)
{
    QPushButton plain;
    TQChatLanguageBtn button;
    EXPECT_EQ(rendered(button), rendered(plain)) << "an empty title draws only the standard button";
    button.setBtnTitle("English");
    button.update();
    const QImage withTitle = rendered(button);
    EXPECT_NE(withTitle, rendered(plain));
    // The title lies within the left inset and the vertical middle.
    const QRect area = button.titleRect();
    EXPECT_EQ(area.left(), 10);
    // QRect::right() is the last column inside the rectangle, hence the extra 1: at a width of 180
    // the title ends at column 169.
    EXPECT_EQ(area.right(), button.width() - 1 - 10);
    // The tolerance of one pixel allows for the rounding of QRect::center().
    EXPECT_NEAR(area.center().y(), button.height() / 2, 1);
}

} // namespace
