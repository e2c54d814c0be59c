// The Japanese classifier on the recognition data the build lays among the resources, reading
// characters drawn in the faces held out of its training: strict accuracy per face, size and group,
// the distance scale the recogniser's thresholds expect, and the load and release of the data.

#include "ocr/cjk/common/CjkRecognitionData.h"
#include "ocr/cjk/japanese/JapaneseClasses.h"
#include "ocr/cjk/japanese/JapaneseClassifier.h"
#include "ocr/cjk/japanese/JapaneseRecognizer.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/dispatch/LanguageData.h"
#include "tests/ocr/cjk/chinese/HeldOutReadings.h"
#include "tests/support/SkipUnlessInstalled.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

using namespace drawncells;

const std::filesystem::path kResources = LORIMEL_RESOURCES_DIR;
constexpr int kSizes[] = {20, 32, 48};
constexpr int kFloorSize = 32;
// Applies to all groups of a face taken together, and only at kFloorSize; figures for the other
// sizes are just printed.
constexpr double kFloor = 0.90;
constexpr uint16_t kClassWord = 0xD0; // kana and kanji, letters, digits
constexpr uint16_t kRejectForScale = 2000;

constexpr HeldOutFace kFaces[] = {
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "Noto Sans CJK JP", 0},
    {"/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", "Noto Serif CJK JP", 0},
};

// Groups is the count and sizes the arrays, so it has to stay last. kGroupNames follows the same
// order.
enum Group { Kana, Latin, Level1, Level2, Groups };
constexpr const char* kGroupNames[] = {"kana", "letters, digits and signs", "level-1 kanji", "level-2 kanji"};

struct Drawn {
    uint16_t code;
    char32_t character;
    Group group;
};

// Each kana, letter, digit and sign a plain cell admits, every 5th level-1 and every 20th level-2
// kanji, with their characters through the Shift-JIS code table.
std::vector<Drawn> testCharacters(const CjkCodeTable& table)
{
    // The class ranges are half open, each ending where the next begins, so their order in
    // JapaneseClass matters here.
    std::vector<Drawn> out;
    for (uint32_t cls = JapaneseClass::Kana; cls < JapaneseClass::Level1; ++cls)
        out.push_back({JapaneseClassCode(cls), table.toUnicode(JapaneseClassCode(cls), 3, 0), Kana});
    for (uint32_t cls = JapaneseClass::Level1; cls < JapaneseClass::Level2; cls += 5)
        out.push_back({JapaneseClassCode(cls), table.toUnicode(JapaneseClassCode(cls), 3, 0), Level1});
    for (uint32_t cls = JapaneseClass::Level2; cls < JapaneseClass::Extra; cls += 20)
        out.push_back({JapaneseClassCode(cls), table.toUnicode(JapaneseClassCode(cls), 3, 0), Level2});
    // These are ASCII, where the code and the character have the same value, so the code table is
    // not asked.
    for (char c : std::string_view("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ~@#$%&*+,>.?/"))
        out.push_back({static_cast<uint16_t>(c), static_cast<char32_t>(c), Latin});
    return out;
}

// A size's counters start at zero, because the map value-initialises them when the size is first
// looked up.
struct FaceFigures {
    std::map<int, std::array<std::pair<size_t, size_t>, Groups>> read; // size, group: correct, drawn
    std::vector<uint16_t> correctDistances; // at the floor size
};

// Serves as the reading callback for the drawn characters and also reads the plain bar in the load
// test, which expects 0 together with a filled list.
int classify(const Cell& cell, int size, CandidateList& list)
{
    CjkCellImage image = cellImageOf(cell, kClassWord, size);
    image.level2 = 1;
    return ClassifyJapaneseChar(image, list, nullptr);
}

// The faces are drawn and read once, on the first call, and both accuracy tests share the result.
// They call this only after the check for installed fonts, since the first call already needs
// them. Entry i belongs to kFaces[i].
const std::vector<FaceFigures>& figures()
{
    static const std::vector<FaceFigures> all = readEachFace<FaceFigures>(
        kFaces, kResources.c_str(), [](const HeldOutFace&) { return 3; },
        [](FontFace& face, const CjkCodeTable& table, const HeldOutFace&, FaceFigures& f) {
            const std::vector<Drawn> characters = testCharacters(table);
            for (int size : kSizes) {
                auto& counts = f.read[size];
                // The lambda returns a reference so that the helper counts in f.read itself; a
                // copy would lose the counts. Distances are collected at size 32 alone, the other
                // sizes pass null.
                readDrawnCharacters(
                    face, characters, size, classify, [&counts](const Drawn& c) -> auto& { return counts[c.group]; },
                    size == kFloorSize ? &f.correctDistances : nullptr);
            }
        },
        ReleaseJapaneseEngine);
    return all;
}

