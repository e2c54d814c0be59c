#include "ocr/alpha/frame2/thai/ThaiLooplessShapes.h"

#include "ocr/alpha/common/CandidateMoves.h"
#include "ocr/alpha/frame2/thai/ThaiClasses.h"
#include "ocr/alpha/frame2/thai/ThaiModule.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

namespace {

using Profile = std::vector<int32_t>;

constexpr char16_t kNgoNgu = 0x0E07;
constexpr char16_t kLoLing = 0x0E25;
constexpr char16_t kSoSuea = 0x0E2A;
constexpr char16_t kMaiHanAkat = 0x0E31;
constexpr char16_t kMaiTho = 0x0E49;
constexpr char16_t kLatinSmallA = u'a';

int32_t at(const Profile& p, int32_t i)
{
    return ProfileAt(p, i, 0);
}

bool uprightLookAlikeOfNgoNgu(char16_t c)
{
    return c == 0x0E19 || c == 0x0E1A || c == 0x0E1B || c == 0x0E21;
}

} // namespace

char16_t ResolveNgoNguShape(const ThaiGlyphSubject& s)
{
    return DecideShape(s.component, [&]() -> char16_t {
        const ThaiComponentBox b(s.component);
        const Profile p = MeasureEdgeProfile(s.mask, s.component, kThaiSideLeft);
        // The stroke starts at the top left and never steps back left down to five sixths of the
        // height, but for a pixel's jag of a thresholded edge, nor jumps right as a loop's edge does
        // onto a stem; it leans in the upper third and again in the middle one, W/4 in all: a stem
        // that stands upright anywhere above the bowl is no ngo ngu.
        const int32_t third = b.H / 3;
        const int32_t end = 5 * b.H / 6;
        const int32_t lean = std::max(1, b.H / 18);
        constexpr int32_t jag = 1;
        const int32_t stride = std::max(2, b.W / 6);
        // A piece of a letter broken at a hairline decides nothing.
        if (5 * at(p, 0) > b.W || third < 2 || 4 * b.H < 3 * s.mask.height)
            return 0;
        int32_t reach = at(p, 0);
        for (int32_t i = 1; i <= end; ++i) {
            if (at(p, i) < reach - jag || at(p, i) - at(p, i - 1) > stride)
                return 0;
            reach = std::max(reach, at(p, i));
        }
        const bool steady = at(p, third) - at(p, 0) >= lean && at(p, 2 * third) - at(p, third) >= lean;
        return steady && 4 * (reach - at(p, 0)) >= b.W ? kNgoNgu : 0;
    });
}

char16_t ResolveLoLingTailShape(const ThaiGlyphSubject& s)
{
    return DecideShape(s.component, [&]() -> char16_t {
        const ThaiComponentBox b(s.component);
        const Profile p = MeasureEdgeProfile(s.mask, s.component, kThaiSideTop);
        // So suea's tail rises at the right edge to the head's top; lo ling's right stroke starts
        // clearly below its head. Some faces draw lo ling's stroke as high as a tail: a high one
        // decides nothing.
        const int32_t head = at(p, FindProfileExtreme(p, 0, b.W / 2 + 1, ThaiExtreme::FirstSmallest));
        const int32_t edge = std::max(2, b.W / 6);
        const int32_t right = at(p, FindProfileExtreme(p, b.W - edge, b.W, ThaiExtreme::FirstSmallest));
        return right - head >= std::max(2, b.H / 8) ? kLoLing : 0;
    });
}

char16_t ResolveFlatMaiHanAkatShape(const ThaiGlyphSubject& s)
{
    return DecideShape(s.component, [&]() -> char16_t {
        const ThaiComponentBox b(s.component);
        if (b.W < 2 * b.H)
            return 0;
        // The columns whose ink reaches the mark's upper two fifths: mai han-akat's head stands on
        // the bar's left end, a quarter of the width at most; mai tho's hook spans more.
        const Profile p = MeasureEdgeProfile(s.mask, s.component, kThaiSideTop);
        int32_t first = -1;
        int32_t last = -1;
        for (int32_t i = 0; i < b.W; ++i) {
            if (5 * at(p, i) < 2 * b.H) {
                first = first < 0 ? i : first;
                last = i;
            }
        }
        return first >= 0 && 3 * first < b.W && 4 * (last - first + 1) <= b.W ? kMaiHanAkat : 0;
    });
}

