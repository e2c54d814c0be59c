/*
 * Checks how the data source repositories tell which engine types they offer and where a
 * dictionary lies on disk. The path calls return a null string when they have no path and put the
 * reason in an ErrorPtr passed by address, so the failure tests look at both halves. The base
 * class refuses, the Orvanta repository builds paths under the documents folder, and the default
 * one also searches the resources folder for engine databases. ScopedResourcesFolder stands in for
 * that folder with an empty one, so a database exists just where a test creates it.
 */
#include "dictionary/core/BaseDictionaryDataSourceRepository.h"
#include "dictionary/core/DefaultDictionaryDataSourceRepository.h"
#include "dictionary/core/OrvantaMacRepository.h"

#include "DictionaryTestSupport.h"
#include "foundation/errors/ErrorCustom.h"
#include "foundation/storage/CXPathController.h"

#include <gtest/gtest.h>

namespace {

// Reads the detail text from an error's user info, or a null string when there is no error. A test
// can thus compare the text directly, and a missing error shows up as a mismatch instead of a
// crash.
QString detail(const ErrorPtr& error)
{
    return error ? error->userInfo().value(ErrorCustom::kKeyObject).toString() : QString();
}

TEST(BaseRepository, KnowsNothing)
{
    const auto& repository = BaseDictionaryDataSourceRepository::sharedInstance();
    const QStringList languages {QStringLiteral("MLS_English"), QStringLiteral("MLS_Korean")};
    // The list comes back unchanged and in order, even for an engine type that the next check
    // finds not valid.
    EXPECT_EQ(repository.arrayOfAvailableLanguagesWithEngineType(9, languages, true, QString()), languages);
    EXPECT_FALSE(repository.isDictoinaryValidWithEngineType(9));
    ErrorPtr error;
    EXPECT_TRUE(repository.dbPathOfStarDictWithDictionaryID(QStringLiteral("id"), &error).isNull());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->code(), 2);
    EXPECT_EQ(error->localizedFailureReason(), QStringLiteral("Parameter Invalidity"));
    EXPECT_EQ(detail(error), QStringLiteral("subclass should override this method."));
}

TEST(OrvantaMacRepository, OffersTheEnginesOfThisSystem)
{
    const auto& repository = OrvantaMacRepository::sharedInstance();
    // Runs past both ends of the offered ranges 2 to 4 and 9 to 12, so the neighbours 1, 5, 8 and
    // 13 are tested too and a shifted bound would fail.
    for (qint32 type = -1; type <= 13; ++type) {
        const bool offered = type == 2 || type == 3 || type == 4 || (type >= 9 && type <= 12);
        EXPECT_EQ(repository.isDictoinaryValidWithEngineType(type), offered) << type;
        // Naming a language must not change the answer for the type.
        EXPECT_EQ(repository.isDictoinaryValidWithEngineType(type, QStringLiteral("MLS_English")), offered) << type;
    }
}

TEST(OrvantaMacRepository, KeepsImportedDictionariesBesideTheApplicationsDocuments)
{
    const auto& repository = OrvantaMacRepository::sharedInstance();
    const QString documents = CXPathController::documentsDirectory();
    // With an empty documents folder the expected paths below would start at the root and could
    // still match, so the test stops here first.
    ASSERT_FALSE(documents.isEmpty());
    // The test creates no such folder: the path is put together from the identifier, and on
    // success the error slot may be nullptr.
    EXPECT_EQ(repository.dbPathOfStarDictWithDictionaryID(QStringLiteral("5F0C"), nullptr),
        documents + QStringLiteral("/Corvalis/AI Lorimel/Dictionary/StarDict/5F0C"));
    EXPECT_EQ(repository.dbPathOfLingoesWithDictionaryID(QStringLiteral("5F0C"), nullptr),
        documents + QStringLiteral("/Corvalis/AI Lorimel/Dictionary/Lingoes/5F0C"));
}

TEST(OrvantaMacRepository, RefusesIdentifiersThatLeaveTheFolder)
{
    // The parent folder, a climbing path, a null string and a name with a separator. Each would
    // lead away from the one folder kept for that dictionary, or name none.
    for (const QString& identifier :
        {QStringLiteral(".."), QStringLiteral("../../.ssh"), QString(), QStringLiteral("a/b")}) {
        // A fresh slot for each identifier, so that the text of an earlier pass cannot satisfy the
        // check.
        ErrorPtr error;
        EXPECT_TRUE(
            OrvantaMacRepository::sharedInstance().dbPathOfStarDictWithDictionaryID(identifier, &error).isNull());
        EXPECT_EQ(detail(error), QStringLiteral("dictionaryID:%1 is not a folder name").arg(identifier));
    }
}

// One row of the table below. The name becomes the last part of the test's name, so it must be
// unique and hold only letters, digits and underscores.
struct DatabaseCase {
    const char* name;
    qint32 engineType;
    const char* from;
    const char* to;
    const char* expectedDetail; // with "<resources>" for the resources folder
};

class DefaultRepositoryDatabase : public ::testing::TestWithParam<DatabaseCase> { };

