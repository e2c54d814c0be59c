// The pen-camera entry points over a stand-in kernel: what they hand the process, how its answers
// and results come back (records within the caller's capacity, the upright picture only into rows
// that hold it, error codes unchanged), the BMP form's checks of its file, and the list forms.

#include "ocr/core/ModeOptions.h"
#include "ocr/entry/glimmet/GlimmetListEntries.h"
#include "ocr/entry/glimmet/GlimmetResults.h"
#include "ocr/entry/glimmet/SinglePhraseEntries.h"
#include "tests/ocr/entry/glimmet/FakeGlimmetKernel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr OcrModeMask kEnglish = 5;
constexpr OcrModeMask kChineseBig5 = 1;

// A white 32-bit picture with tightly packed rows, 4 bytes a pixel. The pixels handed out refer to
// its rows, so the Picture has to outlive the call that uses them.
struct Picture {
    int32_t width;
    int32_t height;
    std::vector<uint8_t> rows;

    Picture(int32_t w, int32_t h)
        : width(w)
        , height(h)
        , rows(static_cast<size_t>(w) * 4 * static_cast<size_t>(h), 0xFF)
    {
    }
    GlimmetPixels pixels() const { return {width, height, 32, rows}; }
};

// A BMP file of a 32-bit picture; a negative height writes it top-down.
std::vector<uint8_t> bmpFile(int32_t width, int32_t height)
{
    const uint32_t rowBytes = static_cast<uint32_t>(width) * 4 * static_cast<uint32_t>(std::abs(height));
    // The 14-byte file header and the 40-byte info header make 54, which is also the pixel offset
    // written at 10.
    std::vector<uint8_t> file(54 + rowBytes, 0);
    auto put32 = [&file](size_t at, uint32_t value) { std::memcpy(&file[at], &value, 4); };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    file[26] = 1;
    file[28] = 32;
    // Bytes that differ from row to row make a flip or any other change to the caller's file show
    // up when it is compared with a copy.
    for (size_t i = 54; i < file.size(); ++i)
        file[i] = static_cast<uint8_t>(i);
    return file;
}

class SinglePhraseEntry : public testing::Test {
protected:
    // Being a member, the fake is installed before each test body runs and taken out again when
    // the fixture is destroyed.
    FakeGlimmetKernel kernel;
};

// Answer 2 is a quarter turn, and the entry returns that answer, not a count of characters. A box
// turns to left = 199 - bottom, top = left, right = 199 - top, bottom = right, so {10, 20, 30, 60}
// becomes {139, 10, 179, 30}. Each record is five values with the code first, and a code of 0 ends
// the list.
TEST_F(SinglePhraseEntry, RecordsFollowTheTurnAndFitTheCapacity)
{
    kernel.answer = 2;
    kernel.flat = {10, 20, 30, 60, 1, 'K', 40, 20, 50, 60, 1, 'L', kFlatResultEnd};
    const Picture picture(100, 200);
    std::vector<uint16_t> output(64, 0xEEEE);
    EXPECT_EQ(OcrRecognizeSinglePhrase(picture.pixels(), kEnglish, 1032, 0, output, nullptr), 2);
    EXPECT_EQ(kernel.runs, 1);
    EXPECT_EQ(kernel.processFlag, 0);
    EXPECT_EQ(kernel.options.optionWord & 0xFF00, 0x0600);
    EXPECT_EQ(kernel.options.inputKind, GlimmetOrientation::Horizontal);
    // The picture turned by 90 degrees is 200 wide.
    EXPECT_EQ((std::vector<uint16_t>(output.begin(), output.begin() + 11)),
        (std::vector<uint16_t> {'K', 199 - 60, 10, 199 - 20, 30, 'L', 199 - 60, 40, 199 - 20, 50, 0}));

    // Room for 11 values: one record and the closing code.
    std::vector<uint16_t> small(11, 0xEEEE);
    // Eleven values hold two whole records of five, and the second goes to the end mark, so L is
    // dropped. Only the code of that end record is written, which leaves index 6 as it was, and
    // the answer is still 2.
    EXPECT_EQ(OcrRecognizeSinglePhrase(picture.pixels(), kEnglish, 1032, 0, small, nullptr), 2);
    EXPECT_EQ(small[0], 'K');
    EXPECT_EQ(small[5], 0);
    EXPECT_EQ(small[6], 0xEEEE);
}

