/*
 * Checks the addresses that analytics events are reported under, as plain strings. The fixture
 * fixes the application version and the language converter, because both end up in the paths. The
 * product's addresses come from static functions fed with feature and language values, while the
 * assistant's come from controller objects whose site and product ID must be set first.
 */
#include "shell/analytics/CXAIAsistantMatomoController.h"
#include "shell/analytics/LorimelMacMatomoController.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

using Product = LorimelMacMatomoController;

class AnalyticsPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QCoreApplication::setApplicationVersion(QStringLiteral("3.4.0"));
        // Stands in for the program's language table: two names get codes, one gets an empty text,
        // and others come back unchanged, which leaves their shortening to the code under test.
        Product::setLanguageCodeConverter([](const QString& language) {
            if (language == u"MLS_ChineseTraditional")
                return QStringLiteral("zh-TW");
            if (language == u"MLS_English")
                return QStringLiteral("en");
            if (language == u"MLS_Unnamed")
                return QString();
            return language;
        });
    }
    // The converter is static, so it would otherwise stay in place for tests that run later in the
    // same process.
    void TearDown() override { Product::setLanguageCodeConverter({}); }
};

TEST_F(AnalyticsPathTest, ProductPathsNameTheirParts)
{
    // The fields stand in the order of the function's arguments, with the expected address last.
    struct Case {
        qint64 feature, dictionary;
        QString from, to;
        qint64 destination, engine, fileType, speakFrom, shareFrom;
        QString path;
    };
    const QString base = QStringLiteral("http://AiLorimel/Mac/v3.4.0/");
    // A 0 for destination, engine, file type, speak source or share source adds no part in these
    // rows, nor does a null language. The Search row fills most of them: MLS_Hebrew gives To_he,
    // destination 1 To_Buffer, engine 2 YouTube and file type 2 Record. In the Dictionary row the
    // converter's empty answer for MLS_Unnamed becomes "--".
    const Case cases[] = {
        // Dictionary number 0 is the AI service.
        {0, 0, {}, {}, 0, 0, 0, 0, 0, base + "Launch/OpenAI"},
        {5, 0, "zh_tw", {}, 2, 0, 0, 0, 0, base + "OCR/zh_tw/To_App"},
        {5, 0, "zh_tw", {}, 0, 0, 0, 0, 0, base + "OCR/zh_tw"},
        {8, 0, "MLS_English", {}, 0, 0, 0, 0, 0, base + "Speak/en"},
        {8, 0, "MLS_English", {}, 0, 0, 0, 4, 0, base + "Speak/TranslationTarget/en"},
        {13, 0, {}, {}, 0, 0, 0, 0, 0, base + "Share"},
        {13, 0, {}, {}, 0, 0, 0, 0, 3, base + "Share/Excerpt"},
        {7, 0, "MLS_ChineseTraditional(Landscape)", "MLS_English", 0, 0, 0, 0, 0,
            base + "Translate/OpenAI/From_zh-TW/To_en"},
        // Bing has no text; the search engine and the file type follow the languages.
        {16, 1, {}, "MLS_Hebrew", 1, 2, 2, 0, 0, base + "Search/To_he/To_Buffer/YouTube/Record"},
        {6, 10, "MLS_Unnamed", {}, 0, 0, 0, 0, 0, base + "Dictionary/StarDict/From_--"},
        // A feature outside the table adds no part.
        {99, 11, {}, {}, 0, 0, 0, 0, 0, base + "Lingoes"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Product::matomoURLWithFeature(c.feature, c.dictionary, c.from, c.to, c.destination, c.engine,
                      c.fileType, c.speakFrom, c.shareFrom),
            c.path);
    }
}

TEST_F(AnalyticsPathTest, LanguagesBecomeShortCodesOfTheirPrototype)
{
    // Null and empty differ: a null language stays null, while the empty one at the end of this
    // test becomes "--".
    EXPECT_TRUE(Product::urlStringFromMLSLanguage(QString()).isNull());
    EXPECT_EQ(Product::urlStringFromMLSLanguage(QStringLiteral("MLS_Hebrew")), u"he");
    // The converter knows only the bare name, so the bracketed suffix has to go before it is
    // asked.
    EXPECT_EQ(Product::urlStringFromMLSLanguage(QStringLiteral("MLS_ChineseTraditional(Portrait)")), u"zh-TW");
    EXPECT_EQ(Product::urlStringFromMLSLanguage(QStringLiteral("ha")), u"ha");
    EXPECT_EQ(Product::urlStringFromMLSLanguage(QStringLiteral("")), u"--");
}

TEST_F(AnalyticsPathTest, AssistantPathsDependOnTheSite)
{
    CXAIAsistantMatomoController::sharedController().setProductID(QStringLiteral("AiLorimel"));
    CXAIAsistantMatomoController::sharedController().setUserDefineIDSite(14);
    // Site 14 puts AiAssistant ahead of the product; site 15 below starts with the product itself.
    EXPECT_EQ(CXAIAsistantMatomoController::sharedController().baseUrlStringWithFeature(4),
        u"http://AiAssistant/AiLorimel/Mac/v3.4.0/送出");

    // A separate object, so the site 14 set on the shared controller does not apply to it.
    CXAIAsistantMatomoController panel;
    panel.setUserDefineIDSite(15);
    panel.setProductID(QStringLiteral("AiLorimel"));
    EXPECT_EQ(panel.baseUrlStringWithFeature(8), u"http://AiLorimel/Mac/v3.4.0//TranslationChat/Launch");
    // Features 0 and 12 have no address, which shows as an empty string and not as a bare base.
    EXPECT_EQ(panel.baseUrlStringWithFeature(0), u"");
    EXPECT_EQ(panel.baseUrlStringWithFeature(12), u"");
    EXPECT_EQ(panel.baseUrlStringWithFeature(7), u"http://AiLorimel/Mac/v3.4.0/%@");
}

TEST(AnalyticsTextTest, StyleAndAudienceTexts)
{
    EXPECT_EQ(CXAIAsistantMatomoController::textForStyle(0), u"General");
    EXPECT_EQ(CXAIAsistantMatomoController::textForStyle(5), u"Critical");
    EXPECT_EQ(CXAIAsistantMatomoController::textForStyle(9), u"Friendly");
    EXPECT_EQ(CXAIAsistantMatomoController::textForAudience(1), u"Children");
    EXPECT_EQ(CXAIAsistantMatomoController::textForAudience(7), u"Professional");
}

} // namespace
