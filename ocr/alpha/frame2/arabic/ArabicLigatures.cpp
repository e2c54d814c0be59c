/*
 * Turns weak single-letter readings into two- or three-letter ligature readings, then breaks
 * these, and the lam-alef classes, into one node per letter. A table indexed by class number
 * drives it all: the class the matcher returns picks a row's code, and later that code with the
 * node's form finds the row again for its letters. A per-node flag tells whether the candidates
 * are ligature codes or letter class numbers, and the steps branch on it. Reclassifying must come
 * first, then the swap, then the split, which leaves single letter classes and clears the flag.
 */
#include "ocr/alpha/frame2/arabic/ArabicLigatures.h"

#include "ocr/alpha/common/CharFeatures.h"
#include "ocr/alpha/frame2/arabic/ArabicNodeFields.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// One-letter names for the isolated, final and initial forms keep each table row on a line.
constexpr ArabicForm I = kArabicIsolated;
constexpr ArabicForm F = kArabicFinal;
constexpr ArabicForm S = kArabicInitial;

// In class order: the second data set's classes are these.
constexpr std::array<ArabicLigature, kArabicLigatureCount> kLigatures {{
    {0xFC08, I, 0xFE91, 0xFEE2, 0},
    {0xFC09, I, 0xFE91, 0xFEF0, 0},
    {0xFC0A, I, 0xFE91, 0xFEF2, 0},
    {0xFC0E, I, 0xFE97, 0xFEE2, 0},
    {0xFC10, I, 0xFE97, 0xFEF2, 0},
    {0xFC12, I, 0xFE9B, 0xFEE2, 0},
    {0xFC31, I, 0xFED3, 0xFEF0, 0},
    {0xFC32, I, 0xFED3, 0xFEF2, 0},
    {0xFC3F, I, 0xFEDF, 0xFE9E, 0},
    {0xFC40, I, 0xFEDF, 0xFEA2, 0},
    {0xFC41, I, 0xFEDF, 0xFEA6, 0},
    {0xFC42, I, 0xFEDF, 0xFEE2, 0},
    {0xFC43, I, 0xFEDF, 0xFEF0, 0},
    {0xFC44, I, 0xFEDF, 0xFEF2, 0},
    {0xFC4E, I, 0xFEE7, 0xFEE2, 0},
    {0xFC4F, I, 0xFEE7, 0xFEF0, 0},
    {0xFC50, I, 0xFEE7, 0xFEF2, 0},
    {0xFC58, I, 0xFEF3, 0xFEE2, 0},
    {0xFC59, I, 0xFEF3, 0xFEF0, 0},
    {0xFC6A, F, 0xFE92, 0xFEAE, 0},
    {0xFC6D, F, 0xFE92, 0xFEE6, 0},
    {0xFC6E, F, 0xFE92, 0xFEF0, 0},
    {0xFC6F, F, 0xFE92, 0xFEF2, 0},
    {0xFC70, F, 0xFE98, 0xFEAE, 0},
    {0xFC73, F, 0xFE98, 0xFEE6, 0},
    {0xFC74, F, 0xFE98, 0xFEF0, 0},
    {0xFC75, F, 0xFE98, 0xFEF2, 0},
    {0xFC8E, F, 0xFEE8, 0xFEF0, 0},
    {0xFC8F, F, 0xFEE8, 0xFEF2, 0},
    {0xFC91, F, 0xFEF4, 0xFEAE, 0},
    {0xFC94, F, 0xFEF4, 0xFEE6, 0},
    {0xFC95, F, 0xFEF4, 0xFEF0, 0},
    {0xFC9C, S, 0xFE91, 0xFEA0, 0},
    {0xFC9D, S, 0xFE91, 0xFEA4, 0},
    {0xFC9E, S, 0xFE91, 0xFEA8, 0},
    {0xFC9F, S, 0xFE91, 0xFEE4, 0},
    {0xFCA1, S, 0xFE97, 0xFE9F, 0},
    {0xFCA2, S, 0xFE97, 0xFEA4, 0},
    {0xFCA3, S, 0xFE97, 0xFEA8, 0},
    {0xFCA4, S, 0xFE97, 0xFEE4, 0},
    {0xFCA6, S, 0xFE9B, 0xFEE4, 0},
    {0xFCA8, S, 0xFE9F, 0xFEE4, 0},
    {0xFCAA, S, 0xFEA3, 0xFEE4, 0},
    {0xFCAC, S, 0xFEA7, 0xFEE4, 0},
    {0xFCB0, S, 0xFEB3, 0xFEE4, 0},
    {0xFCC9, S, 0xFEDF, 0xFEA0, 0},
    {0xFCCA, S, 0xFEDF, 0xFEA4, 0},
    {0xFCCB, S, 0xFEDF, 0xFEA8, 0},
    {0xFCCC, S, 0xFEDF, 0xFEE4, 0},
    {0xFCCD, S, 0xFEDF, 0xFEEC, 0},
    {0xFCCE, S, 0xFEE3, 0xFEA0, 0},
    {0xFCCF, S, 0xFEE3, 0xFEA4, 0},
    {0xFCD0, S, 0xFEE3, 0xFEA8, 0},
    {0xFCD1, S, 0xFEE3, 0xFEE4, 0},
    {0xFCD2, S, 0xFEE7, 0xFEA0, 0},
    {0xFCD3, S, 0xFEE7, 0xFEA4, 0},
    {0xFCD4, S, 0xFEE7, 0xFEA8, 0},
    {0xFCD5, S, 0xFEE7, 0xFEE4, 0},
    {0xFCD8, S, 0xFEEB, 0xFEE4, 0},
    {0xFCDA, S, 0xFEF3, 0xFEA0, 0},
    {0xFCDB, S, 0xFEF3, 0xFEA4, 0},
    {0xFCDC, S, 0xFEF3, 0xFEA8, 0},
    {0xFCDD, S, 0xFEF3, 0xFEE4, 0},
    {0xFD30, S, 0xFEB7, 0xFEE4, 0},
    {0xFD88, S, 0xFEDF, 0xFEE4, 0xFEA4},
    {0xFC8B, F, 0xFEE8, 0xFEB0, 0},
    {0xFCA0, S, 0xFE91, 0xFEEC, 0},
    {0xFCA5, S, 0xFE97, 0xFEEC, 0},
    {0xFCD6, S, 0xFEE7, 0xFEEC, 0},
    {0xFDC8, S, 0xFEDF, 0xFEE4, 0xFEA0},
}};