// The quarter turn makes the 8 by 4 picture 4 wide and 8 high, so its rows need 4 * 4 * 8 = 128
// bytes. With 127 the call still succeeds and reports the size, but copies no row, so a caller has
// to look at rowsWritten before using them.
TEST_F(SinglePhraseEntry, TheUprightPictureGoesOnlyIntoRowsThatHoldIt)
{
    kernel.answer = 2;
    const Picture picture(8, 4);
    std::vector<uint16_t> output(16);
    std::vector<uint8_t> rows(4 * 4 * 8, 0);
    UprightPicture upright;
    upright.rows = rows;
    EXPECT_EQ(OcrRecognizeSinglePhrase(picture.pixels(), kEnglish, 1031, 0, output, &upright), 2);
    EXPECT_EQ(upright.size[0], 4);
    EXPECT_EQ(upright.size[1], 8);
    EXPECT_TRUE(upright.rowsWritten);
    EXPECT_EQ(rows[0], 0xFF);

    std::vector<uint8_t> tooFew(4 * 4 * 8 - 1, 0);
    UprightPicture cramped;
    cramped.rows = tooFew;
    EXPECT_EQ(OcrRecognizeSinglePhrase(picture.pixels(), kEnglish, 1031, 0, output, &cramped), 2);
    EXPECT_FALSE(cramped.rowsWritten);
    EXPECT_EQ(cramped.size[0], 4);
    EXPECT_EQ(tooFew[0], 0);
}

// Empty or zero-sized pixels answer -100 and unusable ones -1: a width of 11 needs 440 bytes where
// the rows hold 400. These calls stop before the kernel, as the run count of 0 shows.
TEST_F(SinglePhraseEntry, BadPixelsAndProcessErrors)
{
    std::vector<uint16_t> output(16, 0xEEEE);
    const Picture picture(10, 10);
    EXPECT_EQ(OcrRecognizeSinglePhrase({10, 10, 32, {}}, kEnglish, 1032, 0, output, nullptr), -100);
    EXPECT_EQ(OcrRecognizeSinglePhrase({0, 10, 32, picture.rows}, kEnglish, 1032, 0, output, nullptr), -100);
    // Rows that do not fit their span, and a depth the engine does not read.
    EXPECT_EQ(OcrRecognizeSinglePhrase({11, 10, 32, picture.rows}, kEnglish, 1032, 0, output, nullptr), -1);
    EXPECT_EQ(OcrRecognizeSinglePhrase({10, 10, 16, picture.rows}, kEnglish, 1032, 0, output, nullptr), -1);
    EXPECT_EQ(kernel.runs, 0);
    // Codes outside 1 to 4 carry no flat result, so the entry passes them back unchanged and
    // leaves the output alone.
    for (const int32_t code : {0, 5, 57601, 57346, 60417}) {
        kernel.answer = code;
        EXPECT_EQ(OcrRecognizeSinglePhrase(picture.pixels(), kEnglish, 1032, 0, output, nullptr), code);
    }
    EXPECT_EQ(output[0], 0xEEEE);
}

