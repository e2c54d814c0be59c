/*
 * Runs EngineWordServices against engine state that the whole process shares, so the fixture
 * resets that state and gives each test a data folder of its own. The tests write small dictionary
 * files into the folder and then follow the service's path: a language key becomes a mode mask, an
 * inflected word becomes its base form, and a StarDict index is converted, opened, searched and
 * closed in that order. Failures are read back through an ErrorPtr, whose reason text is compared
 * in full.
 */
#include "ocr/interface/EngineWordServices.h"

#include "foundation/text/StringAdditions.h"
#include "ocr/core/OcrEngineState.h"
#include "tests/ocr/words/WordFixtures.h"

#include <gtest/gtest.h>

#include <QString>

#include <string>

namespace {

class EngineWordServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears whatever an earlier test in the same process left behind, before the data folder
        // is set on the clean state.
        ocrEngineState().reset();
        folder = wordfixtures::freshFolder("engine-word-services");
        ASSERT_EQ(OcrSetDataFolder(folder.c_str()), 1);
    }
    void TearDown() override
    {
        // The mapping is closed before the folder is removed, because some platforms refuse to
        // delete a file that is still mapped.
        services.closeStarDictFileMapping();
        ocrEngineState().reset();
        wordfixtures::fs::remove_all(folder);
    }

    // An empty name gives the folder itself, which the "folder source" case relies on.
    QString path(const std::string& name) const { return QString::fromStdString((folder / name).string()); }
    // A null error gives a null string, so a missing error shows up as a failed comparison and not
    // as a crash.
    static QString reasonOf(const ErrorPtr& error) { return error ? error->localizedFailureReason() : QString(); }

    wordfixtures::fs::path folder;
    EngineWordServices services;
};

