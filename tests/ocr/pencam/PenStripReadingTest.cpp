// Drawn strips of the alphabetic scripts through the whole pen-camera kernel and the engine's layout-text entry
// point, as the pen-camera entry points run them: the kept line's reading against the pen's text,
// character by character (a look-alike is an error), spaces left out.

#include "ocr/assembly/EngineAssembly.h"
#include "ocr/core/CodePages.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/entry/LayoutTextRecognition.h"
#include "ocr/pencam/CGlimmetProcess.h"
#include "tests/support/EditDistance.h"
#include "tests/support/SkipUnlessInstalled.h"
#include "tools/pen_strip/PenStrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kStrips = 40;

std::u32string withoutSpaces(std::u32string text)
{
    text.erase(std::remove(text.begin(), text.end(), U' '), text.end());
    return text;
}

// The first candidates of the result list, as Unicode.
std::u32string readText(const GlimmetResult& result, uint16_t language)
{
    std::u32string text;
    const uint16_t* v = result.values.get();
    // Each record is five values followed by its candidates, with their count in the fifth: a
    // record with 3 candidates fills 8 values, so the next one starts at at + 8. The list ends at
    // 0xFFFF, and the bound on at + 5 keeps v[at + 4] and v[at + 5] inside the buffer if that mark
    // is absent.
    for (int32_t at = 0; at + 5 < GlimmetResult::kValues && v[at] != 0xFFFF;) {
        const int32_t count = v[at + 4];
        // With a count of 0 the value at at + 5 already belongs to the next record, so such a
        // record adds no character.
        if (count > 0)
            text.push_back(CodePageToUnicode(v[at + 5], language, 0));
        at += 5 + count;
    }
    return withoutSpaces(text);
}

struct ReadingFloor {
    StripScript script;
    uint32_t accuracy; // least character accuracy in percent over the strips
};

class PenStripReadingTest : public ::testing::TestWithParam<ReadingFloor> {
protected:
    void SetUp() override
    {
        // The state is emptied before the stages go in, so that nothing from an earlier test is
        // carried over.
        ocrEngineState().reset();
        InstallOcrEngineStages(ocrEngineState());
        ASSERT_EQ(OcrSetDataFolder(LORIMEL_RESOURCES_DIR), 1);
    }
    void TearDown() override { ocrEngineState().reset(); }
};

TEST_P(PenStripReadingTest, ReadsThePensLineOfDrawnStrips)
{
    const StripScript script = GetParam().script;
    SKIP_UNLESS_INSTALLED(!stripFontPath(script).empty(), std::string("the font of ") + stripScriptName(script));
    const uint16_t language = stripLanguageCode(script);
    size_t characters = 0, errors = 0;
    uint32_t read = 0;
    for (uint32_t seed = 1; seed <= kStrips; ++seed) {
        PenStrip strip;
        BitmapPTR picture {};
        ASSERT_TRUE(drawPenStrip(script, seed, strip));
        ASSERT_TRUE(strip.toBitmap(picture));
        GlimmetOptions options {};
        // The option word holds the language code plus one in its high byte: code 16 becomes 17 <<
        // 8 = 0x1100.
        options.optionWord = static_cast<uint16_t>((language + 1) << 8);
        options.inputKind = GlimmetOrientation::Horizontal;
        // The kernel gets the address of this copy of the pointer, so picture.header is unchanged
        // for the release below.
        BitmapInfoHeader* packed = picture.header;
        GlimmetResult result;
        const int code = RunGlimmetProcess(&packed, options, 1, result, OcrRecognizeLayoutText);
        const std::u32string expected = withoutSpaces(strip.penText);
        // Codes 1 to 36 count as a reading; after another code the text is empty, and the whole
        // expected text of the strip becomes errors.
        const std::u32string got = code >= 1 && code <= 36 ? readText(result, language) : std::u32string();
        read += code >= 1 && code <= 36 ? 1 : 0;
        characters += expected.size();
        // A strip costs at most its own length: 25 edits against 10 expected characters count as
        // 10. This keeps errors from exceeding characters, whose unsigned difference below would
        // otherwise wrap.
        errors += std::min(editDistance(expected, got), expected.size());
        releaseBitmapBlock(picture);
    }
    // Without expected characters the accuracy is 0, which misses the floor instead of dividing by
    // zero.
    const double accuracy = characters > 0 ? 100.0 * static_cast<double>(characters - errors) / characters : 0.0;
    std::printf("%s: %u of %u strips read, character accuracy %.1f %% (%zu characters, %zu errors)\n",
        stripScriptName(script), read, kStrips, accuracy, characters, errors);
    EXPECT_GE(accuracy, GetParam().accuracy);
}

std::string scriptName(const ::testing::TestParamInfo<ReadingFloor>& param)
{
    return stripScriptName(param.param.script);
}

INSTANTIATE_TEST_SUITE_P(FirstFrame, PenStripReadingTest,
    ::testing::Values(ReadingFloor {StripScript::Turkish, 83}, ReadingFloor {StripScript::Polish, 84}), scriptName);
INSTANTIATE_TEST_SUITE_P(SecondFrame, PenStripReadingTest,
    ::testing::Values(ReadingFloor {StripScript::Latin, 86}, ReadingFloor {StripScript::Arabic, 89},
        ReadingFloor {StripScript::Hindi, 47}, ReadingFloor {StripScript::Thai, 48}),
    scriptName);

} // namespace
