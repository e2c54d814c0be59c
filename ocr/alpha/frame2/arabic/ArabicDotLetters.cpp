#include "ocr/alpha/frame2/arabic/ArabicDotLetters.h"

#include "ocr/alpha/frame2/arabic/ArabicCandidateMoves.h"
#include "ocr/alpha/frame2/arabic/ArabicLineChildren.h"

#include <string_view>

namespace {

// How far the promotions look: the second to fourth candidates, the comma's, zero's and
// two-piece letters' to the tenth.
constexpr int kNearCandidates = 4;
constexpr int kFarCandidates = 10;

// A letter's codes in its four forms, in the order of the form values: isolated, initial, medial,
// final.
constexpr std::u16string_view kSeen = u"\uFEB1\uFEB3\uFEB4\uFEB2";
constexpr std::u16string_view kSheen = u"\uFEB5\uFEB7\uFEB8\uFEB6";
constexpr std::u16string_view kDad = u"\uFEBD\uFEBF\uFEC0\uFEBE";

constexpr std::u16string_view kNoon = u"\uFEE7\uFEE8";
constexpr std::u16string_view kFeh = u"\uFED3\uFED4";
constexpr std::u16string_view kQaf = u"\uFED7\uFED8";
constexpr std::u16string_view kBeh = u"\uFE91\uFE92";
constexpr std::u16string_view kYeh = u"\uFEF3\uFEF4";

// The cell's marks as the cutting kept them, and whether the first is wider than one dot (a
// pair side by side). Nothing is read of a mark the cell does not have.
struct Marks {
    int32_t count = 0;
    uint8_t side = 0; // 0 above, 1 below, 2 both
    LineBox first {};
    bool wide = false;

