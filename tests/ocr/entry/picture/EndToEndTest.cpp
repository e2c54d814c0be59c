// The picture entries end to end through the assembled engine: the line finder, the page clean-up,
// the dispatch and the first frame's Turkish and Central European recognisers with their word
// dictionaries, on pictures drawn at test time in the font family kept out of training. A point
// inside a word gives that word, two points the text between them, a pen-camera strip its middle
// line, a snapshot file its characters. Accuracy is counted strictly (a look-alike read is an
// error) per language and size, printed, and held to floors a little below what they read.

#include "ocr/assembly/EngineAssembly.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/entry/LineList.h"
#include "ocr/entry/PhraseList.h"
#include "ocr/entry/picture/PhraseRecords.h"
#include "ocr/entry/picture/PictureEntryPoints.h"
#include "ocr/entry/picture/PictureWork.h"
#include "ocr/image/BmpFile.h"
#include "ocr/image/EngineBitmaps.h"
#include "ocr/image/QuarterTurns.h"
#include "tests/support/EditDistance.h"
#include "tests/support/SkipUnlessInstalled.h"
#include "tools/glyphs/GlyphRenderer.h"
#include "tools/pen_strip/PenStrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Draws known sentences into bitmaps, passes them to the public entries and scores the answers
// against what was drawn. Three of the tests walk the grid of kLanguages by kSizes, while the pen
// test draws its own strips from seeds. DrawnPage::addLine reports where each word's ink landed,
// and the tests pick their points from those positions. Answers come back as flat lists, which
// phraseTexts, firstPhraseBox and lineListText decode before Tally turns them into an accuracy.
// The engine state is shared, so the fixture resets it before installing the stages and again
// after each test.
struct Language {
    const char* label;
    OcrModeMask code;
    // The two-point test takes words[1] of the first line and words[2] of the second, so the first
    // needs at least two words and the second at least three.
    std::u32string lines[2];
    double floor; // strict character accuracy the readings must reach
};

const Language kLanguages[] = {
    {"Turkish", OcrTurkish, {U"Pijamalı hasta yağız şoföre çabucak güvendi.", U"Bugün hava çok güzel ve deniz sakin."},
        0.95},
    {"Polish", OcrPolish, {U"Pchnąć w tę łódź jeża lub ośm skrzyń fig.", U"Zażółć gęślą jaźń, mówi stary rybak."},
        0.90},
};

constexpr int kSizes[] = {32, 48}; // about 8 and 11 points at 300 dpi

// Letters and digits only: punctuation and spaces belong to no phrase.
std::u32string lettersOf(const std::u32string& text)
{
    std::u32string letters;
    // Only the space, the full stop and the comma are dropped. A sentence with another mark, such
    // as a hyphen, would have it counted as a character to be read.
    for (char32_t c : text)
        if (c != U' ' && c != U'.' && c != U',')
            letters += c;
    return letters;
}

