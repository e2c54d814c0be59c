// Where the letters-and-digits module places its cells against the line's levels differently from
// the other first-frame modules (the Turkish record stands for them): the factors of the candidate
// check, the nearer usable cell of the backward walk, and the spaces counted with the capitals that
// keep an "n" from being trusted.

#include "ocr/alpha/english_vietnamese/EnglishAlnumModule.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"
#include "ocr/alpha/frame1/ModuleClassTables.h"
#include "ocr/alpha/turkish/TurkishModule.h"
#include "tests/ocr/alpha/common/LineFixtures.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

namespace {

// One module's line pass over a fixture line.
struct ModuleLine {
    explicit ModuleLine(const ModuleConstants& constants)
        : module(constants)
        , tables(BuildClassTables(constants))
        , masks(BuildGroupMasks(constants, tables, 0))
    {
    }
    bool lettersAndDigits() const { return module.refinements.lettersAndDigitsPlacement; }
    FirstFrameLinePass pass() { return {module, tables, state, line.area, image, masks, 7, 0, words}; }
    LineNode* add(LineBox box, std::vector<std::pair<char32_t, uint16_t>> candidates)
    {
        LineNode* n = line.add(box.left, box.top, box.right, box.bottom);
        n->result = {};
        n->result.count = static_cast<uint16_t>(candidates.size());
        for (size_t i = 0; i < candidates.size(); ++i) {
            n->result.candidates[i] = tables.classOf(candidates[i].first);
            n->result.distances[i] = candidates[i].second;
        }
        return n;
    }
    char32_t read(const LineNode* n) const { return module.classCharacter(n->result.candidates[0]); }