TEST_P(DefaultRepositoryDatabase, ReportsWhyThereIsNoDatabase)
{
    const DatabaseCase& c = GetParam();
    // Must exist before the repository is asked. As it starts empty, a known language pair gets as
    // far as "does not exist", while an unknown pair fails earlier with its own text.
    ScopedResourcesFolder resources;
    ErrorPtr error;
    EXPECT_TRUE(DefaultDictionaryDataSourceRepository::sharedInstance()
                    .dbPathWithEngineType(c.engineType, QString::fromUtf8(c.from), QString::fromUtf8(c.to), &error)
                    .isNull());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->code(), 2);
    EXPECT_EQ(error->domain(), QStringLiteral("DefaultDictionaryDataSourceRepository"));
    // The temporary path is known only at run time, so the table carries a placeholder that is
    // filled in here.
    EXPECT_EQ(
        detail(error), QString::fromUtf8(c.expectedDetail).replace(QStringLiteral("<resources>"), resources.path()));
}

// Orientation suffixes such as "(Landscape)" play no part in choosing the pair. For type 8,
// Japanese to Spanish gives the folder collins.esja and then ja, the code of the source language.
// Direction counts: English to Arabic has a folder, Arabic to English is refused as unknown. A
// type outside the three database engines, here 9, is reported by its number.
INSTANTIATE_TEST_SUITE_P(Pairs, DefaultRepositoryDatabase,
    ::testing::Values(DatabaseCase {"ArabicToEnglishIsNoCollinsPair", 8, "MLS_Arabic", "MLS_English",
                          "unknown Collins fromLanguage:MLS_Arabic, toLanguage:MLS_English"},
        DatabaseCase {"CollinsFolderThenSourceCode", 8, "MLS_Japanese(Landscape)", "MLS_Spanish",
            "dbPath:<resources>/collins.esja/ja does not exist"},
        DatabaseCase {"EnglishToArabicIsOneWay", 8, "MLS_English", "MLS_Arabic",
            "dbPath:<resources>/collins.enar/en does not exist"},
        DatabaseCase {"DrEyeTraditional", 5, "MLS_ChineseTraditional(Portrait)", "MLS_English",
            "dbPath:<resources>/CHTData does not exist"},
        DatabaseCase {"DrEyeUnknownPair", 5, "MLS_English", "MLS_Korean",
            "unknown Dr.Eye fromLanguage:MLS_English, toLanguage:MLS_Korean"},
        DatabaseCase {
            "TranStarJapanese", 7, "MLS_ChineseSimplified", "MLS_Japanese", "dbPath:<resources>/JpChs does not exist"},
        DatabaseCase {"TranStarUnknownPair", 7, "MLS_English", "MLS_Japanese",
            "unknown TranStar fromLanguage:MLS_English, toLanguage:MLS_Japanese"},
        DatabaseCase {"OtherEngineTypes", 9, "MLS_English", "MLS_Japanese", "unknown engineType:9, break."}),
    [](const ::testing::TestParamInfo<DatabaseCase>& param) { return std::string(param.param.name); });

TEST(DefaultRepository, AnswersADatabaseThatExists)
{
    ScopedResourcesFolder resources;
    // An empty folder is enough, since the answer depends on the path existing and not on what is
    // in it.
    ASSERT_TRUE(QDir(resources.path()).mkpath(QStringLiteral("EnChs")));
    // The slot is filled beforehand to show that a successful call does not clear or replace it.
    ErrorPtr error = ErrorCustom::errorWithDomain(QStringLiteral("Earlier"), 5, __LINE__, QStringLiteral("kept"));
    const ErrorPtr earlier = error;
    EXPECT_EQ(DefaultDictionaryDataSourceRepository::sharedInstance().dbPathWithEngineType(
                  7, QStringLiteral("MLS_English"), QStringLiteral("MLS_ChineseSimplified(Landscape)"), &error),
        resources.path() + QStringLiteral("/EnChs"));
    // Compares pointers, so it must be the very same error object.
    EXPECT_EQ(error, earlier);
    // A failure leaves an earlier error in the slot as it was.
    EXPECT_TRUE(DefaultDictionaryDataSourceRepository::sharedInstance()
                    .dbPathWithEngineType(9, QString(), QString(), &error)
                    .isNull());
    EXPECT_EQ(error, earlier);
}

TEST(DefaultRepository, KeepsImportedDictionariesInDocuments)
{
    const auto& repository = DefaultDictionaryDataSourceRepository::sharedInstance();
    EXPECT_TRUE(repository.isDictoinaryValidWithEngineType(1));
    // Even 42 is valid here, unlike in the Orvanta repository, which offers a fixed set of types.
    EXPECT_TRUE(repository.isDictoinaryValidWithEngineType(42, QStringLiteral("MLS_English")));
    EXPECT_EQ(repository.dbPathOfLingoesWithDictionaryID(QStringLiteral("abc"), nullptr),
        CXPathController::documentsDirectory() + QStringLiteral("/Dictionarys/lingoes/abc"));
    ErrorPtr error;
    EXPECT_TRUE(repository.dbPathOfStarDictWithDictionaryID(QStringLiteral(".."), &error).isNull());
    EXPECT_NE(error, nullptr);
}

} // namespace