// Writes one or two bytes per character, which covers code points up to U+07FF and so the letters
// of both languages. For example ğ, U+011F, gives 0xC4 (0xC0 | 4) and 0x9F (0x80 | 0x1F). Only the
// printed reports use it.
std::string utf8Of(const std::u32string& text)
{
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Errors and characters are summed before dividing, so long words weigh more than short ones: one
// error in a 4-letter word and none in 16 further letters give 1 - 1/20 = 0.95.
struct Tally {
    size_t errors = 0;
    size_t characters = 0;
    void add(const std::u32string& expected, const std::u32string& read)
    {
        // A reading much longer than the word can have a distance above the word's length. The cap
        // makes a word cost at most its own length, the same as reading nothing, and keeps the
        // accuracy from going below zero. Ten characters read for a three-letter word count as 3
        // errors.
        errors += std::min(editDistance(expected, read), expected.size());
        characters += expected.size();
    }
    // With nothing counted the answer is 0, so a test that compared no characters misses its floor
    // instead of passing.
    double accuracy() const { return characters > 0 ? 1.0 - static_cast<double>(errors) / characters : 0.0; }
};

// The texts of a phrase list's records.
std::vector<std::u32string> phraseTexts(const std::vector<uint16_t>& list)
{
    std::vector<std::u32string> texts;
    for (const PhraseRecordView& r : ListPhraseRecords(list, false)) {
        std::u32string text;
        // The first four units of a record are its box, as firstPhraseBox reads them, so the text
        // begins at start + 4. Each unit becomes one character.
        for (size_t k = 0; k < r.textLength; ++k)
            text += static_cast<char32_t>(list[r.start + 4 + k]);
        texts.push_back(text);
    }
    return texts;
}

struct DrawnWord {
    std::u32string text;
    // Page columns, not columns of the rendered line. They keep their starting values INT32_MAX
    // and -1 if no glyph of the word reports a column.
    int32_t left;
    int32_t right;
};

struct DrawnLine {
    std::vector<DrawnWord> words;
    // First and last page row with ink, both included, taken over the whole line. All its words
    // share them, so a short word's middle row is that of its line.
    int32_t top;
    int32_t bottom;
};

// A white 1-bit page with lines drawn on it, each word's ink columns kept.
class DrawnPage {
public:
    // 11811 pixels per metre is 300 dpi. A failed allocation is reported with EXPECT because the
    // ASSERT macros return from the function and can't be used in a constructor.
    DrawnPage(int32_t width, int32_t height) { EXPECT_EQ(AllocDib(m_page.get(), width, height, 1, 11811, 11811), 1); }

    // Renders the text into a bitmap of its own and copies just the black pixels to the page, so a
    // line's white margin can't erase ink of a neighbouring line. The words are then cut at the
    // spaces of the glyph list; punctuation stays with its word, as in "güvendi.".
    DrawnLine addLine(FontFace& face, const std::u32string& text, int pixelSize, int32_t left, int32_t top)
    {
        RenderStyle style;
        style.pixelSize = pixelSize;
        BitmapPTR line {};
        std::vector<LineGlyph> glyphs;
        EXPECT_TRUE(face.renderLine(text, style, line, &glyphs));
        const int32_t width = line.header->width, height = line.header->height;
        DrawnLine drawn {{}, INT32_MAX, -1};
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                // Rows are stored bottom up, so row y counted from the top is stored row height -
                // 1 - y.
                const uint8_t* row = line.bits + static_cast<int64_t>(height - 1 - y) * dibStride(width, 1);
                // A set bit is white, and the leftmost pixel of a byte is its highest bit: x = 10
                // is byte 1, mask 0x20.
                if ((row[x / 8] & (0x80 >> (x % 8))) != 0)
                    continue;
                setBlack(left + x, top + y);
                drawn.top = std::min(drawn.top, top + y);
                drawn.bottom = std::max(drawn.bottom, top + y);
            }
        // The rendered line is a plain BitmapPTR that nothing else frees. It can go here because
        // the glyph positions are in a separate vector.
        releaseBitmapBlock(line);
        DrawnWord word {{}, INT32_MAX, -1};
        for (const LineGlyph& g : glyphs) {
            if (g.character == U' ') {
                // Leading or doubled spaces would otherwise add words without text and shift the
                // indexes the tests use.
                if (!word.text.empty())
                    drawn.words.push_back(word);
                word = {{}, INT32_MAX, -1};
                continue;
            }
            word.text += g.character;
            // A glyph with a negative left still adds its character to the word but leaves the
            // columns alone.
            if (g.left >= 0) {
                word.left = std::min(word.left, left + g.left);
                word.right = std::max(word.right, left + g.right);
            }
        }
        // No space follows the last word, so the loop hasn't stored it yet.
        if (!word.text.empty())
            drawn.words.push_back(word);
        return drawn;
    }

    // Points into the page's own bitmap without copying, so the result must not outlive the page.
    PixelImage pixels() const { return {m_page.width(), m_page.height(), 1, m_page.get().bits}; }
    BitmapPTR& bitmap() { return m_page.get(); }

private:
    void setBlack(int32_t x, int32_t y)
    {
        // Ink outside the page is dropped, yet addLine still counts it in the line's top and
        // bottom. The page must therefore be large enough for the positions to match what is
        // visible.
        if (x < 0 || y < 0 || x >= m_page.width() || y >= m_page.height())
            return;
        uint8_t* row = m_page.get().bits + static_cast<int64_t>(m_page.height() - 1 - y) * dibStride(m_page.width(), 1);
        row[x / 8] = static_cast<uint8_t>(row[x / 8] & ~(0x80 >> (x % 8)));
    }

    OwnedBitmap m_page;
};

class PictureEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<std::string> fonts = heldOutFontPaths();
        SKIP_UNLESS_INSTALLED(!fonts.empty(), "fonts-liberation2");
        m_face = FontFace::open(fonts.front());
        ASSERT_NE(m_face, nullptr);
        // The reset comes before the installation so that nothing set by an earlier test remains
        // among the stages.
        ocrEngineState().reset();
        InstallOcrEngineStages(ocrEngineState());
        ASSERT_EQ(OcrSetDataFolder(LORIMEL_RESOURCES_DIR), 1);
    }
    void TearDown() override { ocrEngineState().reset(); }

    // A region of a 300 dpi page: the language's two lines, a line and a half apart.
    DrawnPage drawPage(const Language& language, int size, DrawnLine (&lines)[2])
    {
        // Both dimensions grow with the letter size. At 32 px the page is 808 by 168 and the lines
        // start at rows 20 and 68; at 48 px it is 1192 by 232, with rows 20 and 92.
        DrawnPage page(40 + 24 * size, 40 + 4 * size);
        for (int k = 0; k < 2; ++k)
            lines[k] = page.addLine(*m_face, language.lines[k], size, 20, 20 + k * 3 * size / 2);
        return page;
    }

    std::unique_ptr<FontFace> m_face;
};

TEST_F(PictureEndToEnd, APointInsideAWordGivesThatWord)
{
    for (const Language& language : kLanguages) {
        for (int size : kSizes) {
            DrawnLine lines[2];
            DrawnPage page = drawPage(language, size, lines);
            Tally tally;
            int placed = 0, words = 0;
            for (const DrawnLine& line : lines) {
                for (const DrawnWord& word : line.words) {
                    // The middle of the word's ink columns and of the line's ink rows. The point
                    // may fall on white between strokes, so the entry has to find the word around
                    // it.
                    const int32_t x = (word.left + word.right) / 2, y = (line.top + line.bottom) / 2;
                    std::vector<uint16_t> list(kOnePointPhraseUnits);
                    PhraseRect first {};
                    const int height
                        = OcrRecognizePhraseAtPoint(page.pixels(), x, 0, y, 0, language.code, list, &first);
                    ++words;
                    const std::vector<std::u32string> read
                        = height > 0 ? phraseTexts(list) : std::vector<std::u32string> {};
                    // Only the expected word is stripped of punctuation, so a comma or full stop
                    // returned within the phrase counts as an error. A failed call reads as empty
                    // and costs the whole word.
                    tally.add(lettersOf(word.text), read.empty() ? U"" : read.front());
                    // The first phrase's box lies on the word.
                    placed += height > 0 && first.left <= x && x <= first.right && first.top <= y && y <= first.bottom
                        ? 1
                        : 0;
                }
            }
            std::printf("point %-8s %2d px: %d of %d words placed, %5.1f%% of %zu characters\n", language.label, size,
                placed, words, 100.0 * tally.accuracy(), tally.characters);
            RecordProperty(std::string("point_") + language.label + "_" + std::to_string(size) + "px",
                std::to_string(tally.accuracy()));
            // Nine words in ten, in whole numbers. The 13 Turkish words need 12 placed (120 >=
            // 117, while 11 gives 110), and the 15 Polish words need 14.
            EXPECT_GE(10 * placed, 9 * words) << language.label << " " << size;
            EXPECT_GE(tally.accuracy(), language.floor) << language.label << " " << size;
        }
    }
}

TEST_F(PictureEndToEnd, TwoPointsGiveThePhraseBetweenThem)
{
    for (const Language& language : kLanguages) {
        for (int size : kSizes) {
            DrawnLine lines[2];
            DrawnPage page = drawPage(language, size, lines);
            // From the second word of the first line to the third word of the second.
            const DrawnWord& from = lines[0].words[1];
            const DrawnWord& to = lines[1].words[2];
            std::u32string expected;
            // The expected text runs from the second word to the end of the first line, then over
            // the first three words of the second. It is joined without spaces, and lettersOf
            // later removes the punctuation.
            for (size_t k = 1; k < lines[0].words.size(); ++k)
                expected += lines[0].words[k].text;
            for (size_t k = 0; k <= 2; ++k)
                expected += lines[1].words[k].text;
            // The order in which the two points are given must not matter: both runs are held to
            // the same text in reading order.
            for (bool reversed : {false, true}) {
                std::vector<uint16_t> list(kTwoPointPhraseUnits);
                // Two pixels inside the outer edges of the words, so that both end words are
                // touched and belong to the phrase.
                const int32_t x1 = from.left + 2, y1 = (lines[0].top + lines[0].bottom) / 2;
                const int32_t x2 = to.right - 2, y2 = (lines[1].top + lines[1].bottom) / 2;
                const int answer = reversed
                    ? OcrRecognizePhraseBetweenPoints(page.pixels(), x2, y2, x1, y1, 1, language.code, list)
                    : OcrRecognizePhraseBetweenPoints(page.pixels(), x1, y1, x2, y2, 1, language.code, list);
                ASSERT_EQ(answer, 0) << language.label << " " << size;
                const std::vector<std::u32string> texts = phraseTexts(list);
                // One phrase per line is expected. The assertion also guards the reads of texts[0]
                // and texts[1] below.
                ASSERT_EQ(texts.size(), 2U) << language.label << " " << size;
                Tally tally;
                tally.add(lettersOf(expected), lettersOf(texts[0] + texts[1]));
                std::printf("two points %-8s %2d px%s: %5.1f%%: %s | %s\n", language.label, size,
                    reversed ? " reversed" : "", 100.0 * tally.accuracy(), utf8Of(texts[0]).c_str(),
                    utf8Of(texts[1]).c_str());
                EXPECT_GE(tally.accuracy(), language.floor) << language.label << " " << size;
            }
        }
    }
}

