/*
 * Checks the shared controller from outside: mode masks and language keys, word lookups, character
 * conversion, StarDict files and engine locking. Every test goes through one fixture, which resets
 * the engine state and points it at a fresh data folder. A test then writes the dictionary files
 * it needs there and compares what the controller returns, with the reason text on StarDict
 * failures. Controller and engine state outlive a single test, so setup and teardown both reset
 * the engine, and teardown also closes the file mapping. The last test puts a recording module
 * into the engine to see whether two threads are ever inside it together.
 */
#include "ocr/interface/CXOCRController.h"

#include "foundation/text/StringAdditions.h"
#include "ocr/core/LineRecognizerModule.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/words/StarDictIndex.h"
#include "tests/ocr/words/WordFixtures.h"

#include <gtest/gtest.h>

#include <QString>

#include <atomic>
#include <string>
#include <thread>

namespace {

// Language 5 with the 0x1000 bit that the landscape keys carry. The language table's own mask for
// an unknown key is the bare 5.
constexpr qint32 kEnglish = 0x1005;

class CXOCRControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset comes before the folder is set, so the setting is made on a fresh state and not on
        // what an earlier test left.
        ocrEngineState().reset();
        folder = wordfixtures::freshFolder("ocr-controller");
        // A failure here is fatal: gtest then skips the test body but still runs TearDown.
        ASSERT_EQ(OcrSetDataFolder(folder.c_str()), 1);
    }
    void TearDown() override
    {
        // Runs for tests that mapped nothing too. The mapping goes before remove_all so that the
        // files are no longer in use when the folder is deleted.
        controller.closeStarDictFileMapping();
        ocrEngineState().reset();
        wordfixtures::fs::remove_all(folder);
    }

    QString path(const std::string& name) const { return QString::fromStdString((folder / name).string()); }
    // A missing error gives a null string, so a comparison with an expected reason fails with a
    // message instead of dereferencing null.
    static QString reasonOf(const ErrorPtr& error) { return error ? error->localizedFailureReason() : QString(); }

    // A sorted index of "cat" (two entries that fold alike) and "dog" over a data file whose second
    // definition holds a zero byte.
    void mapAnimals()
    {
        // Each entry is word, offset and size: "cat" takes bytes 0 to 4 (felid), "Cat" 5 to 7
        // (big), "dog" 8 to 13 (can, zero, id), which uses up all 14 bytes of the data file.
        wordfixtures::writeBytes(
            folder / "dict.idx", wordfixtures::idxBytes({{"cat", 0, 5}, {"Cat", 5, 3}, {"dog", 8, 6}}));
        wordfixtures::writeBytes(
            folder / "dict.dict", {'f', 'e', 'l', 'i', 'd', 'b', 'i', 'g', 'c', 'a', 'n', 0, 'i', 'd'});
        ErrorPtr error;
        // Conversion must come first: opening takes the sorted index that it writes and refuses
        // the raw one.
        ASSERT_TRUE(controller.convertStarDictIdxFile(path("dict.idx"), path("sorted.idx"), &error));
        ASSERT_TRUE(controller.openStarDictFileMappingWithIdxFile(path("sorted.idx"), path("dict.dict"), &error));
        ASSERT_FALSE(error);
    }

    wordfixtures::fs::path folder;
    CXOCRController& controller = CXOCRController::sharedInstance();
};

TEST_F(CXOCRControllerTest, LanguageKeysGiveTheirModeMasks)
{
    // Fixes the display language, because the plain "English" case matches only while names are
    // shown in English.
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
        EXPECT_EQ(controller.modeMaskFromString(QString::fromLatin1(c.key)), c.mask) << c.key;
    // The language is set through a static call, so "en" would otherwise carry over into later
    // tests.
    StringAdditions::setUserDefinedLanguage(QString());
}