TEST(JapaneseAccuracy, HeldOutFacesReadStrictlyAtTheFloor)
{
    SKIP_OR_FAIL_UNDER_CI(installed(kFaces), "fonts-noto-cjk is not installed");
    for (size_t i = 0; i < std::size(kFaces); ++i) {
        for (const auto& [size, groups] : figures()[i].read) {
            size_t correct = 0;
            size_t drawn = 0;
            for (size_t g = 0; g < Groups; ++g) {
                correct += groups[g].first;
                drawn += groups[g].second;
                std::printf("%s %d px %s: %zu of %zu\n", kFaces[i].family, size, kGroupNames[g], groups[g].first,
                    groups[g].second);
            }
            // If nothing was drawn the share is 0, which fails the floor instead of dividing by
            // zero.
            const double share = drawn > 0 ? static_cast<double>(correct) / static_cast<double>(drawn) : 0.0;
            std::printf("%s %d px: %zu of %zu (%.1f %%)\n", kFaces[i].family, size, correct, drawn, 100.0 * share);
            if (size == kFloorSize) {
                // A high share of a handful of characters would prove little, so the number drawn
                // has a floor as well.
                EXPECT_GE(drawn, 900u) << kFaces[i].family;
                EXPECT_GE(share, kFloor) << kFaces[i].family;
            }
        }
    }
}

// Uses the distances of correct readings only, gathered at the floor size, and compares their
// scale with the reject limit of 2000.
TEST(JapaneseAccuracy, CorrectReadingsLieWhereTheThresholdsExpect)
{
    SKIP_OR_FAIL_UNDER_CI(installed(kFaces), "fonts-noto-cjk is not installed");
    for (size_t i = 0; i < std::size(kFaces); ++i)
        expectDistanceScale(figures()[i].correctDistances, kFaces[i].family, kFloorSize, kRejectForScale);
}

TEST(JapaneseRecognitionData, TheFilePassesTheReader)
{
    const CjkDataLayout& layout = JapaneseDataLayout();
    // A file that cannot be opened yields no bytes, so the size checks below fail and the reader's
    // refusal ends the test.
    std::ifstream in(kResources / layout.fileName, std::ios::binary);
    const std::vector<uint8_t> bytes {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The fixed number and the computed size are checked separately: the first notices a changed
    // layout, the second a file that no longer fits it.
    EXPECT_EQ(bytes.size(), 891468u);
    EXPECT_EQ(bytes.size(), CjkDataFileSize(layout));
    const std::optional<CjkRecognitionData> data
        = ReadCjkRecognitionData(ByteReader(bytes.data(), bytes.size()), layout);
    ASSERT_TRUE(data);
    // The unassigned private codes own no prototype; every other class owns at least one.
    for (uint32_t cls = 0; cls < layout.classCount; ++cls) {
        // Exactly five codes may be empty: 0x8840 and 0x8842 to 0x8845. 0x8841, between them, must
        // own a prototype. Equal starts mean an empty class, and comparing that with the flag
        // checks both directions at once.
        const uint16_t natural = naturalCode(JapaneseClassCode(cls));
        const bool empty = natural == 0x8840 || (natural >= 0x8842 && natural <= 0x8845);
        EXPECT_EQ(data->classStarts[cls] == data->classStarts[cls + 1], empty) << cls;
    }
}

// Loading the language leaves the classifier data unmapped; the first character read maps it, and
// unloading must unmap it and drop the phrase data. The engine state is shared by the whole
// process, so it is reset before and after.
TEST(JapaneseRecognitionData, LoadFromTheResourcesMapsOnFirstUseAndUnloadUnmaps)
{
    ocrEngineState().reset();
    ASSERT_EQ(OcrSetDataFolder(kResources.c_str()), 1);
    // The engine has to be in its slot before the language is loaded, as the test fills the slot
    // itself after the reset.
    ocrEngineState().values.cjkRecognizers[static_cast<size_t>(EngineRecognizer::Japanese)] = &JapaneseEngine();
    ASSERT_EQ(OcrLoadLanguageData(OcrJapanese), 1);
    EXPECT_FALSE(JapaneseClassifierDataMapped());
    // The 36 bytes are 12 times 3, all set, so the cell is one solid bar.
    const Cell bar {12, 3, std::vector<uint8_t>(36, 1)};
    CandidateList list {};
    EXPECT_EQ(classify(bar, 32, list), 0);
    EXPECT_GT(list.count, 0);
    EXPECT_TRUE(JapaneseClassifierDataMapped());
    EXPECT_EQ(OcrUnloadLanguageData(), 1);
    EXPECT_FALSE(JapaneseClassifierDataMapped());
    EXPECT_FALSE(JapaneseEngine().phraseData().loaded());
    ocrEngineState().reset();
}

} // namespace
