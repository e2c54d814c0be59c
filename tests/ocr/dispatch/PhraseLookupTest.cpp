/*
 * Checks phrase lookup and two small helpers against known bytes. The fixture resets the shared
 * engine state, points it at a folder of its own and writes the phrase file there, so lookups
 * answer from what the test built. The script and byte-string tests need no file.
 */
#include "ocr/dispatch/PhraseLookup.h"

#include "ocr/core/OcrEngineState.h"
#include "ocr/words/PhraseData.h"
#include "tests/ocr/dispatch/PhraseFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using phrasefiles::phraseFile;
using phrasefiles::putBigEndian32;

class PhraseLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ocrEngineState().reset();
        folder = fs::temp_directory_path() / ("phrase-lookup-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        ASSERT_EQ(OcrSetDataFolder(folder.c_str()), 1);
    }
    void TearDown() override
    {
        ocrEngineState().reset();
        fs::remove_all(folder);
    }

    int load(const std::vector<uint8_t>& bytes)
    {
        std::ofstream(folder / "phjis30.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Releasing first makes the load take the file just written; the temporary stream has
        // closed by then, so its bytes are out.
        ReleasePhraseData();
        return LoadPhraseData(3);
    }

    fs::path folder;
};

TEST_F(PhraseLookupTest, PhrasesAreFoundByTheirWholeText)
{
    // The 127 units after the first take 254 bytes, the largest even count the one length byte of
    // a record can state.
    const std::u16string longest = u"日" + std::u16string(127, u'本');
    ASSERT_EQ(load(phraseFile({u"日本", u"日本語", u"あ", longest})), 1);
    EXPECT_EQ(IsPhraseInData(u"日本"), 1);
    EXPECT_EQ(IsPhraseInData(u"日本語"), 1);
    EXPECT_EQ(IsPhraseInData(u"日本人"), 0);
    EXPECT_EQ(IsPhraseInData(u"日"), 1); // one unit of the CJK ranges is a phrase without looking
    EXPECT_EQ(IsPhraseInData(u"a"), 0);
    EXPECT_EQ(IsPhraseInData(u"本日"), 0);
    EXPECT_EQ(IsPhraseInData(u""), 0);
    EXPECT_EQ(IsPhraseInData(nullptr), 0);
    EXPECT_EQ(IsPhraseInData(longest.c_str()), 1);
    const std::u16string tooLong = longest + u"本"; // longer than any record can hold
    EXPECT_EQ(IsPhraseInData(tooLong.c_str()), 0);
}

TEST_F(PhraseLookupTest, OffsetsPastTheRecordsRefuseTheFile)
{
    std::vector<uint8_t> bytes = phraseFile({u"日本"});
    // Offsets count from the end of the offset table, so the file's whole size, 4 + 4 x 32265 + 3
    // = 129067, lies far past the records.
    putBigEndian32(bytes, 4 + 4 * 500, static_cast<uint32_t>(bytes.size())); // beyond the 3 record bytes
    EXPECT_EQ(load(bytes), 0);
    EXPECT_FALSE(ocrEngineState().file(EngineDataFile::PhraseData).mapped());
    EXPECT_EQ(IsPhraseInData(u"日本"), 0);
}

TEST(PhraseScriptsTest, TheScriptsOfThePhraseModel)
{
    // Most values sit on the edge of a range: U+3005 is inside and U+3004 outside, U+0E5B inside
    // and U+0E5C outside.
    for (const char16_t inside : {u'\u3005', u'\u30FA', u'\u0E5B', u'\uD7AE', u'\u4E00', u'\uE000', u'\u0E01'})
        EXPECT_EQ(IsOutsidePhraseScripts(inside), 0) << int(inside);
    for (const char16_t outside : {u'\u3004', u'\u30FB', u'\u0E00', u'\u0E5C', u'\uD7AF', u'a', u'\uF7EF'})
        EXPECT_EQ(IsOutsidePhraseScripts(outside), 1) << int(outside);
}

TEST(PhraseScriptsTest, ByteStringsCompareUnsigned)
{
    // The second byte decides: 200 is above 20 unsigned, but as a signed byte it would be -56 and
    // turn the answer round.
    const uint8_t a[] = {1, 200, 3};
    const uint8_t b[] = {1, 20, 4};
    EXPECT_EQ(CompareByteStrings(a, b, 3), 1);
    EXPECT_EQ(CompareByteStrings(b, a, 3), -1);
    EXPECT_EQ(CompareByteStrings(a, b, 1), 0);
}

} // namespace