    bool oneAbove() const { return count == 1 && side == 0; }
    bool pairOrWide(uint8_t onSide) const { return side == onSide && (count == 2 || (count == 1 && wide)); }
};

Marks marksOf(const LineNode* n, const ArabicStageMeasures& m)
{
    Marks marks;
    marks.count = ArabicNodeMarks(n);
    marks.side = n->arabic.markSide;
    if (marks.count == 0)
        return marks;
    marks.first = ArabicFirstMarkBox(n);
    const int32_t mw = marks.first.width(), mh = marks.first.height();
    const int32_t byHeight = 3 * mh < 40 ? 3 : 3 * mh / 10;
    const int32_t byWidth = 3 * m.markWidth < 40 ? 3 : 3 * m.markWidth / 10;
    marks.wide = mw - m.markWidth > byWidth || mw - mh > byHeight;
    return marks;
}

char16_t inForm(const LineNode* n, std::u16string_view forms)
{
    return forms[n->arabic.form % forms.size()];
}

// Whether the marks were counted as one dot above: a tooth's, never a sheen's three. The cutting
// joins a noon's tooth to the two of a seen after it as one letter of three pieces.
bool oneDotAbove(const LineNode* n)
{
    return n->arabic.dotsAbove == 1 && n->arabic.dotsBelow == 0;
}

// A letter cut into three pieces or two: the count decides. False for any other count.
bool resolveByPieces(LineNode* n, const Marks& marks)
{
    if (n->arabic.pieceCount == 3 && marks.count > 0 && oneDotAbove(n))
        return true; // a tooth and a seen: the reading stands
    if (n->arabic.pieceCount == 3 || (n->arabic.pieceCount == 2 && marks.count > 0)) {
        const std::u16string_view forms = n->arabic.pieceCount == 2 ? kDad : (marks.count > 0 ? kSheen : kSeen);
        if (!ArabicReadsOneOf(n, forms))
            SetArabicNodeReading(n, inForm(n, forms));
        SetArabicNodeOpen(n, false);
        return true;
    }
    if (n->arabic.pieceCount != 2)
        return false;
    const uint16_t sad = CodeToArabicClass(u'\uFEB9'), dad = CodeToArabicClass(u'\uFEC0');
    if (SwapArabicCandidateToFront(n, 1, kFarCandidates, [&](uint16_t cls) { return cls >= sad && cls <= dad; }))
        SetArabicNodeOpen(n, false);
    return true;
}

// The letters joined on their left: noon, qaf, feh, beh, yeh, heh.
void resolveJoined(LineNode* n, const Marks& marks, const ArabicStageMeasures& m)
{
    const int32_t mw = marks.first.width(), mh = marks.first.height();
    if (ArabicReadsOneOf(n, kNoon)) {
        if (marks.side == 0 && (marks.count == 2 || (marks.count == 1 && 14 * m.markWidth < 10 * mw))) {
            const bool hamza = marks.count == 1 && 14 * m.markHeight < 10 * mh;
            PromoteArabicReading(n, hamza ? u"\uFE8B\uFE8C" : u"\uFE97\uFE98", kNearCandidates);
        } else if (marks.oneAbove()) {
            if (marks.first.left > n->arabic.ownLeft + 1 && 3 * mw < ArabicWidth(n))
                PromoteArabicReading(n, u"\uFEA7\uFEA8", kNearCandidates);
        } else if (marks.count == 0 && n->arabic.aspectClass == 2 && ArabicHeight(n) > m.tallHeight) {
            PromoteArabicReading(n, u"\uFEDF\uFEE0", kNearCandidates);
        }
    } else if (ArabicReadsOneOf(n, kQaf)) {
        if (marks.oneAbove() && 10 * mw < 12 * m.markWidth && n->result.distances[0] < 2300)
            PromoteArabicReading(n, kFeh, kNearCandidates);
    } else if (ArabicReadsOneOf(n, kFeh)) {
        if (marks.pairOrWide(0))
            PromoteArabicReading(n, kQaf, kNearCandidates);
    } else if (ArabicReadsOneOf(n, kBeh)) {
        // A beh's dot is as tall as it is wide or taller; small print runs a yeh's pair into one
        // mark that is wider than tall yet not a dot's width wider.
        if (marks.pairOrWide(1) || (marks.count == 1 && marks.side == 1 && mw > mh))
            PromoteArabicReading(n, kYeh, kNearCandidates);
    } else if (ArabicReadsOneOf(n, kYeh)) {
        const int32_t bodyWidth = n->arabic.ownRight - n->arabic.ownLeft + 1;
        if (marks.count == 1 && marks.side == 1 && 10 * mw < 11 * m.markWidth && 10 * mw < 11 * bodyWidth)
            PromoteArabicReading(n, kBeh, kNearCandidates);
    } else if (ArabicReadsOneOf(n, u"\uFEEC")) {
        if (n->arabic.form == kArabicMedial && marks.count == 0 && n->arabic.extentCode == 0)
            PromoteArabicReading(n, u"\uFEE4", kNearCandidates);
    }
}

// The letters alone or at a word's end: alef with hamza below, dal, thal, theh, reh.
void resolveFinal(LineNode* n, const Marks& marks, const ArabicStageMeasures& m)
{
    const uint8_t extent = n->arabic.extentCode;
    const bool plain = n->arabic.aspectClass == 1;
    if (ArabicReadsOneOf(n, u"\uFE87\uFE88")) {
        if (marks.count == 0 && 10 * (n->arabic.meanBaseline - m.stroke - n->box.bottom) < 8 * m.markHeight)
            PromoteArabicReading(n, u"\uFE8D\uFE8E", kNearCandidates);
    } else if (ArabicReadsOneOf(n, u"\uFEA9\uFEAA")) {
        if (plain && marks.count == 0 && extent == 2 && n->arabic.rowsFlag != 0)
            PromoteArabicReading(n, u"\uFEC2\uFEC4", kNearCandidates);
        else if (plain && marks.count == 0 && extent == 1)
            PromoteArabicReading(n, u"\uFEAD\uFEAE", kNearCandidates);
    } else if (ArabicReadsOneOf(n, u"\uFEAB\uFEAC")) {
        if (plain && marks.oneAbove() && extent == 1)
            PromoteArabicReading(n, u"\uFEAF\uFEB0", kNearCandidates);
    } else if (ArabicReadsOneOf(n, u"\uFE99\uFE9A")) {
        if (extent == 2 && marks.oneAbove())
            PromoteArabicReading(n, u"\uFED9\uFEDA", kNearCandidates);
    } else if (ArabicReadsOneOf(n, u"\uFEAD")) {
        if (n->arabic.form == kArabicIsolated && marks.count == 0 && extent == 2)
            PromoteArabicReading(n, u"\uFEDD", kNearCandidates);
    }
}

} // namespace

void ResolveLettersByDots(LineNode* textLine, const ArabicStageMeasures& measures)
{
    for (LineNode* n = textLine->firstChild; n != nullptr; n = n->next) {
        if (!IsArabicPiece(n) || n->result.count == 0)
            continue;
        const Marks marks = marksOf(n, measures);
        if (resolveByPieces(n, marks))
            continue;
        const uint8_t form = n->arabic.form;
        if (ArabicReadsOneOf(n, u"\u060C")) {
            if (n->arabic.extentCode == 2)
                PromoteArabicReading(n, u"\uFE8D", kFarCandidates);
        } else if (ArabicReadsOneOf(n, u"\u0660")) {
            if ((n->box.bottom + n->box.top) / 2 <= n->arabic.meanBaseline)
                PromoteArabicReading(n, u".", kFarCandidates);
        } else if (form == kArabicInitial || form == kArabicMedial) {
            resolveJoined(n, marks, measures);
        } else {
            resolveFinal(n, marks, measures);
        }
    }
}