TEST_F(EngineWordServicesTest, LanguageKeysGiveTheirModeMasks)
{
    // The language is fixed because display names depend on it: under another one, "English" need
    // not match.
    StringAdditions::setUserDefinedLanguage(QStringLiteral("en"));
    const struct {
        const char* key;
        qint32 mask;
    } cases[] = {
        {"MLS_Korean+Hanja", 0x21004},
        {"MLS_Greek", 0x1019},
        {"MLS_ChineseHongKong", 0x30001},
        {"MLS_Japanese(Portrait)", 0x12003},
        {"MLS_Hindi", 0x1021},
        {"English", 0x1005}, // "MLS_English" shows as "English": display names are compared
        {"MLS_Klingon", 0},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(services.modeMaskFromString(QString::fromLatin1(c.key)), c.mask) << c.key;
    // The setting is static and would otherwise leak into later tests.
    StringAdditions::setUserDefinedLanguage(QString());
}

TEST_F(EngineWordServicesTest, BaseFormsComeFromTheLanguageData)
{
    // The same query succeeds two lines below once the list exists, so a failed first lookup must
    // not be remembered.
    EXPECT_FALSE(services.prototypeWordFromString(QStringLiteral("stopped"), 0x1005)) << "no word list yet";
    wordfixtures::buildDictionary(folder, "dict_eng.dat", "english", {"stop\t5"});
    EXPECT_EQ(services.prototypeWordFromString(QStringLiteral("stopped"), 0x1005), QStringLiteral("stop"));
    // "walked" has a regular ending too, but "walk" is not in the list, so no base form is made
    // up.
    EXPECT_FALSE(services.prototypeWordFromString(QStringLiteral("walked"), 0x1005));
}

TEST_F(EngineWordServicesTest, AConvertedIndexIsOpenedAndSearched)
{
    // Each entry is a word, an offset and a length into dict.dict: "cat" takes bytes 0 to 4,
    // "felid", and "Cat" takes the 3 bytes from 5, "big".
    wordfixtures::writeBytes(folder / "dict.idx", wordfixtures::idxBytes({{"cat", 0, 5}, {"Cat", 5, 3}}));
    wordfixtures::writeBytes(folder / "dict.dict", {'f', 'e', 'l', 'i', 'd', 'b', 'i', 'g'});
    ErrorPtr error;
    ASSERT_TRUE(services.convertStarDictIdxFile(path("dict.idx"), path("sorted.idx"), &error));
    ASSERT_TRUE(services.openStarDictFileMappingWithIdxFile(path("sorted.idx"), path("dict.dict"), &error));
    // One search returns the entries of both spellings, with that of "Cat" first.
    EXPECT_EQ(services.dictionaryResultArrayFromStarDictWithSourcePhrase(QStringLiteral("Cat"), &error),
        (QStringList {QStringLiteral("big"), QStringLiteral("felid")}));
    EXPECT_FALSE(error);
    services.closeStarDictFileMapping();
    // The error was still null just above, so the reason checked next can only come from this
    // search after closing.
    EXPECT_FALSE(services.dictionaryResultArrayFromStarDictWithSourcePhrase(QStringLiteral("cat"), &error));
    EXPECT_EQ(reasonOf(error), QStringLiteral("error while searching StarDict"));
}

TEST_F(EngineWordServicesTest, FilesAndPhrasesAreCheckedBeforeTheEngineSeesThem)
{
    wordfixtures::writeBytes(folder / "dict.idx", wordfixtures::idxBytes({{"cat", 0, 5}}));
    wordfixtures::writeBytes(folder / "dict.dict", {'f', 'e', 'l', 'i', 'd'});
    const QString missing = path("missing.idx");
    const struct {
        const char* label;
        // Converting and opening share one signature, so a member pointer lets a single table
        // drive both.
        bool (EngineWordServices::*operation)(const QString&, const QString&, ErrorPtr*);
        QString first;
        QString second;
        QString reason;
    } cases[] = {
        {"no source", &EngineWordServices::convertStarDictIdxFile, QString(), path("sorted.idx"),
            QStringLiteral("sourceIdxFilePath: is nil or length 0")},
        {"missing source", &EngineWordServices::convertStarDictIdxFile, missing, path("sorted.idx"),
            QStringLiteral("sourceIdxFilePath:") + missing + QStringLiteral(" does not exist.")},
        {"folder source", &EngineWordServices::convertStarDictIdxFile, path(""), path("sorted.idx"),
            QStringLiteral("sourceIdxFilePath:") + path("") + QStringLiteral(" is directory.")},
        {"no target", &EngineWordServices::convertStarDictIdxFile, path("dict.idx"), QString(),
            QStringLiteral("targetIdxFilePath: is nil or length 0")},
        {"target in no folder", &EngineWordServices::convertStarDictIdxFile, path("dict.idx"), path("none/sorted.idx"),
            QStringLiteral("error while converting idx file, errorCode:-2")},
        {"missing index", &EngineWordServices::openStarDictFileMappingWithIdxFile, missing, path("dict.dict"),
            QStringLiteral("idxFilePath:") + missing + QStringLiteral(" does not exist.")},
        {"no data file", &EngineWordServices::openStarDictFileMappingWithIdxFile, path("dict.idx"), QString(),
            QStringLiteral("dictFilePath: is nil or length 0")},
    };
    for (const auto& c : cases) {
        // A fresh error for each case keeps an earlier reason from satisfying a later check.
        ErrorPtr error;
        EXPECT_FALSE((services.*c.operation)(c.first, c.second, &error)) << c.label;
        EXPECT_EQ(reasonOf(error), c.reason) << c.label;
        // Stops here on a null error, since the next lines dereference it.
        ASSERT_TRUE(error) << c.label;
        EXPECT_EQ(error->domain(), QStringLiteral("CXOCRController"));
        EXPECT_EQ(error->code(), 2);
    }

    ErrorPtr error;
    // Both files exist and both paths are filled, so the argument checks pass and the mapping
    // itself fails: this index never went through the conversion.
    EXPECT_FALSE(services.openStarDictFileMappingWithIdxFile(path("dict.idx"), path("dict.dict"), &error))
        << "an unsorted index does not map";
    EXPECT_FALSE(error) << "a mapping that fails names no reason";
    // No mapping is open at this point, yet the reason names the phrase, so the phrase is checked
    // before the search.
    EXPECT_FALSE(services.dictionaryResultArrayFromStarDictWithSourcePhrase(QString(), &error));
    EXPECT_EQ(reasonOf(error), QStringLiteral("sourcePhrase: is nil or length 0"));
}

} // namespace
