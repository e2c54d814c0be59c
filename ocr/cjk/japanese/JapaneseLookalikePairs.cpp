// The look-alike pair merges: a Japanese character that fell apart into parts the classifier read
// as other characters (カ and a voicing stroke, 田 and 丁 for 町, two dots and ノ for ツ, ム over
// ロ for 台 on its side, "r" and "n" for "m") is joined again, with the character the parts form
// or the classifier's reading of the joined cell.

#include "ocr/cjk/japanese/JapaneseContextRules.h"

#include "ocr/cjk/japanese/JapaneseRuleCells.h"
#include "ocr/cjk/japanese/JapaneseSegmentReading.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <optional>

namespace {

// The rules write codes lead byte first; converting them here lets them be compared directly with
// the codes on the path.
constexpr uint16_t jis(uint16_t natural)
{
    return storedCode(natural);
}

bool among(uint16_t code, std::initializer_list<uint16_t> codes)
{
    // 0 stands for no code and never matches, even if a list held it.
    return code != 0 && std::find(codes.begin(), codes.end(), code) != codes.end();
}

constexpr uint16_t kDot = jis(0x98A4); // 丶
constexpr uint16_t kSlash = jis(0x98A6); // 丿
constexpr uint16_t kNo = jis(0x836D); // ノ
constexpr uint16_t kOne = jis(0x88EA); // 一
constexpr uint16_t kNiKana = jis(0x836A); // ニ
constexpr uint16_t kTwo = jis(0x93F1); // 二
constexpr uint16_t kHaKana = jis(0x836E); // ハ
constexpr uint16_t kEight = jis(0x94AA); // 八
constexpr uint16_t kRoKana = jis(0x838D); // ロ
constexpr uint16_t kMouth = jis(0x8CFB); // 口
constexpr uint16_t kTurnedOpen = jis(0x81DC); // ⌒

// The path positions to join, both ends included, and the code for the result. Code 0 names no
// character and leaves the classifier's reading of the joined cell in place.
struct PairMerge {
    int32_t first;
    int32_t last;
    uint16_t code;
};

// Tests the pair at path positions d and d + 1, with d + 2 as context or third part. The
// constructor takes boxes and codes once, and find() runs the rule groups over them. Key 0 is the
// upright order; key 2 has the parts in swapped order, and keys 1 and 3 are the two sideways
// orders, mirror images of each other. That is why many rules come twice with first and second
// part exchanged.
class PairStep {
public:
    PairStep(JapaneseLineWork& work, int32_t d)
        : m_work(work)
        , m_d(d)
        , key(ruleKeyOf(work))
        , P(positionBox(work, d))
        , Q(positionBox(work, d + 1))
        , u(positionCode(work, d))
        , v(positionCode(work, d + 1))
        , w(positionCode(work, d + 2))
    {
        // S stays an empty box when the pair ends the path; the rules that measure S first require
        // a match on w.
        if (onPath(work, d + 2))
            S = positionBox(work, d + 2);
        // Width and height of the box around both parts, counting both edge pixels. Rules compare
        // them as whole-number ratios, so 10 * span < 14 * hu means narrower than 1.4 times the
        // height.
        span = Q.right - P.left + 1;
        hu = std::max(P.top, Q.top) - std::min(P.bottom, Q.bottom) + 1;
    }

    std::optional<PairMerge> find();

private:
    static int32_t H(PageBox b) { return boxHeight(b); }
    static int32_t W(PageBox b) { return boxWidth(b); }
    static int32_t mid(PageBox b) { return boxMiddle(b); }

    // The middle of q lies nearer the middle of p than p's top or bottom.
    static bool midTest(PageBox p, PageBox q)
    {
        // With p from 0 to 40 and its middle at 20, a q centred at 28 passes (8 against 12 and
        // 28), one centred at 31 fails (11 against 9). So q has to be centred in the middle half
        // of p.
        const int32_t off = std::abs(mid(q) - mid(p));
        return off < std::abs(p.top - mid(q)) && off < std::abs(p.bottom - mid(q));
    }

    PairMerge pair(uint16_t code) const { return {m_d, m_d + 1, code}; }
    PairMerge three(uint16_t code) const { return {m_d, m_d + 2, code}; }