TEST_F(CXOCRControllerTest, ModeMasksGiveTheirKeys)
{
    // The low byte is the language, 0x1000 landscape, 0x2000 portrait and 0x10000 the form without
    // a fixed orientation; 0x20000 picks the Hong Kong or Hanja variant. So 0x31001 is 0x20000 +
    // 0x10000 + 0x1000 + 1, Hong Kong landscape, while 0x1019 and plain 25 differ only in
    // orientation and share a key.
    const struct {
        uint32_t mask;
        const char* key; // none: no key
    } cases[] = {
        {0x1019, "MLS_Greek"},
        {25, "MLS_Greek"},
        {0x101E, "MLS_Vietnamese"},
        {0x1021, "MLS_Hindi"},
        {0x31001, "MLS_ChineseHongKong(Landscape)"},
        {0x32001, "MLS_ChineseHongKong(Portrait)"},
        {0x30001, "MLS_ChineseHongKong"},
        {0x2001, "MLS_ChineseTraditional(Portrait)"},
        {0x1002, "MLS_ChineseSimplified(Landscape)"},
        {0x3003, "MLS_Japanese(Landscape)"}, // both orientations: the horizontal one wins
        {0x10003, "MLS_Japanese"},
        {0x1004, "MLS_Korean"},
        {0x21004, "MLS_Korean+Hanja"},
        {0, nullptr},
        {26, nullptr},
        {29, nullptr},
        {34, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CXOCRController::stringFromModeMask(c.mask), c.key ? QString::fromLatin1(c.key) : QString())
            << std::hex << c.mask;
}

TEST_F(CXOCRControllerTest, TheLanguageTableOffersThirtySevenLanguages)
{
    const QStringList& keys = CXOCRController::arrayOfAvailableOCRLanguages();
    ASSERT_EQ(keys.size(), 37);
    EXPECT_EQ(keys.front(), QStringLiteral("MLS_Arabic"));
    EXPECT_EQ(keys[1], QStringLiteral("MLS_ChineseSimplified")) << "a key comes before its longer forms";
    EXPECT_EQ(keys.back(), QStringLiteral("MLS_Vietnamese"));
    // These two keys convert to and from masks in the tests above, yet the list of languages on
    // offer leaves them out.
    EXPECT_FALSE(keys.contains(QStringLiteral("MLS_ChineseHongKong")));
    EXPECT_FALSE(keys.contains(QStringLiteral("MLS_Korean+Hanja")));
    EXPECT_EQ(controller.dictionaryOfAvailableOCRLanguages().keys(), keys);

    // This lookup differs from modeMaskFromString: Greek gives 25 here and 0x1019 there, and an
    // unknown key falls back to 5 here but gives 0 there.
    EXPECT_EQ(CXOCRController::modeMaskFromLanguageID(QStringLiteral("MLS_Japanese")), 0x10003u);
    EXPECT_EQ(CXOCRController::modeMaskFromLanguageID(QStringLiteral("MLS_ChineseTraditional(Portrait)")), 0x2001u);
    EXPECT_EQ(CXOCRController::modeMaskFromLanguageID(QStringLiteral("MLS_Greek")), 25u) << "no orientation bit";
    EXPECT_EQ(CXOCRController::modeMaskFromLanguageID(QStringLiteral("MLS_Korean")), 4u);
    EXPECT_EQ(CXOCRController::modeMaskFromLanguageID(QStringLiteral("MLS_ChineseHongKong")), 5u)
        << "a key the table lacks reads as English";
}

TEST_F(CXOCRControllerTest, BaseFormsComeFromTheLanguageData)
{
    EXPECT_FALSE(controller.prototypeWordFromString(QStringLiteral("stopped"), kEnglish)) << "no word list yet";
    // The list appears after a failed lookup with no engine reset between, so that failure must
    // not keep the next call from finding it.
    wordfixtures::buildDictionary(folder, "dict_eng.dat", "english", {"stop\t5"});
    EXPECT_EQ(controller.prototypeWordFromString(QStringLiteral("stopped"), kEnglish), QStringLiteral("stop"));
    EXPECT_FALSE(controller.prototypeWordFromString(QStringLiteral("walked"), kEnglish));
}

TEST_F(CXOCRControllerTest, PredictionsComeShortestFirstUpToTheCount)
{
    EXPECT_FALSE(controller.prefixStringWithString(QStringLiteral("sto"), kEnglish, 10)) << "no word list yet";
    wordfixtures::buildDictionary(folder, "dict_eng.dat", "english", {"stop", "stone", "stopper", "walk"});
    // Lengths 4, 5 and 7. Alphabetical order would put "stone" before "stop", so this order tells
    // the two apart.
    const QStringList all {QStringLiteral("stop"), QStringLiteral("stone"), QStringLiteral("stopper")};
    const struct {
        qint64 count;
        QStringList expected;
    } cases[] = {
        {10, all},
        {2, all.mid(0, 2)},
        {65537, all}, // a count beyond 16 bits asks for the most, not for 1
        {0, {}},
        {-3, {}},
    };
    // The result is optional and an empty optional never equals a list, so counts of 0 and -3 must
    // give a present, empty list, unlike the missing word list above.
    for (const auto& c : cases)
        EXPECT_EQ(controller.prefixStringWithString(QStringLiteral("sto"), kEnglish, c.count), c.expected) << c.count;
    EXPECT_EQ(controller.prefixStringWithString(QStringLiteral("xyz"), kEnglish, 10), QStringList())
        << "a prefix without predictions gives an empty list";
}

TEST_F(CXOCRControllerTest, CharacterCodesBecomeTheirText)
{
    EXPECT_EQ(controller.stringConvertedToSurrogateFromWord(0xE000), QString::fromUtf16(u"\U00020547"))
        << "a private-use code of the table becomes its supplementary character";
    EXPECT_EQ(controller.stringConvertedToSurrogateFromWord(u'A'), QStringLiteral("A"));
    EXPECT_EQ(controller.stringConvertedToSurrogateFromWord(0xE001), QString(QChar(0xE001))) << "not in the table";
    // Zero must give an empty string, not a string of one zero character, which would compare
    // unequal.
    EXPECT_EQ(controller.stringConvertedToSurrogateFromWord(0), QString());

    const QString version = controller.versionNumber();
    EXPECT_TRUE(version.startsWith(QStringLiteral("OcrEngine Version : "))) << version.toStdString();
    // The prefix alone is 20 characters, so something must follow it.
    EXPECT_GT(version.size(), 20);
    EXPECT_FALSE(version.contains(QChar(0)));
}

TEST_F(CXOCRControllerTest, AMappedIndexAnswersOneOrAllDefinitions)
{
    mapAnimals();
    ErrorPtr error;
    EXPECT_EQ(controller.dictionaryResultArrayFromStarDictWithSourcePhrase(QStringLiteral("Cat"), &error),
        (QStringList {QStringLiteral("big"), QStringLiteral("felid")}))
        << "the entry in the phrase's own case first";
    EXPECT_EQ(controller.dictionaryResultFromStarDictWithSourcePhrase(QStringLiteral("cat"), &error),
        QStringLiteral("felid"));
    // All six bytes come back, so the text is taken by the entry's size and does not stop at the
    // zero.
    EXPECT_EQ(controller.dictionaryResultFromStarDictWithSourcePhrase(QStringLiteral("dog"), &error),
        QStringLiteral("can\nid"))
        << "a zero byte becomes a line feed";
    EXPECT_FALSE(error);

    EXPECT_FALSE(controller.dictionaryResultFromStarDictWithSourcePhrase(QStringLiteral("cow"), &error));
    EXPECT_EQ(reasonOf(error), QStringLiteral("error while searching StarDict, errorCode:-1"));
    controller.closeStarDictFileMapping();
    // Cleared so that the reason checked next can only come from the call after closing, not from
    // the "cow" lookup.
    error.reset();
    EXPECT_FALSE(controller.dictionaryResultArrayFromStarDictWithSourcePhrase(QStringLiteral("cat"), &error));
    EXPECT_EQ(reasonOf(error), QStringLiteral("error while searching StarDict"));
}

TEST_F(CXOCRControllerTest, FilesAndPhrasesAreCheckedBeforeTheEngineSeesThem)
{
    // The raw index holds a single entry, which cannot be out of order, yet opening it is refused
    // below: being sorted means having been through the conversion.
    wordfixtures::writeBytes(folder / "dict.idx", wordfixtures::idxBytes({{"cat", 0, 5}}));
    wordfixtures::writeBytes(folder / "dict.dict", {'f', 'e', 'l', 'i', 'd'});
    const QString missing = path("missing.idx");
    const struct {
        const char* label;
        // Both operations share this signature, so one loop can drive them through a member
        // pointer.
        bool (CXOCRController::*operation)(const QString&, const QString&, ErrorPtr*);
        QString first;
        QString second;
        QString reason;
    } cases[] = {
        {"no source", &CXOCRController::convertStarDictIdxFile, QString(), path("sorted.idx"),
            QStringLiteral("sourceIdxFilePath: is nil or length 0")},
        {"missing source", &CXOCRController::convertStarDictIdxFile, missing, path("sorted.idx"),
            QStringLiteral("sourceIdxFilePath:") + missing + QStringLiteral(" does not exist.")},
        {"folder source", &CXOCRController::convertStarDictIdxFile, path(""), path("sorted.idx"),
            QStringLiteral("sourceIdxFilePath:") + path("") + QStringLiteral(" is directory.")},
        {"no target", &CXOCRController::convertStarDictIdxFile, path("dict.idx"), QString(),
            QStringLiteral("targetIdxFilePath: is nil or length 0")},
        {"target in no folder", &CXOCRController::convertStarDictIdxFile, path("dict.idx"), path("none/sorted.idx"),
            QStringLiteral("error while converting idx file, errorCode:-2")},
        {"missing index", &CXOCRController::openStarDictFileMappingWithIdxFile, missing, path("dict.dict"),
            QStringLiteral("idxFilePath:") + missing + QStringLiteral(" does not exist.")},
        {"no data file", &CXOCRController::openStarDictFileMappingWithIdxFile, path("dict.idx"), QString(),
            QStringLiteral("dictFilePath: is nil or length 0")},
        {"unsorted index", &CXOCRController::openStarDictFileMappingWithIdxFile, path("dict.idx"), path("dict.dict"),
            QStringLiteral("idxFilePath:") + path("dict.idx")
                + QStringLiteral(" is not a sorted index or dictFilePath:") + path("dict.dict")
                + QStringLiteral(" cannot be mapped.")},
    };
    for (const auto& c : cases) {
        ErrorPtr error;
        EXPECT_FALSE((controller.*c.operation)(c.first, c.second, &error)) << c.label;
        EXPECT_EQ(reasonOf(error), c.reason) << c.label;
        // Fatal, because the next two checks dereference the error.
        ASSERT_TRUE(error) << c.label;
        EXPECT_EQ(error->domain(), QStringLiteral("CXOCRController"));
        // The code is 2 for every case, so only the reason text tells the failures apart.
        EXPECT_EQ(error->code(), 2);
    }
    EXPECT_FALSE(starDictIndexIsOpen()) << "a failed mapping leaves nothing mapped";

    // The unary plus turns each lambda into a plain function pointer; without it the two would
    // have different types and could not share one list.
    for (const auto lookUp : {+[](CXOCRController&c, ErrorPtr*e) {
                                  return c.dictionaryResultArrayFromStarDictWithSourcePhrase(QString(), e).has_value();
                              },
             +[](CXOCRController&c, ErrorPtr*e) {
                 return c.dictionaryResultFromStarDictWithSourcePhrase(QString(), e).has_value();
             }}) {
        ErrorPtr error;
        EXPECT_FALSE(lookUp(controller, &error));
        // Nothing is mapped at this point, so this reason shows that the phrase is checked before
        // the mapping.
        EXPECT_EQ(reasonOf(error), QStringLiteral("sourcePhrase: is nil or length 0"));
    }
}

// An English recogniser that counts how many callers are inside it at once. Each base form loads
// the language data (init) and releases it, so callers of the controller pass through here.
class OverlapRecorder : public LineRecognizerModule {
public:
    int init(uint16_t) override
    {
        pass();
        return 1;
    }
    void release() override { pass(); }
    int recognizeLine(LineResultBlock&, uint8_t, uint16_t, BitmapPTR) override { return 0; }

    std::atomic<int> inside {0};
    std::atomic<int> most {0};
    std::atomic<int> passes {0};

private:
    void pass()
    {
        // Takes the value from the increment itself, so two overlapping callers get 1 and 2; a
        // separate read could show both the same number.
        const int now = ++inside;
        // Raises the maximum without a lock. A failed exchange reloads seen, so the loop ends once
        // this thread's value is stored or another has stored one at least as high.
        for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) { }
        // Stays a while, so that a second caller without the lock would arrive while it is here.
        for (int i = 0; i < 100; ++i)
            std::this_thread::yield();
        --inside;
        ++passes;
    }
};