// The first phrase's box, rows from the top.
PhraseRect firstPhraseBox(const std::vector<uint16_t>& list)
{
    const std::vector<PhraseRecordView> records = ListPhraseRecords(list, false);
    // With no record the box's centre row is -1, which lies above any drawn line, so the strip
    // test can't count it as a hit.
    if (records.empty())
        return {-1, -1, -1, -1};
    const size_t at = records.front().start;
    return {list[at], list[at + 1], list[at + 2], list[at + 3]};
}

// The pen's line of a strip lies in the middle: the lines above and below are cut by the picture.
// The strip is read through the pen-camera entry from its file, across the middle line from its
// first letter to its last; the pen-camera calibration rule (the lowest line of the text's size at
// the pen column) is measured on the same strips.
TEST_F(PictureEndToEnd, APenStripGivesItsMiddleLine)
{
    constexpr uint32_t kSeeds = 12;
    // The process id keeps test processes running at the same time out of each other's folder.
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("strip-e2e-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    Tally tally, calibrated;
    uint32_t middle = 0, calibratedMiddle = 0;
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        PenStrip strip;
        SKIP_UNLESS_INSTALLED(drawPenStrip(StripScript::Latin, seed, strip), "fonts-liberation2");
        // The box of the pen line's own pixels. Ink of the lines above and below is left out, so
        // its middle row can serve as the pen's row.
        int32_t left = INT32_MAX, right = -1, top = INT32_MAX, bottom = -1;
        for (int32_t y = 0; y < strip.height; ++y)
            for (int32_t x = 0; x < strip.width; ++x)
                if (strip.owner[static_cast<size_t>(y * strip.width + x)] == StripOwner::PenLine) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        OwnedBitmap picture;
        ASSERT_TRUE(strip.toBitmap(picture.get()));
        const std::string path = (folder / "strip.bmp").string();
        ASSERT_EQ(WriteBmpFile(path.c_str(), picture.get()), 0);
        const std::u32string expected = lettersOf(strip.penText);
        // Scores one answer for both entries. The text goes into the given tally, and the strip
        // counts as read on its middle line if the centre row of the first phrase's box falls
        // within the pen line's rows. With rows 40 to 80, a box from 45 to 79 has its centre at 62
        // and counts.
        auto judge = [&](int answer, const std::vector<uint16_t>& list, Tally& into, uint32_t& onMiddle) {
            const std::vector<std::u32string> texts = answer >= 0 ? phraseTexts(list) : std::vector<std::u32string> {};
            const std::u32string read = texts.empty() ? U"" : lettersOf(texts.front());
            into.add(expected, read);
            const PhraseRect box = firstPhraseBox(list);
            const int32_t centre = (box.top + box.bottom) / 2;
            onMiddle += answer >= 0 && centre >= top && centre <= bottom ? 1 : 0;
            return read;
        };
        std::vector<uint16_t> list(kOnePointPhraseUnits);
        PhraseRect rect {};
        const int32_t y = (top + bottom) / 2;
        const int answer = OcrPenCameraPhraseFromImageFile(
            path.c_str(), {0, left + 2, y, right, OcrTurkish | OcrModeBits::Horizontal}, list, &rect);
        const std::u32string read = judge(answer, list, tally, middle);
        std::vector<uint16_t> penList(kOnePointPhraseUnits);
        // Gets the same start point and right edge as the file entry, but straight from the bitmap
        // in memory, so the two readings can be compared strip by strip.
        const int penAnswer = OcrCalibratePhraseAtPoint({strip.width, strip.height, 8, picture.get().bits}, left + 2,
            right, y, 1, OcrTurkish | OcrModeBits::Horizontal | 0x100000, penList, &rect, {});
        judge(penAnswer, penList, calibrated, calibratedMiddle);
        std::printf("strip %2u (%5.1f deg): %s -> %s\n", seed, strip.turnDegrees, utf8Of(strip.penText).c_str(),
            utf8Of(read).c_str());
    }
    std::printf("strips: %u of %u read on their middle line, %5.1f%% of %zu characters; the calibration rule: %u of "
                "%u, %5.1f%%\n",
        middle, kSeeds, 100.0 * tally.accuracy(), tally.characters, calibratedMiddle, kSeeds,
        100.0 * calibrated.accuracy());
    RecordProperty("strip_accuracy", std::to_string(tally.accuracy()));
    RecordProperty("strip_calibration_accuracy", std::to_string(calibrated.accuracy()));
    // Three strips in four, so at least 9 of the 12. The calibration figures are only printed and
    // recorded; no floor applies to them.
    EXPECT_GE(4 * middle, 3 * kSeeds);
    EXPECT_GE(tally.accuracy(), 0.6);
    std::filesystem::remove_all(folder);
}

