// Lines drawn at test time in the font family kept out of training, read through the modules'
// line entry point; and the classifier's identity on prototypes taken from drawn glyphs.

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/frame1/FirstFrameEntryPoints.h"
#include "ocr/core/CodePages.h"
#include "tools/frame1_classifier/GlyphRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

struct Tally {
    int right = 0;
    int total = 0;
    double share() const { return total > 0 ? static_cast<double>(right) / total : 0.0; }
};

// Glyphs drawn in several pieces need the grouping stage, which this frame does not have yet; the
// letters-and-digits floor counts only the glyphs of one piece.
bool drawnInOnePiece(char32_t c)
{
    return c < 128 && c != U'i' && c != U'j';
}

// Strictly right, and right up to a look-alike (o O 0, l I 1 |, c C ...): case and the look-alikes
// are told apart by the line geometry, a later stage.
struct LineReading {
    std::map<char32_t, Tally> perCharacter;
    Tally all;
    Tally onePiece;
    Tally lookAlike;
    Tally onePieceLookAlike;
};

// Draws the text, reads it with the module and scores each inked character against the record
// that overlaps its ink the most.
LineReading readLine(
    FontFace& face, const std::string& text, int pixelSize, const ModuleConstants& module, int16_t variant)
{
    LineReading reading;
    const ClassTables tables = BuildClassTables(module);
    const std::u32string characters = decodeUtf8(text.c_str());
    BitmapPTR image;
    std::vector<LineGlyph> glyphs;
    RenderStyle style;
    style.pixelSize = pixelSize;
    EXPECT_TRUE(face.renderLine(characters, style, image, &glyphs));
    LineResultBlock block {};
    const int ok = &module == &kTurkishModule ? RecognizeTurkishLine(block, 7, variant, image)
                                              : RecognizeCentralEuropeanLine(block, 7, variant, image);
    releaseBitmapBlock(image);
    EXPECT_EQ(ok, 1);
    for (const LineGlyph& g : glyphs) {
        if (g.left < 0 || g.character == U' ')
            continue;
        int best = -1;
        int bestOverlap = 0;
        for (int r = 0; r < block.count; ++r) {
            const LineResultRecord5& record = block.fiveField[r];
            const int overlap = std::min<int>(record.right, g.right) - std::max<int>(record.left, g.left) + 1;
            if (overlap > bestOverlap && record.code() != ' ') {
                bestOverlap = overlap;
                best = r;
            }
        }
        const std::optional<uint8_t> expected
            = UnicodeToCodePage(static_cast<uint16_t>(g.character), module.languageCode);
        const uint8_t read = best >= 0 ? block.fiveField[best].code() : 0;
        const bool right = expected && read == *expected;
        const bool alike
            = right || (expected && IsLookAlikePair(tables, tables.codeClasses[*expected], tables.codeClasses[read]));
        auto count = [](Tally& t, bool isRight) {
            t.total += 1;
            t.right += isRight ? 1 : 0;
        };
        count(reading.perCharacter[g.character], right);
        count(reading.all, right);
        count(reading.lookAlike, alike);
        if (drawnInOnePiece(g.character)) {
            count(reading.onePiece, right);
            count(reading.onePieceLookAlike, alike);
        }
    }
    return reading;
}

std::string utf8(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return out;
}

void report(const char* label, int size, const LineReading& r)
{
    std::string missed;
    for (const auto& [c, t] : r.perCharacter) {
        if (t.right < t.total)
            missed += utf8(c);
    }
    std::printf("%-20s %2d px: %3d characters %5.1f%% (look-alikes %5.1f%%), one-piece %5.1f%% (%5.1f%%); missed: %s\n",
        label, size, r.all.total, 100.0 * r.all.share(), 100.0 * r.lookAlike.share(), 100.0 * r.onePiece.share(),
        100.0 * r.onePieceLookAlike.share(), missed.c_str());
}

class HeldOutFont : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<std::string> paths = heldOutFontPaths();
        if (paths.empty())
            GTEST_SKIP() << "fonts-liberation2 is not installed";
        m_face = FontFace::open(paths.front()); // Liberation Sans
        ASSERT_NE(m_face, nullptr);
    }
    std::unique_ptr<FontFace> m_face;
};

TEST_F(HeldOutFont, LettersAndDigits)
{
    const std::string text = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789";
    for (int size : {20, 32, 48}) {
        const LineReading r = readLine(*m_face, text, size, kTurkishModule, 2);
        report("letters and digits", size, r);
        if (size == 32) {
            EXPECT_GE(r.onePieceLookAlike.share(), 0.95);
        }
    }
}