TEST_F(CXOCRControllerTest, TwoThreadsNeverRunTheEngineAtOnce)
{
    wordfixtures::buildDictionary(folder, "dict_eng.dat", "english", {"stop\t5"});
    OverlapRecorder recorder;
    // The engine is given the address of a local, so the recorder must outlive both threads; the
    // joins below see to that.
    ocrEngineState().values.lineModules[static_cast<size_t>(EngineRecognizer::English)] = &recorder;
    constexpr int kCalls = 200;
    std::atomic<int> ready {0};
    std::atomic<int> wrong {0};
    const auto caller = [&] {
        ++ready;
        // Holds each thread until both have started, or the first could finish its calls before
        // the second begins.
        while (ready.load() < 2)
            std::this_thread::yield();
        for (int i = 0; i < kCalls; ++i)
            if (controller.prototypeWordFromString(QStringLiteral("stopped"), kEnglish) != QStringLiteral("stop"))
                ++wrong;
    };
    std::thread first(caller);
    std::thread second(caller);
    first.join();
    second.join();
    // Two threads, two passes per call (init and release) and 200 calls make 800.
    EXPECT_EQ(recorder.passes.load(), 2 * 2 * kCalls) << "every call loads and releases the language";
    // Exactly 1 means the recorder was entered and never by two callers together; 0 would mean it
    // was never reached.
    EXPECT_EQ(recorder.most.load(), 1);
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
