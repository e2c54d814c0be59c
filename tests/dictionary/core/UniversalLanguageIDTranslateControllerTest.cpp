/*
 * Pins the tables that translate between MLS identifiers and CX codes, and the numbers that link
 * engines to data sources. Single conversions run as rows of one parameterised test, where an
 * input the table does not hold comes back unchanged. The other tests cover what rows cannot show:
 * null results, table sizes, round trips and choices that depend on a language pair.
 */
#include "dictionary/core/UniversalLanguageIDTranslateController.h"

#include <gtest/gtest.h>

namespace {

using Languages = UniversalLanguageIDTranslateController;

// One row: convert points at the static function under test, and name becomes the suffix of the
// generated test name, so it must be unique among the rows and made of letters, digits or
// underscores.
struct Conversion {
    const char* name;
    QString (*convert)(const QString&);
    QString input;
    QString expected;
};

class LanguageIDConversionTest : public ::testing::TestWithParam<Conversion> { };

TEST_P(LanguageIDConversionTest, Converts)
{
    const Conversion& c = GetParam();
    EXPECT_EQ(c.convert(c.input), c.expected);
}

// The two directions are not mirror images. MLS_Kannada passes through, yet kn gives MLS_Kannada;
// MLS_Hausa gives ha, yet ha stays ha. languageIDbyLanguageID accepts MLS identifiers, English
// names and variant codes alike, and sends MLS_ChineseHongKong to zh-TW.
INSTANTIATE_TEST_SUITE_P(Tables, LanguageIDConversionTest,
    ::testing::Values(Conversion {"PortraitTraditionalToCode", Languages::cxLanguageIDbyMLSLanguageID,
                          QStringLiteral("MLS_ChineseTraditional(Portrait)"), QStringLiteral("zh-TW_Portrait")},
        Conversion {
            "HausaToCode", Languages::cxLanguageIDbyMLSLanguageID, QStringLiteral("MLS_Hausa"), QStringLiteral("ha")},
        Conversion {"UnknownIdentifierPasses", Languages::cxLanguageIDbyMLSLanguageID,
            QStringLiteral("MLS_Korean+Hanja"), QStringLiteral("MLS_Korean+Hanja")},
        Conversion {"KannadaOnlyFromCode", Languages::cxLanguageIDbyMLSLanguageID, QStringLiteral("MLS_Kannada"),
            QStringLiteral("MLS_Kannada")},
        Conversion {"CaseMatters", Languages::cxLanguageIDbyMLSLanguageID, QStringLiteral("mls_english"),
            QStringLiteral("mls_english")},
        Conversion {"HongKongFromCode", Languages::mLSLanguageIDbyCXLanguageID, QStringLiteral("zh-HK"),
            QStringLiteral("MLS_ChineseHongKong")},
        Conversion {
            "HausaOnlyToCode", Languages::mLSLanguageIDbyCXLanguageID, QStringLiteral("ha"), QStringLiteral("ha")},
        Conversion {"KannadaFromCode", Languages::mLSLanguageIDbyCXLanguageID, QStringLiteral("kn"),
            QStringLiteral("MLS_Kannada")},
        Conversion {"LandscapeJapaneseFromCode", Languages::mLSLanguageIDbyCXLanguageID, QStringLiteral("ja_Landscape"),
            QStringLiteral("MLS_Japanese(Landscape)")},
        Conversion {"HongKongToTraditional", Languages::languageIDbyLanguageID, QStringLiteral("MLS_ChineseHongKong"),
            QStringLiteral("zh-TW")},
        Conversion {
            "EnglishName", Languages::languageIDbyLanguageID, QStringLiteral("Haitian Creole"), QStringLiteral("ht")},
        Conversion {
            "VerticalKorean", Languages::languageIDbyLanguageID, QStringLiteral("ko-Ver"), QStringLiteral("ko")},
        Conversion {"EmptyTextPasses", Languages::languageIDbyLanguageID, QStringLiteral(""), QStringLiteral("")},
        Conversion {"PrototypeOfVariant", Languages::protoLanguageCodeFromMLSLanguageID,
            QStringLiteral("MLS_Japanese(Landscape)"), QStringLiteral("MLS_Japanese")},
        Conversion {"PrototypeOfPlain", Languages::protoLanguageCodeFromMLSLanguageID, QStringLiteral("MLS_English"),
            QStringLiteral("MLS_English")},
        Conversion {"LandscapeOfJapanese", Languages::landscapeMLSLanguageIDFromProtoLanguage,
            QStringLiteral("MLS_Japanese"), QStringLiteral("MLS_Japanese(Landscape)")},
        Conversion {"PortraitOfHongKong", Languages::portraitMLSLanguageIDFromProtoLanguage,
            QStringLiteral("MLS_ChineseHongKong"), QStringLiteral("MLS_ChineseHongKong(Portrait)")},
        Conversion {"KoreanHasNoLayouts", Languages::landscapeMLSLanguageIDFromProtoLanguage,
            QStringLiteral("MLS_Korean"), QStringLiteral("MLS_Korean")}),
    [](const ::testing::TestParamInfo<Conversion>& param) { return std::string(param.param.name); });

TEST(LanguageIDTables, NoLanguageAnswersNone)
{
    // isNull is needed because QString compares null and empty strings as equal, so the
    // EmptyTextPasses row could not tell them apart.
    EXPECT_TRUE(Languages::cxLanguageIDbyMLSLanguageID(QString()).isNull());
    EXPECT_TRUE(Languages::mLSLanguageIDbyCXLanguageID(QString()).isNull());
    EXPECT_TRUE(Languages::languageIDbyLanguageID(QString()).isNull());
    EXPECT_TRUE(Languages::protoLanguageCodeFromMLSLanguageID(QString()).isNull());
}

TEST(LanguageIDTables, EachDirectionHoldsOneHundredAndTwoPairs)
{
    // Equal sizes do not mean equal content: Hausa is only in the table to codes, Kannada only in
    // the one from codes. Adding a language to either breaks its count here.
    EXPECT_EQ(Languages::dictionaryOfCXLanguageIDMappingMLS().size(), 102);
    EXPECT_EQ(Languages::dictionaryOfMLSLanguageIDMappingCX().size(), 102);
    EXPECT_EQ(Languages::dictionaryOfLanguageIDMapping().size(), 150);
    // Every identifier known both ways comes back to itself.
    const auto& toCode = Languages::dictionaryOfMLSLanguageIDMappingCX();
    for (auto it = toCode.constBegin(); it != toCode.constEnd(); ++it) {
        // MLS_Hausa becomes ha, which passes back unchanged and would not equal the key. Kannada
        // needs no exception, since the table walked here lacks it.
        if (it.key() != u"MLS_Hausa") {
            EXPECT_EQ(Languages::mLSLanguageIDbyCXLanguageID(it.value()), it.key());
        }
    }
}

TEST(LanguageIDTables, DefaultOnlineEngineOfAPair)
{
    // Traditional Chinese on either side chooses Yahoo, and its layout variant counts as well.
    // Simplified Chinese with English, or a null source language, gives Google.
    EXPECT_EQ(Languages::engineTypeOfDefaultOnlineEngineWithFromLanguage(
                  QStringLiteral("MLS_ChineseTraditional(Landscape)"), QStringLiteral("MLS_English")),
        EngineTypeYahoo);
    EXPECT_EQ(Languages::engineTypeOfDefaultOnlineEngineWithFromLanguage(
                  QStringLiteral("MLS_English"), QStringLiteral("MLS_ChineseTraditional")),
        EngineTypeYahoo);
    EXPECT_EQ(Languages::engineTypeOfDefaultOnlineEngineWithFromLanguage(
                  QStringLiteral("MLS_ChineseSimplified"), QStringLiteral("MLS_English")),
        EngineTypeGoogle);
    EXPECT_EQ(Languages::engineTypeOfDefaultOnlineEngineWithFromLanguage(QString(), QStringLiteral("MLS_English")),
        EngineTypeGoogle);
}

TEST(LanguageIDTables, DataSourceOfEngine)
{
    const QString traditional = QStringLiteral("MLS_ChineseTraditional(Landscape)");
    const QString english = QStringLiteral("MLS_English");
    // The default online engine is resolved through the language pair; without languages, as two
    // checks below, it ends at Google.
    EXPECT_EQ(Languages::dataSourceTypeFromEngineType(EngineTypeDefaultOnline, traditional, english), SourceTypeYahoo);
    EXPECT_EQ(Languages::dataSourceTypeFromEngineType(
                  EngineTypeDefaultOnline, QStringLiteral("MLS_ChineseSimplified"), english),
        SourceTypeGoogle);
    EXPECT_EQ(Languages::dataSourceTypeFromEngineType(EngineTypeDefaultOnline), SourceTypeGoogle);
    EXPECT_EQ(Languages::dictionaryDataSourceTypeFromEngineType(EngineTypeDefaultOnline, english, traditional),
        SourceTypeYahoo);
    // A concrete engine overrides the pair: the languages that just gave Yahoo give Baidu here.
    EXPECT_EQ(
        Languages::dictionaryDataSourceTypeFromEngineType(EngineTypeBaidu, english, traditional), SourceTypeBaidu);
    // Each engine maps to its namesake or, for EngineTypeOwnOffline, to SourceTypeOffline, until
    // the last three rows, which all end at Google.
    const std::vector<std::pair<qint32, TranslateSourceType>> plain {{EngineTypeBing, SourceTypeBing},
        {EngineTypeGoogle, SourceTypeGoogle}, {EngineTypeYahoo, SourceTypeYahoo}, {EngineTypeBaidu, SourceTypeBaidu},
        {EngineTypeDrEye, SourceTypeDrEye}, {EngineTypeOwnOffline, SourceTypeOffline},
        {EngineTypeTranStar, SourceTypeTranStar}, {EngineTypeCollins, SourceTypeCollins},
        {EngineTypeStarDict, SourceTypeStarDict}, {EngineTypeLingoes, SourceTypeLingoes},
        {EngineTypeTextToSpeech, SourceTypeGoogle}, {EngineTypeNone, SourceTypeGoogle}, {-4, SourceTypeGoogle}};
    for (const auto& [engine, source] : plain)
        EXPECT_EQ(Languages::dataSourceTypeFromEngineType(engine), source) << engine;
}

TEST(LanguageIDTables, EngineOfDataSource)
{
    // The position is the source value and the entry the expected engine number, so source 2
    // expects 1 and source 4 expects 6.
    const std::vector<qint32> dictionary {9, 9, 1, 9, 6, 7, 8, 9, 5, 4, 10, 11};
    for (qint32 source = 0; source < static_cast<qint32>(dictionary.size()); ++source)
        EXPECT_EQ(Languages::dictionaryEngineTypeFromDataSourceType(source), dictionary[std::size_t(source)]);
    // 12 is the first value past the table and -1 lies below it; both fall back to 9.
    EXPECT_EQ(Languages::dictionaryEngineTypeFromDataSourceType(12), 9);
    EXPECT_EQ(Languages::dictionaryEngineTypeFromDataSourceType(-1), 9);
    EXPECT_EQ(Languages::translationEngineTypeFromDataSourceType(SourceTypeBaidu), EngineTypeBaidu);
    EXPECT_EQ(Languages::translationEngineTypeFromDataSourceType(SourceTypeBing), EngineTypeBing);
    // Not the inverse of dataSourceTypeFromEngineType: EngineTypeYahoo maps to SourceTypeYahoo,
    // but for translation that source leads to EngineTypeGoogle.
    EXPECT_EQ(Languages::translationEngineTypeFromDataSourceType(SourceTypeYahoo), EngineTypeGoogle);
}

} // namespace