TEST_F(HeldOutFont, TurkishPolishAndCzechLines)
{
    const struct {
        const char* label;
        const ModuleConstants& module;
        int16_t variant;
        const char* text;
    } lines[] = {
        {"Turkish", kTurkishModule, 2, "Pijamalı hasta yağız şoföre çabucak güvendi. PİJAMALI ŞOFÖR GÜVENDİ 1923"},
        {"Polish", kCentralEuropeanModule, 2, "Zażółć gęślą jaźń. Pchnąć w tę łódź jeża lub ośm skrzyń fig 1410"},
        {"Czech", kCentralEuropeanModule, 6, "Příliš žluťoučký kůň úpěl ďábelské ódy. ŽLUŤOUČKÝ KŮŇ 1348"},
    };
    for (const auto& line : lines) {
        for (int size : {20, 32, 48}) {
            const LineReading r = readLine(*m_face, line.text, size, line.module, line.variant);
            report(line.label, size, r);
            // Before the grouping, word and context stages most one-piece glyphs are read already.
            EXPECT_GE(r.onePieceLookAlike.share(), 0.8) << line.label << " " << size;
        }
    }
}

TEST_F(HeldOutFont, SingleCharactersFillASizedOutput)
{
    BitmapPTR cell;
    RenderStyle style;
    ASSERT_TRUE(m_face->renderLine(U"ş", style, cell));
    uint8_t output[12] = {};
    ASSERT_EQ(RecognizeTurkishChar(output, 7, 2, cell), 1);
    ASSERT_GE(output[0], 1);
    ASSERT_LE(output[0], 10);
    EXPECT_EQ(output[1], 254); // ş in Windows-1254
    EXPECT_LT(output[1 + output[0]], 255); // the distance byte of a clear reading
    uint8_t tooSmall[3] = {};
    EXPECT_EQ(RecognizeTurkishChar(std::span(tooSmall).first(output[0]), 7, 2, cell), 0);
    releaseBitmapBlock(cell);
}

// Prototypes made from drawn glyphs bring those glyphs back at rank 1 (ties with a class whose
// glyph projects to the same bytes allowed).
TEST(ClassifierIdentity, PrototypesFromDrawnGlyphsComeBackFirst)
{
    const std::vector<std::string> fonts = trainingFontPaths();
    ASSERT_FALSE(fonts.empty());
    std::unique_ptr<FontFace> face = FontFace::open(fonts.front());
    ASSERT_NE(face, nullptr);
    const ClassTables tables = BuildClassTables(kTurkishModule);
    ClassifierData data = *ParseClassifierData(kTurkishModule.classifierData(), kTurkishModule.classCount);
    ClassifierContext context;
    context.data = &data;
    context.tables = &tables;
    context.candidates.reset(new ClassDistance[kMaxCandidates]);

    std::vector<CharFeatureVector> features(static_cast<size_t>(tables.classCount));
    data.prototypeCounts.assign(features.size(), 1);
    data.prototypes.assign(features.size() * kProjectedLength, 0);
    for (size_t cls = 0; cls < features.size(); ++cls) {
        data.firstPrototype[cls] = static_cast<uint32_t>(cls);
        GlyphCell cell;
        NormalisedCharImage grid;
        RenderStyle style;
        ASSERT_TRUE(face->renderCell(CodePageToUnicode(tables.classCodes[cls], 16, 0), style, cell)) << cls;
        ASSERT_TRUE(NormaliseCharImage(cell.width, cell.height, cell.pixels.data(), grid));
        ComputeCharFeatures(grid, cell.width, cell.height, features[cls]);
        const std::unique_ptr<int16_t[]> projected = ProjectFeatures(context, features[cls]);
        for (int j = 0; j < kProjectedLength; ++j) {
            const auto& deq = data.dequantisation;
            const auto nearest = std::min_element(deq.begin(), deq.end(), [&](int16_t a, int16_t b) {
                return std::abs(a - projected[static_cast<size_t>(j)])
                    < std::abs(b - projected[static_cast<size_t>(j)]);
            });
            data.prototypes[cls * kProjectedLength + static_cast<size_t>(j)]
                = static_cast<uint8_t>(nearest - deq.begin());
        }
    }
    std::vector<uint16_t> all(features.size());
    for (size_t cls = 0; cls < all.size(); ++cls)
        all[cls] = static_cast<uint16_t>(cls);
    int strictlyFirst = 0;
    for (size_t cls = 0; cls < features.size(); ++cls) {
        ASSERT_GT(MatchClasses(context, features[cls], all.data(), static_cast<int32_t>(all.size())), 0);
        const ClassDistance* found = std::find_if(context.candidates.get(),
            context.candidates.get() + context.candidateCount, [&](const ClassDistance& c) { return c.cls == cls; });
        ASSERT_NE(found, context.candidates.get() + context.candidateCount) << cls;
        EXPECT_EQ(found->distance, context.candidates[0].distance) << cls;
        strictlyFirst += context.candidates[0].cls == cls ? 1 : 0;
    }
    EXPECT_GE(strictlyFirst, static_cast<int>(features.size()) - 6);
}

} // namespace