// The weak-letter lists by form and whether marks are attached.
constexpr uint16_t kIsolatedBare[] = {9, 11, 12};
constexpr uint16_t kIsolatedMarked[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 13, 14, 15, 16, 17, 18};
// Class 43 stands in this list and in the marked one, so an initial letter is offered it whatever
// its mark count.
constexpr uint16_t kInitialBare[] = {42, 44, 46, 48, 49, 51, 53, 58, 64, 43};
constexpr uint16_t kInitialMarked[]
    = {32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 43, 45, 47, 50, 52, 54, 55, 56, 57, 59, 60, 61, 62, 63, 66, 67, 68, 69};
// Final letters have a single list, so their mark count plays no part in the choice.
constexpr uint16_t kFinal[] = {19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 65};

// The alef each lam-alef pair of classes (isolated, final) ends in, in its final form.
constexpr char16_t kLamAlefAlefs[] = {0xFE82, 0xFE84, 0xFE88, 0xFE8E};
constexpr char16_t kLamInitial = 0xFEDF;

// Every ligature offered to a form is drawn in that form, so the split table of its form holds it.
constexpr bool listsKeepTheirForms()
{
    const auto all = [](std::span<const uint16_t> list, ArabicForm form) {
        // The range test comes before the lookup, so a number past the table fails the check
        // instead of indexing outside it.
        return std::all_of(list.begin(), list.end(),
            [form](uint16_t c) { return c < kArabicLigatureCount && kLigatures[c].form == form; });
    };
    return all(kIsolatedBare, I) && all(kIsolatedMarked, I) && all(kInitialBare, S) && all(kInitialMarked, S)
        && all(kFinal, F);
}
// A class listed under another form stops the build. Otherwise a node could take a code that
// ligatureOf does not find under the node's form, and SplitLigatureNodes would leave it whole.
static_assert(listsKeepTheirForms());