    // The joined cell of d and d + 1, read when new; nullptr when it cannot be made.
    const CandidateList* joined()
    {
        // The result points into the segment table; its users copy the code out at once and do not
        // keep the pointer.
        const int16_t index = MergePathSegments(m_work, m_d, m_d + 1, 0);
        return index < 0 ? nullptr : &m_work.segment(index).candidates;
    }

    // The joined cell's reading when it is one of the codes (below the distance when given).
    uint16_t verified(std::initializer_list<uint16_t> codes, int32_t below = 0x10000)
    {
        // Only the best candidate counts. Returning 0 for a refusal is unambiguous, since among()
        // never accepts 0.
        const CandidateList* list = joined();
        if (list == nullptr || list->count == 0 || !among(list->codes[0], codes) || list->dist[0] >= below)
            return 0;
        return list->codes[0];
    }

    bool singleBox(int32_t p) const { return positionBoxes(m_work, p) == 1; }

    std::optional<PairMerge> uprightRows();
    std::optional<PairMerge> turnedRows();
    std::optional<PairMerge> laterRows();
    std::optional<PairMerge> strokeRows();
    std::optional<PairMerge> turnedTripleRows();

    JapaneseLineWork& m_work;
    int32_t m_d;

public:
    int32_t key;
    PageBox P;
    PageBox Q;
    PageBox S {};
    uint16_t u;
    uint16_t v;
    uint16_t w;
    int32_t span = 0;
    int32_t hu = 0;
};

std::optional<PairMerge> PairStep::uprightRows()
{
    if (key == 0) {
        // The small part must be under half the height of the large one, with its top above the
        // large one's middle. Code 0 leaves the choice of character to the reading of the joined
        // cell.
        if (among(u, {jis(0x82AA), jis(0x834A)}) && among(v, {kDot, '`'}) && 2 * H(Q) < H(P)
            && 2 * Q.top > P.top + P.bottom && 10 * span < 12 * hu)
            return pair(0);
        // A joined cell 30 high may be at most 41 wide: 410 is below 420, while 42 gives 420 and
        // fails. The key 2 row below takes the same parts in the opposite order.
        if (u == jis(0x9363) && v == jis(0x929A) && 10 * span < 14 * hu)
            return pair(jis(0x92AC));
    }
    if (key == 2 && u == jis(0x929A) && v == jis(0x9363) && 10 * span < 14 * hu)
        return pair(jis(0x92AC));
    if (key != 0)
        return std::nullopt;
    // The mark is small and hangs high: beside a body 30 high standing at 0 it may be at most 17
    // high, and its bottom must lie above 12.
    if (among(u, {',', '.', '`', '~', kDot}) && among(v, {'y', jis(0x835C)}) && H(P) <= H(Q) / 2 + 2
        && Q.left <= P.right + 4 && 10 * (Q.right - P.left) < 12 * H(Q) && Q.bottom + 4 * H(Q) / 10 < P.bottom)
        return pair(jis(0x8363));
    // Two marks and a stroke. This is tested at the first mark, before the walk reaches the
    // second, where the two-part rule below could take that mark and the stroke alone. Both marks
    // must be at most about half the stroke's height, with tops nearer its top than its middle.
    // When the first is 丶 the second's code is left open and its geometry decides.
    if (among(u, {',', '`', kDot}) && (u == kDot || among(v, {',', '`'})) && among(w, {kNo, kSlash})) {
        const int32_t limit = H(S) / 2 + 2;
        if (H(P) <= limit && H(Q) <= limit && Q.left <= P.right + 4 && S.left <= Q.right + 4
            && std::abs(P.top - S.top) < std::abs(P.top - mid(S)) && std::abs(Q.top - S.top) < std::abs(Q.top - mid(S)))
            return three(jis(0x8363));
    }
    if (among(u, {'`', '~', kDot}) && among(v, {kSlash, kNo}) && H(P) <= H(Q) / 2 + 2 && Q.left <= P.right + 4
        && std::abs(P.top - Q.top) < std::abs(P.top - mid(Q)))
        return pair(jis(0x835C));
    // The second stroke has to reach more than 5 below the first, and the pair has to be taller
    // than wide.
    if (among(u, {'1', 'I', 'l'}) && v == kSlash && Q.bottom + 5 < P.bottom
        && Q.right - P.left < std::max(P.top, Q.top) - std::min(P.bottom, Q.bottom))
        return pair(jis(0x82E8));
    if (u == ':' && among(v, {kSlash, kNo}) && H(P) >= H(Q) && Q.left <= P.right + 1)
        return pair(jis(0x8393));
    if (u == kNiKana && among(v, {kSlash, kNo}) && P.right == Q.left && Q.top + 10 < P.top)
        return pair(jis(0x8393));
    // Here the second part lies wholly above the first, so the full height runs from P.bottom to
    // Q.top.
    if (u == jis(0x8142) && P.right >= Q.left && P.top < Q.bottom && 2 * W(Q) < H(Q)
        && 2 * (Q.right - P.left) < Q.top - P.bottom)
        return pair(jis(0x8176));
    return std::nullopt;
}

std::optional<PairMerge> PairStep::turnedRows()
{
    const bool k1 = key == 1;
    const bool k3 = key == 3;
    if (!k1 && !k3)
        return std::nullopt;
    // Both dots must be single boxes, so a cell already joined from several is not taken for one
    // dot.
    if (((k1 && among(u, {'-', '.'}) && v == '.') || (k3 && u == '.' && among(v, {'-', '.'}))) && singleBox(m_d)
        && singleBox(m_d + 1))
        return pair(':');
    if ((k1 && among(u, {kSlash, '\''}) && among(v, {kDot, '`'}))
        || (k3 && among(u, {kDot, '`'}) && among(v, {kSlash, '\''})))
        return pair(jis(0x82AD));
    return std::nullopt;
}

std::optional<PairMerge> PairStep::find()
{
    // The first matching rule wins, so the order of groups and of rules inside them matters.
    // laterRows() passes on to strokeRows() and that to turnedTripleRows() when nothing matched.
    if (auto merge = uprightRows())
        return merge;
    if (auto merge = turnedRows())
        return merge;
    return laterRows();
}

std::optional<PairMerge> PairStep::laterRows()
{
    const bool k0 = key == 0;
    const bool k1 = key == 1;
    const bool k2 = key == 2;
    const bool k3 = key == 3;
    const bool turned = k1 || k3;
    // Typical sizes from the context rules. While they are still 0, the comma rule and the
    // sideways colon rule below cannot match, because both need a size under a share of them.
    const int32_t kw = m_work.kanjiWidth;
    const int32_t kh = m_work.kanjiHeight;
    if (k0 && u == ',' && among(v, {'H', 't'}) && 3 * H(Q) < 4 * H(P) && 10 * span < 14 * kw)
        return pair(v == 'H' ? jis(0x9770) : 0);
    // A difference of 1 means neighbouring columns, so letters with a blank column between them
    // stay apart.
    if ((k0 || k2) && among(u, {'V', 'v'}) && among(v, {'V', 'v'}) && Q.left - P.right <= 1)
        return pair('w');
    if ((k0 || k2) && u == 'r' && v == 'n' && Q.left - P.right <= 1)
        return pair('m');
    if ((k0 || k2) && among(u, {'[', '{'}) && among(v, {']', '}'}))
        return pair(0);
    // Both parts must be under 0.6 of the typical kanji height, which keeps a colon beside a
    // full-size character out.
    if (turned && (u == ':' || v == ':') && 10 * H(P) < 6 * kh && 10 * H(Q) < 6 * kh && 10 * span < 14 * kw)
        return pair(jis(0x837E));
    if ((k1 && u == jis(0x8380) && among(v, {kRoKana, kMouth}))
        || (k3 && among(u, {kRoKana, kMouth}) && v == jis(0x8380)))
        return pair(jis(0x91E4));
    if (k1 && among(u, {kOne, '-'}) && v == jis(0x8374) && H(Q) < 2 * H(P))
        return pair(jis(0x8389));
    if (k3 && u == jis(0x8374) && among(v, {kOne, '-'}) && H(P) < 2 * H(Q))
        return pair(jis(0x8389));
    if ((k1 && among(u, {kRoKana, kMouth}) && v == jis(0x8A4C))
        || (k3 && u == jis(0x8A4C) && among(v, {kRoKana, kMouth})))
        return pair(jis(0x88F5));
    if (((k1 && among(u, {kOne, '-'}) && v == 'T') || (k3 && u == 'T' && among(v, {kOne, '-'}))) && 10 * span < 15 * hu)
        return pair(jis(0x81A7));
    const uint16_t eye = jis(0x96DA); // 目
    // A neighbouring 目 blocks the rule; it stands after the pair at key 1 and before it at key 3,
    // where m_d >= 1 guards the look back.
    const bool row23 = (k1 && among(u, {',', '-', kOne}) && v == jis(0x929A) && w != eye)
        || (k3 && u == jis(0x929A) && among(v, {',', '-', kOne}) && m_d >= 1 && positionCode(m_work, m_d - 1) != eye);
    if (row23 && 10 * span < 15 * hu)
        return pair(H(P) + 5 < H(Q) ? jis(0x8D86) : jis(0x81A7));
    // The 二 or ニ part must be clearly taller than the other or consist of one box. The key 3 rule
    // mirrors this, so its single-box test looks at the second position.
    if (k1 && among(u, {kTwo, kNiKana}) && among(v, {kEight, kHaKana}) && (H(Q) + 3 < H(P) || singleBox(m_d))
        && 10 * span < 14 * hu)
        return pair(0);
    if (k3 && among(u, {kEight, kHaKana}) && among(v, {kTwo, kNiKana}) && (H(P) + 3 < H(Q) || singleBox(m_d + 1))
        && 10 * span < 14 * hu)
        return pair(0);
    return strokeRows();
}

std::optional<PairMerge> PairStep::strokeRows()
{
    const bool k0 = key == 0;
    const bool k2 = key == 2;
    if (k0 && among(u, {'1', 'I', 'l'}) && among(v, {kDot, '`'}) && midTest(P, Q) && Q.left - P.right <= 4
        && 2 * (Q.right - P.left) < 10 * H(P))
        return pair(jis(0x8367));
    if (k0 && among(u, {kDot, jis(0x82B5)}) && among(v, {'\\', '`', kDot}) && midTest(P, Q)
        && 2 * (Q.left - P.right) < H(P))
        return pair(jis(0x82A2));
    // No geometry is tested here, so the classifier has to confirm the joined cell. Two
    // backslashes are excluded outright.
    if (k0 && among(u, {'L', '\\', 't'}) && among(v, {'\\', '`', kDot}) && !(u == '\\' && v == '\\')
        && verified({jis(0x82A2)}) != 0)
        return pair(jis(0x82A2));
    const uint16_t ni = jis(0x82C9);
    const uint16_t ha = jis(0x82CD);
    // Takes whichever of the two codes ranks higher among the first ten candidates. With neither
    // there, or no joined cell, it falls back on ni, so the geometry alone has already decided
    // that the parts belong together.
    auto niOrHa = [&]() -> uint16_t {
        const CandidateList* list = joined();
        for (int32_t k = 0; list != nullptr && k < std::min<int32_t>(list->count, 10); ++k)
            if (list->codes[k] == ni || list->codes[k] == ha)
                return list->codes[k];
        return ni;
    };
    // The first part must be an upright bar, at least 2.5 times as tall as wide: 8 wide needs 20
    // high. Beside a bar 30 high the second part may be 24 to 45 high, but at least 25 when the
    // bar was read as a parenthesis.
    if (k0 && among(v, {kNiKana, kTwo, jis(0x82B1)}) && 10 * H(P) >= 25 * W(P) && 3 * H(P) >= 2 * H(Q)
        && 5 * H(Q) >= 4 * H(P) && (u != '(' || H(Q) + 5 >= H(P)) && 10 * span < 15 * hu)
        return pair(niOrHa());
    if (k2 && among(u, {kNiKana, kTwo, jis(0x82B1)}) && 10 * H(Q) >= 25 * W(Q) && 3 * H(Q) >= 2 * H(P)
        && 5 * H(P) >= 4 * H(Q) && (v != '(' || H(Q) < H(P) + 5) && 10 * span < 15 * hu)
        return pair(niOrHa());
    // These second parts are weaker evidence than the ones above, so the joined cell must also
    // read as ha with a distance below 2000.
    if (k0 && among(v, {'3', jis(0x9379), jis(0x82E6)}) && 10 * H(P) >= 25 * W(P) && 3 * H(P) >= 2 * H(Q)
        && 10 * span <= 12 * hu && verified({ha}, 2000) != 0)
        return pair(ha);
    // ル from a stroke and レ or し; upside down the stroke stands second. Both orientations keep
    // the joined cell within 1.65 of its height.
    const bool stroke31 = k0 ? among(u, {',', '/', kNo, kSlash}) : k2 && among(v, {',', '/', kNo, kSlash});
    const bool hook31 = k0 ? among(v, {jis(0x838C), jis(0x82B5)}) : k2 && among(u, {jis(0x838C), jis(0x82B5)});
    if (stroke31 && hook31) {
        const bool commaFirst = k0 ? u == ',' : v == ',';
        const PageBox comma = k0 ? P : Q;
        const PageBox other = k0 ? Q : P;
        bool fits = false;
        // A comma only has to be slim, at least 1.5 times as tall as wide, and not more than 3
        // taller than its partner. Other strokes must nearly match the partner's height: 40 and 49
        // pass, 40 and 50 do not.
        if (commaFirst)
            fits = H(other) + 3 >= H(comma) && 10 * H(comma) >= 15 * W(comma);
        else
            fits = 4 * std::abs(H(P) - H(Q)) < std::min(H(P), H(Q)) && 100 * span < 165 * hu;
        if (fits && verified({jis(0x838B)}) != 0)
            return pair(jis(0x838B));
    }
    // The classifier's own code is returned, because it decides which of the two accepted
    // characters the joined cell is.
    if (k0 && among(u, {',', '/'}) && 2 * H(P) >= H(Q) && W(Q) < H(Q) && H(P) < H(Q)) {
        const uint16_t code = verified({jis(0x836F), jis(0x8370)}, 2000);
        if (code != 0)
            return pair(code);
    }
    if (k0 && among(u, {kNo, kSlash}) && W(Q) < H(Q) && 10 * span < 16 * hu) {
        const uint16_t code = verified({kHaKana, jis(0x836F), jis(0x8370), kEight});
        if (code != 0)
            return pair(code);
    }
    // Reached when the confirmed readings above did not match; here the slant of the parts and
    // midTest() are enough without the classifier.
    if (k0 && among(u, {'/', kNo, kSlash}) && among(v, {'\\', '`', kDot}) && midTest(P, Q))
        return pair(kHaKana);
    // Only small letters qualify, both lower than the line's character size. They must also stand
    // raised, which is what the flag low records: the T's bottom lies nearer the middle of the
    // preceding character than its bottom, or the same measured against the M. After a character
    // from 0 to 40, a T starting at 12 counts, being 8 from the middle and 12 from the bottom.
    if ((k0 || k2) && u == 'T' && v == 'M' && Q.left - P.right <= 3) {
        const float size = m_work.charSize;
        if (size > static_cast<float>(H(P)) && size > static_cast<float>(H(Q))) {
            bool low = false;
            if (m_d >= 1) {
                const PageBox r0 = positionBox(m_work, m_d - 1);
                low = size < 2.0f * static_cast<float>(H(r0))
                    && std::abs(P.bottom - mid(r0)) < std::abs(P.bottom - r0.bottom);
            }
            low = low
                || (size < 2.0f * static_cast<float>(H(Q))
                    && std::abs(P.bottom - mid(Q)) < std::abs(P.bottom - Q.bottom));
            if (low)
                return pair(0x99);
        }
    }
    return turnedTripleRows();
}

std::optional<PairMerge> PairStep::turnedTripleRows()
{
    const bool k0 = key == 0;
    const bool k1 = key == 1;
    const bool k3 = key == 3;
    const int32_t kh = m_work.kanjiHeight;
    const uint16_t east = jis(0x938C);
    const uint16_t bundle = jis(0x91A9);
    const uint16_t ho = jis(0x837A);
    const uint16_t show = jis(0x8EA6);
    // The one rule that joins the second and third positions. The character at d only serves as
    // context and stays on the path; at key 3 the context comes last, so the ordinary pair is
    // joined there.
    if (k1 && among(u, {east, bundle}) && among(v, {kTwo, kNiKana}) && among(w, {ho, show})
        && 10 * (S.right - Q.left + 1) < 12 * H(Q))
        return PairMerge {m_d + 1, m_d + 2, jis(0x8B9E)};
    if (k3 && among(u, {show, ho}) && among(v, {kTwo, kNiKana}) && among(w, {east, bundle}) && 10 * span < 12 * H(Q))
        return pair(jis(0x8B9E));
    const bool row37 = (k1 && among(u, {',', '-', '.'}) && v == kOne && among(w, {kHaKana, kEight, kTurnedOpen}))
        || (k3 && among(u, {kHaKana, kEight, kTurnedOpen}) && v == kOne && among(w, {',', '-', '.'}));
    if (row37) {
        // a and b are the 一 and the part beside it, whichever end the small mark is on. The mark
        // is left out of the height but counted in the width.
        const PageBox a = k1 ? Q : P;
        const PageBox b = k1 ? S : Q;
        const int32_t height = std::max(a.top, b.top) - std::min(a.bottom, b.bottom) + 1;
        if (10 * (S.right - P.left + 1) < 12 * height)
            return three(0);
    }
    // A stray mark is absorbed by its neighbour when it is under a third of its height and half
    // its width: beside 30 by 20, at most 9 by 9. 一 is excluded as the neighbour.
    if (k1 && among(u, {',', '.'}) && Q.left - P.right <= 2 && v != kOne && 3 * H(P) < H(Q) && 2 * W(P) < W(Q))
        return pair(0);
    if (k3 && among(v, {',', '.'}) && Q.left - P.right <= 2 && u != kOne && 3 * H(Q) < H(P) && 2 * W(Q) < W(P))
        return pair(0);
    // A two-box colon beside a dash on its side; both keys keep the pair within the dash's height.
    const bool colonFirst = k1 && u == ':' && among(v, {kOne, '-'}) && positionBoxes(m_work, m_d) == 2;
    const bool colonSecond = k3 && among(u, {kOne, '-'}) && v == ':' && positionBoxes(m_work, m_d + 1) == 2;
    if (colonFirst || colonSecond) {
        const PageBox dash = colonFirst ? Q : P;
        const int32_t colon = m_work.chosenPath[static_cast<size_t>(colonFirst ? m_d : m_d + 1)];
        // The colon's own boxes are measured, not its joined cell. Reading box + 1 is valid
        // because the position was checked to hold exactly two boxes.
        const int32_t box = m_work.segments.firstBoxOf(colon);
        auto tall = [&](int32_t j) {
            return m_work.heights[static_cast<size_t>(j)] >= 2 * m_work.widths[static_cast<size_t>(j)];
        };
        if (10 * H(dash) > 6 * kh && tall(box) && tall(box + 1) && span < H(dash))
            return pair(0);
    }
    // Two slim strokes, each more than 2.5 times as tall as wide, the second reaching more than 5
    // lower. Such shapes are common, so the joined cell must also read as one of the two
    // characters with a distance below 2000.
    if (k0 && 25 * W(P) < 10 * H(P) && 25 * W(Q) < 10 * H(Q) && Q.bottom + 5 < P.bottom) {
        const uint16_t code = verified({jis(0x838A), jis(0x82E8)}, 2000);
        if (code != 0)
            return pair(code);
    }
    return std::nullopt;
}

} // namespace

// Walks the path once from the front and joins at most one group per position. A fresh PairStep is
// built each time, so its boxes and codes include the merges already made. After a merge the walk
// moves on, so a character just formed at d is not tried again as a first part.
void MergeLookalikePairs(JapaneseLineWork& work)
{
    // The count is asked for again on every step because a merge shortens the path.
    for (int32_t d = 0; d + 1 < positionCount(work); ++d) {
        const std::optional<PairMerge> merge = PairStep(work, d).find();
        if (merge)
            ReplacePathRange(work, merge->first, merge->last, merge->code);
    }
}