namespace {

// The class of the codes with the one at index changed, -1 when no class holds them.
int32_t classWith(std::span<const char16_t> codes, size_t index, char16_t code)
{
    std::array<char16_t, 4> changed {};
    if (codes.size() > changed.size() || index >= codes.size())
        return -1;
    std::copy(codes.begin(), codes.end(), changed.begin());
    changed[index] = code;
    return ThaiCodesToClass(changed.data(), static_cast<int>(codes.size()));
}

// A component above the letter at least a sixth of its height in one direction: a mark, not a stray pixel.
bool hasMark(const ThaiCellInk& ink)
{
    const int32_t least = std::max(2, ink.body->height() / 6);
    return ink.mark != nullptr && (ink.mark->width() >= least || ink.mark->height() >= least);
}

bool isThaiClass(uint16_t cls)
{
    return cls >= kThaiFirstThaiClass && cls < kThaiClassCount;
}

bool readAsThai(const LineNode* node)
{
    return node != nullptr && node->spaceFlag == 0 && node->result.count > 0 && isThaiClass(node->result.candidates[0]);
}

bool readAsLatin(const LineNode* node)
{
    return node != nullptr && node->spaceFlag == 0 && node->result.count > 0 && !readAsThai(node);
}

// Lo ling's loop and head make a Latin a of it; a cell between Thai letters, with no Latin one
// beside it, is no Latin word's letter.
bool amongThaiLetters(const LineNode* node)
{
    return (readAsThai(node->previous) || readAsThai(node->next)) && !readAsLatin(node->previous)
        && !readAsLatin(node->next);
}

// The upright look-alike of ngo ngu the cell was read as, or 0. Ngo ngu's bowl and right stem make
// a Latin D of it, so a Latin reading between Thai letters is weighed by its best Thai candidate.
char16_t ngoNguLookAlike(const LineNode* node, char16_t base)
{
    if (uprightLookAlikeOfNgoNgu(base))
        return base;
    if (!readAsLatin(node) || !amongThaiLetters(node))
        return 0;
    for (uint16_t i = 1; i < node->result.count; ++i) {
        if (isThaiClass(node->result.candidates[i])) {
            const char16_t letter = ThaiClassCodes(node->result.candidates[i])[0];
            return uprightLookAlikeOfNgoNgu(letter) ? letter : 0;
        }
    }
    return 0;
}

bool hasLoop(const LineNode* node, const BitmapInkComponent& c)
{
    ThaiCellRect hole;
    return FindEnclosedHole(node, {c.left, c.firstRow, c.right, c.lastRow}, 1, hole);
}

// The cell's new best class, or -1; insert is set when the class may come first unoffered.
int32_t looplessReading(const LineNode* node, std::span<const char16_t> codes, bool& insert)
{
    insert = false;
    ThaiCellMask mask;
    if (codes.empty() || !BuildThaiCellMask(node, mask))
        return -1;
    const ThaiCellInk ink = FindThaiCellInk(mask);
    if (ink.body == nullptr)
        return -1;
    const char16_t base = codes[0];
    // A mark read on a cell with no ink above its letter is part of the letter: ngo ngu's hook.
    const char16_t lookAlike = ngoNguLookAlike(node, base);
    if (lookAlike != 0 && !hasMark(ink) && ResolveNgoNguShape({mask, node, *ink.body, lookAlike}) == kNgoNgu) {
        insert = !hasLoop(node, *ink.body);
        return ThaiCodesToClass(&kNgoNgu, 1);
    }
    if ((base == kSoSuea || (base == kLatinSmallA && amongThaiLetters(node)))
        && ResolveLoLingTailShape({mask, node, *ink.body, base}) == kLoLing)
        return classWith(codes, 0, kLoLing);
    if (codes.size() == 2 && codes[1] == kMaiTho && ink.mark != nullptr
        && ResolveFlatMaiHanAkatShape({mask, node, *ink.mark, kMaiTho}) == kMaiHanAkat)
        return classWith(codes, 1, kMaiHanAkat);
    return -1;
}

} // namespace

ThaiCellInk FindThaiCellInk(const ThaiCellMask& mask)
{
    ThaiCellInk ink;
    for (const BitmapInkComponent& c : mask.components)
        ink.body = ink.body == nullptr || c.pixels > ink.body->pixels ? &c : ink.body;
    for (const BitmapInkComponent& c : mask.components) {
        if (ink.body != nullptr && c.lastRow < ink.body->firstRow
            && (ink.mark == nullptr || c.pixels > ink.mark->pixels))
            ink.mark = &c;
    }
    return ink;
}

void CheckThaiLooplessLetters(LineNode* textLine)
{
    if (textLine == nullptr)
        return;
    for (LineNode* node = textLine->firstChild; node != nullptr; node = node->next) {
        if (node->spaceFlag != 0 || node->result.count == 0)
            continue;
        const uint16_t best = node->result.candidates[0];
        bool insert = false;
        const int32_t cls = looplessReading(node, ThaiClassCodes(best), insert);
        if (cls < 0 || cls == best)
            continue;
        if (insert)
            PromoteOrInsertCandidate(node->result, static_cast<uint16_t>(cls), kThaiCandidates);
        else
            PromoteIfPresent(node->result, static_cast<uint16_t>(cls));
    }
}