// Both code and form must match. The result points into the static table, so nobody frees it; null
// means no such row.
const ArabicLigature* ligatureOf(char16_t code, uint8_t form)
{
    const auto it = std::find_if(kLigatures.begin(), kLigatures.end(),
        [&](const ArabicLigature& l) { return l.code == code && l.form == form; });
    return it != kLigatures.end() ? &*it : nullptr;
}

} // namespace

std::span<const ArabicLigature, kArabicLigatureCount> ArabicLigatures()
{
    return kLigatures;
}

char16_t ArabicLigatureCode(uint16_t ligatureClass)
{
    return ligatureClass < kLigatures.size() ? kLigatures[ligatureClass].code : char16_t {0};
}

std::span<const uint16_t> ArabicLigatureClasses(uint8_t form, int32_t marks)
{
    // The spans refer to static arrays and stay valid after the call. Any count other than 0 is
    // treated as marked.
    switch (form) {
    case kArabicIsolated:
        return marks == 0 ? std::span<const uint16_t>(kIsolatedBare) : std::span<const uint16_t>(kIsolatedMarked);
    case kArabicInitial:
        return marks == 0 ? std::span<const uint16_t>(kInitialBare) : std::span<const uint16_t>(kInitialMarked);
    case kArabicFinal:
        return kFinal;
    default:
        return {};
    }
}

bool ArabicLigatureReadingWins(uint32_t oldDistance, uint32_t newDistance)
{
    // Leaving here when the new distance is larger also keeps the unsigned subtraction below from
    // wrapping round.
    if (newDistance > oldDistance)
        return false;
    const uint32_t gain = oldDistance - newDistance;
    // The poorer the ligature's own distance, the more it must gain. Against an old distance of
    // 2500, 1799 wins with a gain of 701, while 1800 gains 700 and falls to the second test, which
    // asks for 1001. Above 2299 no gain is enough.
    return (newDistance <= 1799 && gain >= 701) || (newDistance <= 2299 && gain >= 1001);
}

bool ReclassifyWeakArabicNodes(ClassifierContext& ligatures, LineNode* textLine)
{
    std::vector<uint16_t> classes;
    for (LineNode* n = textLine->firstChild; n != nullptr; n = n->next) {
        const uint8_t form = ArabicNodeForm(n);
        // A distance of exactly 1901 still counts as weak. The count is tested before the
        // distance, so an empty result is settled without reading its first entry.
        if (n->spaceFlag != 0 || n->kind != kComponentNode || !ArabicNodeIsOpen(n) || form == kArabicMedial
            || n->result.count == 0 || n->result.distances[0] < kArabicWeakDistance) {
            SetArabicNodeOpen(n, false);
            continue;
        }
        // A set of fewer classes than the ligatures' answers only those it has.
        classes.clear();
        for (const uint16_t c : ArabicLigatureClasses(form, ArabicNodeMarks(n))) {
            if (c < ligatures.classCount)
                classes.push_back(c);
        }
        NormalisedCharImage grid;
        if (n->cellBitmap == nullptr || !NormaliseCharImage(n->box.width(), n->box.height(), n->cellBitmap, grid))
            continue; // left open, its reading as it was
        CharFeatureVector features {};
        ComputeCharFeatures(grid, n->box.width(), n->box.height(), features);
        const int count = MatchClasses(ligatures, features, classes.data(), static_cast<int32_t>(classes.size()));
        // A negative count is a failure, not an empty answer. Nodes handled earlier in the line
        // keep their new state.
        if (count < 0)
            return false;
        // The letter's own candidates have not been touched yet, so a losing ligature leaves the
        // old reading whole.
        if (count == 0 || !ArabicLigatureReadingWins(n->result.distances[0], ligatures.candidates[0].distance)) {
            SetArabicNodeOpen(n, false);
            continue;
        }
        // All the ligature candidates and no stale class behind them.
        n->result.count = static_cast<uint16_t>(count);
        for (int i = 0; i < count; ++i) {
            const ClassDistance& c = ligatures.candidates[static_cast<size_t>(i)];
            n->result.candidates[i] = ArabicLigatureCode(c.cls);
            // Clamped because the field has 16 bits: 70000 is stored as 65535, where a plain cast
            // would give 4464 and look like a good match.
            n->result.distances[i] = static_cast<uint16_t>(std::min<uint32_t>(c.distance, UINT16_MAX));
        }
        // From here the candidates are code points, not class numbers. The node's form is left
        // alone, since the split needs it to find the table row.
        SetArabicNodeHoldsCodes(n, true);
    }
    return true;
}