TEST_F(SinglePhraseEntry, BmpFileIsCheckedAndLeftAsItWas)
{
    kernel.answer = 1;
    kernel.flat = {1, 2, 3, 4, 1, 'Q', kFlatResultEnd};
    std::vector<uint16_t> output(16);
    const std::vector<uint8_t> bottomUp = bmpFile(6, 3);
    EXPECT_EQ(OcrRecognizeSinglePhraseFromBmpImage(bottomUp, kEnglish, 1032, 0, output, nullptr), 1);
    EXPECT_EQ(kernel.pictureHeight, 3);
    EXPECT_EQ(output[0], 'Q');

    std::vector<uint8_t> topDown = bmpFile(6, -3);
    const std::vector<uint8_t> before = topDown;
    EXPECT_EQ(OcrRecognizeSinglePhraseFromBmpImage(topDown, kEnglish, 1032, 0, output, nullptr), 1);
    // The kernel gets a positive height for the top-down file too, while the caller's bytes,
    // including the negative height, stay unchanged.
    EXPECT_EQ(kernel.pictureHeight, 3);
    EXPECT_EQ(topDown, before);

    // Cut short, zero-sized, empty, not a BMP.
    const std::vector<uint8_t> cut(bottomUp.begin(), bottomUp.end() - 1);
    EXPECT_EQ(OcrRecognizeSinglePhraseFromBmpImage(cut, kEnglish, 1032, 0, output, nullptr), -1);
    EXPECT_EQ(OcrRecognizeSinglePhraseFromBmpImage(bmpFile(0, 3), kEnglish, 1032, 0, output, nullptr), -100);
    EXPECT_EQ(OcrRecognizeSinglePhraseFromBmpImage({}, kEnglish, 1032, 0, output, nullptr), -100);
    std::vector<uint8_t> notBmp = bottomUp;
    notBmp[0] = 'X';
    EXPECT_EQ(OcrRecognizeSinglePhraseFromBmpImage(notBmp, kEnglish, 1032, 0, output, nullptr), -1);
    // Only the two good files reached the kernel; the four bad ones were turned down before it.
    EXPECT_EQ(kernel.runs, 2);
}

class ListEntries : public testing::Test {
protected:
    FakeGlimmetKernel kernel;
    std::vector<uint8_t> block;

    // A packed 32-bit picture of the size.
    PenOptionRecord optionsWithPicture(int32_t width, int32_t height, uint32_t classFlags, int32_t primaryId)
    {
        // The record returned below points into this block, which the fixture owns. A further call
        // refills the block, so only the latest record describes the picture in it.
        block.assign(40 + static_cast<size_t>(width) * 4 * static_cast<size_t>(height), 0x80);
        BitmapInfoHeader header {40, width, height, 1, 32, 0, 0, 0, 0, 0, 0};
        std::memcpy(block.data(), &header, sizeof(header));
        return PenOptionRecord {classFlags, 0, primaryId, primaryId, 1033, block.data()};
    }
};

// Answer 4 also swaps the sides, so 20 by 10 comes back as 10 by 20. The option record's 1033
// gives vertical input, where the phrase tests' 1032 gives horizontal. Unlike the phrase entry,
// which keeps ASCII codes, this one stores the full-width form: '1' is 0x31, and 0xA380 + 0x31 is
// 0xA3B1.
TEST_F(ListEntries, RecognizeFillsTheRecordWithTheUprightPictureAndTheChars)
{
    kernel.answer = 4;
    kernel.orientation = 32;
    kernel.flat = {1, 2, 3, 4, 1, '1', kFlatResultEnd};
    GlimmetResultRecord result;
    ASSERT_EQ(OcrGlimmetRecognize(optionsWithPicture(20, 10, 1, 102), result), 0);
    EXPECT_EQ(kernel.options.inputKind, GlimmetOrientation::Vertical);
    EXPECT_EQ(kernel.options.optionWord, 0x310);
    EXPECT_EQ(result.turnType, 4);
    EXPECT_EQ(result.width, 10);
    EXPECT_EQ(result.height, 20);
    ASSERT_NE(result.chars, nullptr);
    ASSERT_EQ(result.chars->count(), 1);
    EXPECT_EQ(result.chars->first()->element->code, 0xA3B1); // '1' in GB
    EXPECT_EQ(ReleaseGlimmetResult(&result), 0);
}