    const ModuleConstants& module;
    ClassTables tables;
    std::vector<uint16_t> masks;
    LineRecognitionState state;
    BitmapPTR image {};
    WordDictionary words;
    LineFixture line;
};

const ModuleConstants* const kModules[] = {&kTurkishModule, &kEnglishAlnumModule};

TEST(AlnumPlacement, TheCandidateCheckKeepsPlainFactorsAndNoCapitalCRule)
{
    struct Case {
        std::vector<std::pair<char32_t, uint16_t>> candidates;
        char32_t frame;
        char32_t lettersAndDigits;
    };
    const Case cases[] = {
        // A tall box read "n" at 900: "h" at 1400 lies within 16 tenths but not within 15.
        {{{U'n', 900}, {U'h', 1400}}, U'h', U'n'},
        {{{U'n', 900}, {U'h', 1340}}, U'h', U'h'},
        // A tall "c": the frame passes over a "G" for a close "C"; the letters and digits take the "G".
        {{{U'c', 1200}, {U'G', 1300}, {U'C', 1250}}, U'C', U'G'},
    };
    for (const ModuleConstants* constants : kModules) {
        for (const Case& c : cases) {
            ModuleLine m(*constants);
            LineNode* n = m.add({0, 19, 9, 0}, c.candidates);
            n->positionFlags = kPlaceTall;
            n->positionWeight = kWeightMeasured;
            CheckCandidatesAgainstPosition(m.tables, n, m.pass().geometry.orderRule);
            const char32_t expected = m.lettersAndDigits() ? c.lettersAndDigits : c.frame;
            EXPECT_EQ(m.read(n), expected) << constants->name << " " << c.candidates[1].second;
            if (expected == c.candidates[0].first)
                EXPECT_EQ(n->positionWeight, kWeightUnfit) << constants->name;
        }
    }
}

// The module's classes fit a cell's place by its own letter sets: each class against each flag
// that decides, written out from the sets rather than from the shape table.
TEST(AlnumPlacement, ClassesFitThePlaceByTheModulesLetterSets)
{
    const std::u32string_view tall = U"bdfhijkltABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const std::u32string_view descending = U"fgjpqyJ";
    const std::u32string_view body = U"acemnoprstuvwxz";
    const std::u32string_view shortOnly = U"acemnorsuvwxz";
    const std::u32string_view narrow = U"fijlrtI1";
    auto in = [](std::u32string_view set, char32_t c) { return set.find(c) != std::u32string_view::npos; };
    auto fits = [&](char32_t c, uint16_t f) {
        if (f == 0)
            return true;
        if ((f & (kPlaceSmallMark | kPlaceFlatMark)) != 0)
            return false;
        if (((f & kPlaceTall) != 0 && !in(tall, c)) || ((f & kPlaceDescending) != 0 && !in(descending, c))
            || ((f & kPlaceBody) != 0 && !in(body, c)))
            return false;
        if ((f & kPlaceNarrow) != 0)
            return in(narrow, c);
        if ((f & kPlaceTooTall) != 0)
            return !in(shortOnly, c);
        if ((f & kPlaceShort) != 0)
            return in(body, c) || (!in(tall, c) && !in(descending, c));
        return true;
    };
    const ClassTables tables = BuildClassTables(kEnglishAlnumModule);
    const uint16_t flags[]
        = {0, kPlaceBody, kPlaceTall, kPlaceDescending, kPlaceTall | kPlaceDescending, kPlaceSmallMark,
            kPlaceFlatMark | kPlaceLow, kPlaceNarrow, kPlaceTall | kPlaceNarrow, kPlaceTooTall, kPlaceShort};
    for (uint16_t cls = 0; cls < 62; ++cls) {
        const char32_t c = kEnglishAlnumModule.classCharacter(cls);
        for (const uint16_t f : flags)
            EXPECT_EQ(ClassFitsPosition(tables, cls, static_cast<int16_t>(f)) != 0, fits(c, f))
                << static_cast<char>(c) << " flags " << f;
    }
}

// An "o" placed five rows above the line's levels, right before the box: the frame takes its levels
// at once; the letters and digits only after a walk of four cells (three times the "o"'s step).
TEST(AlnumPlacement, ANearUsableCellGuidesOnlyAfterALongWalk)
{
    const LineLevels levels {40, 30, 20, 10};
    for (const ModuleConstants* constants : kModules) {
        for (const int before : {0, 3}) {
            ModuleLine m(*constants);
            int left = 0;
            for (int i = 0; i < before; ++i, left += 12)
                m.add({static_cast<int16_t>(left), 35, static_cast<int16_t>(left + 9), 25}, {{U'x', 3000}});
            LineNode* o = m.add({static_cast<int16_t>(left), 35, static_cast<int16_t>(left + 9), 25}, {{U'o', 1000}});
            o->positionFlags = kPlaceBody;
            o->positionWeight = kWeightMeasured;
            const LineBox box {static_cast<int16_t>(left + 12), 35, static_cast<int16_t>(left + 21), 25};
            const int16_t flags = ComputePositionFlags(m.pass().geometry, box, o, nullptr, levels, 10, 20, false);
            const bool guided = !m.lettersAndDigits() || before == 3;
            EXPECT_EQ((flags & kPlaceBody) != 0, guided) << constants->name << " " << before << " " << flags;
        }
    }
}

// Five capitals and a clear "n" between two spaces: capitals are more than four fifths of the letters
// but not of all the cells.
TEST(AlnumPlacement, SpacesCountAmongTheCellsWhoseCapitalsKeepAnNUntrusted)
{
    for (const ModuleConstants* constants : kModules) {
        ModuleLine m(*constants);
        int left = 0;
        auto next = [&](int width) {
            const LineBox box {static_cast<int16_t>(left), 19, static_cast<int16_t>(left + width - 1), 0};
            left += width + 2;
            return box;
        };
        for (const char32_t c : std::u32string_view(U"NNN"))
            m.add(next(10), {{c, 800}, {U'H', 1500}});
        m.add(next(6), {{U'a', 1}})->spaceFlag = 1;
        LineNode* n = m.add(next(10), {{U'n', 800}, {U'h', 1500}});
        m.add(next(6), {{U'a', 1}})->spaceFlag = 1;
        for (const char32_t c : std::u32string_view(U"NN"))
            m.add(next(10), {{c, 800}, {U'H', 1500}});
        ComputeAllPositionFlags(m.pass().geometry, m.line.line, {19, 12, 0, 0}, 10, 20, false);
        EXPECT_EQ(n->positionWeight == kWeightFromClass, m.lettersAndDigits()) << constants->name;
    }
}

} // namespace