void SwapLigatureCandidates(LineNode* textLine)
{
    for (LineNode* n = textLine->firstChild; n != nullptr; n = n->next) {
        CellCandidateBlock& r = n->result;
        // The flag is tested first because without it the same numbers would be letter classes.
        if (ArabicNodeHoldsCodes(n) && r.count >= 2 && r.candidates[0] == 0xFC91 && r.candidates[1] == 0xFC6A
            && ArabicNodeMarks(n) == 1 && ArabicNodeFirstMarkNarrow(n)) {
            std::swap(r.candidates[0], r.candidates[1]);
            // Distances move with their candidates, so after the swap the first may be larger than
            // the second.
            std::swap(r.distances[0], r.distances[1]);
        }
    }
}

bool SplitLigatureNodes(LineWorkArea& area, LineNode* textLine)
{
    // New letters go in before n, so following next never visits them and none is split twice.
    for (LineNode* n = textLine->firstChild; n != nullptr; n = n->next) {
        if (n->spaceFlag != 0 || n->result.count == 0)
            continue;
        const uint16_t first = n->result.candidates[0];
        if (!ArabicNodeHoldsCodes(n)) {
            if (first < kArabicFirstLamAlefClass || first >= kArabicFirstDigitClass)
                continue;
            // Two neighbouring classes share an alef: offsets 4 and 5 both halve to 2 and give
            // 0xFE88. Four entries serve offsets 0 to 7, so the lam-alef range must not be longer
            // than that.
            if (InsertArabicLetterBefore(area, n, n, kLamAlefAlefs[(first - kArabicFirstLamAlefClass) / 2]) == nullptr)
                return false;
            ReadArabicNodeAs(n, kLamInitial);
            continue;
        }
        const ArabicLigature* ligature = ligatureOf(first, ArabicNodeForm(n));
        if (ligature == nullptr)
            continue; // a medial node or a code of another form keeps what it holds
        // Each further letter goes before the one just inserted. For 0xFD88 the list becomes
        // 0xFEA4, 0xFEE4, then n as 0xFEDF, which read from the right gives lam, meem, hah.
        LineNode* left = InsertArabicLetterBefore(area, n, n, ligature->left);
        if (left == nullptr
            || (ligature->third != 0 && InsertArabicLetterBefore(area, n, left, ligature->third) == nullptr))
            return false;
        // Done last, as it overwrites the ligature code and form; if an insertion fails, n still
        // holds its ligature reading.
        ReadArabicNodeAs(n, ligature->right);
    }
    return true;
}

// The first distance is not written here: a node being split keeps its own, and a new one gets it
// from InsertArabicLetterBefore. The flag is cleared because the candidate is now a class number.
void ReadArabicNodeAs(LineNode* node, char16_t presentation)
{
    const uint16_t cls = CodeToArabicClass(presentation);
    node->result.count = 1;
    node->result.candidates[0] = cls;
    SetArabicNodeForm(node, ArabicFormOfClass(cls));
    SetArabicNodeHoldsCodes(node, false);
}

// node supplies the box and distance, before only the place in the list; they differ just for a
// third letter. The box is copied whole, not divided, so the letters of one glyph share the same
// box.
LineNode* InsertArabicLetterBefore(LineWorkArea& area, const LineNode* node, LineNode* before, char16_t presentation)
{
    LineNode* letter
        = InsertComponentNode(area, before->owner, before->previous, before, node->box, node->creationValue);
    if (letter == nullptr)
        return nullptr;
    ReadArabicNodeAs(letter, presentation);
    letter->result.distances[0] = node->result.distances[0];
    return letter;
}