TEST_F(ListEntries, MissingPictureFlagsAndProcessErrorsLeaveTheRecordCleared)
{
    GlimmetResultRecord result;
    PenOptionRecord noPicture = optionsWithPicture(4, 4, 1, 100);
    noPicture.picture = nullptr;
    EXPECT_EQ(OcrGlimmetRecognize(noPicture, result), -100);
    // With a picture present but class flags of 0 the answer is -102, and the kernel is again not
    // run.
    EXPECT_EQ(OcrGlimmetRecognize(optionsWithPicture(4, 4, 0, 100), result), -102);
    EXPECT_EQ(kernel.runs, 0);
    kernel.answer = 57601;
    EXPECT_EQ(OcrGlimmetRecognize(optionsWithPicture(4, 4, 1, 100), result), 57601);
    EXPECT_EQ(result.picture, nullptr);
    EXPECT_EQ(result.chars, nullptr);
}

TEST_F(ListEntries, ProcessFlagIsHandedOn)
{
    GlimmetResultRecord result;
    // An error answer makes the fake allocate no flat result, and the flag is still recorded,
    // which is all this test needs.
    kernel.answer = 57602;
    OcrGlimmetRecognize(optionsWithPicture(4, 4, 1, 100), result);
    EXPECT_EQ(kernel.processFlag, 1);
    SetGlimmetProcessFlag(0, 0);
    OcrGlimmetRecognize(optionsWithPicture(4, 4, 1, 100), result);
    EXPECT_EQ(kernel.processFlag, 0);
}

// The fake's binarize checks that the option is 9 and allocates the picture with calloc, so the
// test frees it. The pointer still holds the old address after that, which lets the second call
// show that a null input sets the output to null.
TEST_F(ListEntries, BinarizeForGlimmetUsesOptionNine)
{
    BitmapInfoHeader* output = nullptr;
    const PenOptionRecord options = optionsWithPicture(4, 4, 1, 100);
    EXPECT_EQ(OcrBinarizeForGlimmet(reinterpret_cast<const BitmapInfoHeader*>(options.picture), &output), 0);
    EXPECT_NE(output, nullptr);
    std::free(output);
    EXPECT_EQ(OcrBinarizeForGlimmet(nullptr, &output), -1);
    EXPECT_EQ(output, nullptr);
}

// The engine state's reset takes the installed kernel and the process flag back to their start.
TEST(GlimmetKernelSeam, NotAvailableAfterTheEngineStateIsReset)
{
    FakeGlimmetKernel kernel;
    // The flag starts at 1, so setting it to 0 first makes its return to 1 visible after the
    // reset. The fake has to be installed before the reset as well, since its run count of 0 shows
    // that the reset took it out.
    SetGlimmetProcessFlag(0, 0);
    ocrEngineState().reset();
    const Picture picture(4, 4);
    std::vector<uint16_t> output(16, 0xEEEE);
    // Without an installed kernel the phrase entry answers 57600, and binarizing answers -1 even
    // for a well-formed picture.
    EXPECT_EQ(OcrRecognizeSinglePhrase(picture.pixels(), kChineseBig5, 1032, 0, output, nullptr), 57600);
    BitmapInfoHeader* binarized = nullptr;
    std::vector<uint8_t> block(40 + 64, 0);
    BitmapInfoHeader header {40, 4, 4, 1, 32, 0, 0, 0, 0, 0, 0};
    std::memcpy(block.data(), &header, sizeof(header));
    EXPECT_EQ(OcrBinarizeForGlimmet(reinterpret_cast<const BitmapInfoHeader*>(block.data()), &binarized), -1);
    EXPECT_EQ(GlimmetProcessFlag(), 1);
    EXPECT_EQ(kernel.runs, 0);
}

} // namespace