// The characters of a line list up to its end, without its separators.
std::u32string lineListText(const std::vector<OcrCharResult>& lines)
{
    std::u32string text;
    for (const OcrCharResult& r : lines) {
        // The list has a fixed size and the text may fill just part of it, so reading stops at the
        // end mark.
        if (r.count == kLastLineRecordCount)
            break;
        // Only the first code of a record is taken; a right letter further down its codes earns
        // nothing.
        if (!isLineRecord(r) && r.codes[0] != u' ')
            text += static_cast<char32_t>(r.codes[0]);
    }
    return text;
}

TEST_F(PictureEndToEnd, ASnapshotFileGivesItsCharacters)
{
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("snapshot-e2e-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (const Language& language : kLanguages) {
        for (int size : kSizes) {
            DrawnLine lines[2];
            DrawnPage page = drawPage(language, size, lines);
            const std::u32string expected = lettersOf(language.lines[0] + language.lines[1]);
            // Stored upright, and stored turned a quarter the other way, read with its turn.
            for (int turn : {0, 90}) {
                OwnedBitmap stored;
                // Turning works in place, so each pass turns a copy and the page stays upright for
                // the next one.
                ASSERT_EQ(CloneDib(page.bitmap(), stored.get(), true), 1);
                // The stored turn and the turn passed to the entry add up to a full circle: for 90
                // the copy is turned by 270, and for 0 the outer remainder makes 360 into 0.
                ASSERT_EQ(RotateBitmapPtrInPlace(stored.get(), (360 - turn) % 360), 1);
                const std::string path = (folder / ("snapshot" + std::to_string(turn) + ".bmp")).string();
                ASSERT_EQ(WriteBmpFile(path.c_str(), stored.get()), 0);
                std::vector<OcrCharResult> list(kSnapshotLineRecords);
                // The region starting with -1 asks for the whole picture.
                ASSERT_EQ(OcrSnapshotRecognizeFromImageFile(path.c_str(), turn, {-1, 0, 0, 0}, language.code, list), 0);
                Tally tally;
                const std::u32string read = lettersOf(lineListText(list));
                tally.add(expected, read);
                std::printf("snapshot %-8s %2d px turn %3d: %5.1f%%: %s\n", language.label, size, turn,
                    100.0 * tally.accuracy(), utf8Of(read).c_str());
                EXPECT_GE(tally.accuracy(), language.floor) << language.label << " " << size << " " << turn;
                // The boxes are in the upright picture: the first character on the first line's ink.
                EXPECT_NEAR(list[0].left, lines[0].words[0].left, 3);
                // Three pixels of play around the drawn ink. The same limits apply to both turns,
                // so a box left in the stored picture's coordinates would show up here.
                EXPECT_GE(list[0].top, lines[0].top - 3);
                EXPECT_LE(list[0].bottom, lines[0].bottom + 3);
            }
        }
    }
    std::filesystem::remove_all(folder);
}

} // namespace
