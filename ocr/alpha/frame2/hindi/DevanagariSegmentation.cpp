#include "ocr/alpha/frame2/hindi/DevanagariSegmentation.h"

#include "ocr/alpha/frame2/hindi/DevanagariMeasures.h"
#include "ocr/alpha/frame2/hindi/DevanagariPreparation.h"
#include "ocr/alpha/frame2/hindi/DevanagariSegmentPasses.h"
#include "ocr/alpha/frame2/hindi/HindiBoxMeasures.h"
#include "ocr/alpha/frame2/hindi/HindiComponentCleanup.h"
#include "ocr/alpha/frame2/hindi/HindiHeadlines.h"
#include "ocr/alpha/frame2/hindi/HindiWorkArea.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

// A headline row is inked over at least this share (in tenths) of the word's width.
constexpr int32_t kHeadlineCoverTenths = 6;
// Rows of a band hold at least half the ink of its fullest row.
constexpr int32_t kBandShareHalves = 1;
// Cuts a line may hold: a bound on the work of a noisy line.
constexpr size_t kCutCapacity = 5120;

int32_t rowInk(const LabelMap& labels, const LineNode* c, int32_t y)
{
    int32_t n = 0;
    for (int32_t x = c->box.left; x <= c->box.right; ++x)
        n += labels.at(x, y) == c->labelId ? 1 : 0;
    return n;
}

struct Piece {
    int32_t left;
    int32_t right;
};

// The stems of the vowel signs stand apart from their letters under the headline; a piece this
// narrow (in tenths of the body height) is such a stem.
constexpr int32_t kStemTenths = 4;

// Where the ink above the headline around a stem reaches: a left-side sign's hook bends over the
// letter after it, the long i's over the letter before.
bool hookBendsRight(const LabelMap& labels, const LineNode* word, HeadlineBand headline, Piece stem)
{
    std::vector<bool> inked(static_cast<size_t>(word->box.width()), false);
    for (int32_t x = word->box.left; x <= word->box.right; ++x) {
        for (int32_t y = headline.upper + 1; y <= word->box.top; ++y) {
            if (labels.at(x, y) == word->labelId) {
                inked[static_cast<size_t>(x - word->box.left)] = true;
                break;
            }
        }
    }
    int32_t from = stem.left - word->box.left;
    int32_t to = stem.right - word->box.left;
    bool any = false;
    for (int32_t x = from; x <= to; ++x)
        any = any || inked[static_cast<size_t>(x)];
    if (!any)
        return false;
    while (from > 0 && inked[static_cast<size_t>(from - 1)])
        --from;
    while (to + 1 < word->box.width() && inked[static_cast<size_t>(to + 1)])
        ++to;
    const int32_t leftReach = stem.left - word->box.left - from;
    const int32_t rightReach = to - (stem.right - word->box.left);
    return rightReach > leftReach;
}

// The word's first run of inked columns under the headline when it is a vowel sign's stem (narrower
// than kStemTenths of the body) with more ink after it; none otherwise.
std::optional<Piece> leadingStem(const LabelMap& labels, const LineNode* word, HeadlineBand headline, int32_t body)
{
    const auto inkedUnder = [&](int32_t x) {
        for (int32_t y = word->box.bottom; y < headline.lower; ++y)
            if (labels.at(x, y) == word->labelId)
                return true;
        return false;
    };
    int32_t x = word->box.left;
    while (x <= word->box.right && !inkedUnder(x))
        ++x;
    Piece stem {x, x - 1};
    while (x <= word->box.right && inkedUnder(x))
        stem.right = x++;
    if (stem.right < stem.left || 10 * (stem.right - stem.left + 1) >= kStemTenths * body)
        return std::nullopt;
    while (x <= word->box.right && !inkedUnder(x))
        ++x;
    return x <= word->box.right ? std::optional<Piece>(stem) : std::nullopt;
}

// The pieces of a word between its cuts, with the stems put back with their letters. A cut in the
// gap just right of a joined left part (joinedRights: their right columns) is not made: that part
// and the stem after it are one letter.
std::vector<Piece> wordPieces(const LabelMap& labels, const LineNode* word, HeadlineBand headline, int32_t body,
    const std::vector<int32_t>& joinedRights)
{
    const std::vector<int32_t> cuts = FindHeadlineGapCuts(labels, word, headline, kCutCapacity);
    std::vector<Piece> pieces;
    int32_t left = word->box.left;
    int32_t previous = left - 1;
    for (const int32_t cut : cuts) {
        const int32_t x = word->box.left + cut;
        const bool joined = std::any_of(
            joinedRights.begin(), joinedRights.end(), [&](int32_t right) { return right > previous && right < x; });
        previous = x;
        if (joined)
            continue;
        pieces.push_back({left, x});
        left = x + 1;
    }
    pieces.push_back({left, word->box.right});
    // The stems measured under the headline: the ink between the piece's cut columns. The hook is
    // looked for over the stem's own columns: a cut falls midway in the gap, and the piece may reach
    // under the tail of the next letter's e sign.
    auto inkColumns = [&](const Piece& p) {
        Piece ink {p.right + 1, p.left - 1};
        for (int32_t x = p.left; x <= p.right; ++x) {
            for (int32_t y = word->box.bottom; y < headline.lower; ++y) {
                if (labels.at(x, y) == word->labelId) {
                    ink.left = std::min(ink.left, x);
                    ink.right = std::max(ink.right, x);
                    break;
                }
            }
        }
        return ink;
    };
    for (size_t i = 0; i < pieces.size() && pieces.size() > 1;) {
        const Piece stem = inkColumns(pieces[i]);
        if (10 * (stem.right - stem.left + 1) >= kStemTenths * body) {
            ++i;
            continue;
        }
        const bool right = i + 1 < pieces.size()
            && (i == 0 || (stem.left <= stem.right && hookBendsRight(labels, word, headline, stem)));
        if (right) {
            pieces[i + 1].left = pieces[i].left;
            pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            pieces[i - 1].right = pieces[i].right;
            pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return pieces;
}

int32_t columnOverlap(const LineBox& a, const LineBox& b)
{
    return std::min(a.right, b.right) - std::max(a.left, b.left) + 1;
}

bool isSmall(const LineNode* n, int32_t body)
{
    return 2 * n->box.height() < body && 5 * n->box.width() < 3 * body;
}

// Gives a mark to the piece whose columns it shares most: a small one (the nukta below, a sign
// drawn apart) when it shares at least half its width, one standing clear above the headline (the
// anusvara's dot, the candrabindu) when it shares any column. Two small marks stacked in one column
// (the visarga's and the colon's dots) become one.
void attachMarks(LineWorkArea& area, LabelMap& labels, LineNode* textLine, int32_t headlineTop, DevanagariLine& line)
{
    const int32_t body = line.body;
    for (LineNode* mark = textLine->firstChild; mark != nullptr;) {
        LineNode* next = mark->next;
        const bool above = mark->box.bottom > headlineTop && 3 * mark->box.height() < 2 * body;
        if (!above && !isSmall(mark, body)) {
            mark = next;
            continue;
        }
        LineNode* best = nullptr;
        int32_t bestShare = 0;
        for (LineNode* other = textLine->firstChild; other != nullptr; other = other->next) {
            if (other == mark || (above && other->box.bottom > headlineTop))
                continue;
            const int32_t share = columnOverlap(mark->box, other->box);
            if ((above || 2 * share >= mark->box.width()) && share > bestShare) {
                best = other;
                bestShare = share;
            }
        }
        if (best == nullptr) {
            mark = next;
            continue;
        }
        MergeHindiComponent(best, mark, labels);
        RemoveCharNode(area, mark);
        (above ? line.nasalMarked : line.dotMarked).push_back(best);
        // The survivor may now start further left: keep the line in column order.
        textLine->box.left = INT16_MAX;
        textLine->box.bottom = INT16_MAX;
        SortComponentsByLeft(area, textLine);
        mark = textLine->firstChild;
    }
}

// The headline the stage fitted to the component's strokes, a band of its stroke's thickness around
// the fitted rows; none when it has none.
HeadlineBand fittedHeadline(const LineNode* c)
{
    const DevanagariFields& d = c->devanagari;
    if (d.headlineRows.size() != static_cast<size_t>(c->box.width()))
        return {};
    const auto [low, high] = std::minmax_element(d.headlineRows.begin(), d.headlineRows.end());
    const int32_t t = std::max<int32_t>(d.strokeThickness, 1);
    return {static_cast<int16_t>(std::max<int32_t>(*low - (t - 1) / 2, c->box.bottom)),
        static_cast<int16_t>(std::min<int32_t>(*high + t / 2, c->box.top))};
}

// The stroke measures and fitted headline rows of a line of thin strokes, which keeps its
// components: strokes of 2 pixels and less are too thin to tell an overlap or a stray dot from a
// letter's own stroke.
void measureThinLine(const LabelMap& labels, LineNode* textLine, int32_t thickness)
{
    MeasureComponentThickness(labels, textLine, thickness);
    MeasureStemWidths(labels, textLine);
    FitComponentHeadlines(labels, textLine);
    const int32_t measuredBody = MeasureBodyHeight(textLine, thickness);
    DropImplausibleHeadlines(textLine, measuredBody);
    AlignHeadlines(textLine, thickness);
}

} // namespace

HeadlineBand FindComponentHeadline(const LabelMap& labels, const LineNode* c)
{
    const int32_t h = c->box.height();
    const int32_t w = c->box.width();
    if (h < 4 || w < 2)
        return {};
    const int32_t from = c->box.bottom + 4 * h / 10;
    int32_t bestRow = -1;
    int32_t bestInk = 0;
    for (int32_t y = from; y <= c->box.top; ++y) {
        const int32_t ink = rowInk(labels, c, y);
        if (ink > bestInk) {
            bestInk = ink;
            bestRow = y;
        }
    }
    if (bestRow < 0 || 10 * bestInk < kHeadlineCoverTenths * w)
        return fittedHeadline(c);
    HeadlineBand band {static_cast<int16_t>(bestRow), static_cast<int16_t>(bestRow)};
    auto inBand = [&](int32_t y) { return 2 * rowInk(labels, c, y) >= kBandShareHalves * bestInk; };
    while (band.lower > c->box.bottom && inBand(band.lower - 1))
        --band.lower;
    while (band.upper < c->box.top && inBand(band.upper + 1))
        ++band.upper;
    return band;
}

std::vector<int32_t> FindHeadlineGapCuts(
    const LabelMap& labels, const LineNode* word, HeadlineBand headline, size_t capacity)
{
    std::vector<int32_t> cuts;
    if (!headline.found())
        return cuts;
    const int32_t w = word->box.width();
    std::vector<bool> inked(static_cast<size_t>(w), false);
    for (int32_t x = 0; x < w; ++x) {
        for (int32_t y = word->box.bottom; y < headline.lower; ++y) {
            if (labels.at(word->box.left + x, y) == word->labelId) {
                inked[static_cast<size_t>(x)] = true;
                break;
            }
        }
    }
    int32_t x = 0;
    while (x < w && !inked[static_cast<size_t>(x)])
        ++x;
    while (x < w && cuts.size() < capacity) {
        while (x < w && inked[static_cast<size_t>(x)])
            ++x;
        const int32_t gapStart = x;
        while (x < w && !inked[static_cast<size_t>(x)])
            ++x;
        if (x < w)
            cuts.push_back((gapStart + x - 1) / 2);
    }
    return cuts;
}

namespace {

// Hands each stroke standing above the headline whole to the piece holding most of its ink: a cut
// under the headline runs straight up through it, and the tail of an e sign reaching back over the
// letter before would make that letter's cell read with a sign of its own. Pieces are labelled
// firstLabel to lastLabel within the word's box.
void joinRaisedStrokes(
    LabelMap& labels, const LineBox& word, int32_t headlineUpper, int32_t firstLabel, int32_t lastLabel)
{
    const auto ours = [&](int32_t x, int32_t y) {
        const int32_t label = labels.at(x, y);
        return label >= firstLabel && label <= lastLabel;
    };
    const int32_t width = word.width();
    std::vector<bool> seen(static_cast<size_t>(width) * static_cast<size_t>(std::max(word.top - headlineUpper, 0)));
    const auto visit = [&](int32_t x, int32_t y) {
        const size_t at = static_cast<size_t>(y - headlineUpper - 1) * static_cast<size_t>(width)
            + static_cast<size_t>(x - word.left);
        const bool first = !seen[at];
        seen[at] = true;
        return first;
    };
    std::vector<int32_t> shares(static_cast<size_t>(lastLabel - firstLabel + 1));
    std::vector<std::pair<int32_t, int32_t>> stroke;
    for (int32_t y = headlineUpper + 1; y <= word.top; ++y) {
        for (int32_t x = word.left; x <= word.right; ++x) {
            if (!ours(x, y) || !visit(x, y))
                continue;
            std::fill(shares.begin(), shares.end(), 0);
            stroke.assign(1, {x, y});
            for (size_t i = 0; i < stroke.size(); ++i) {
                const auto [px, py] = stroke[i];
                ++shares[static_cast<size_t>(labels.at(px, py) - firstLabel)];
                for (int32_t ny = std::max(py - 1, headlineUpper + 1); ny <= std::min<int32_t>(py + 1, word.top);
                     ++ny) {
                    for (int32_t nx = std::max<int32_t>(px - 1, word.left); nx <= std::min<int32_t>(px + 1, word.right);
                         ++nx) {
                        if (ours(nx, ny) && visit(nx, ny))
                            stroke.emplace_back(nx, ny);
                    }
                }
            }
            const auto most = std::max_element(shares.begin(), shares.end()) - shares.begin();
            for (const auto& [px, py] : stroke)
                labels.at(px, py) = firstLabel + static_cast<int32_t>(most);
        }
    }
}

// The line's headline: the middle of its words' bands (a band far from it is a stroke across a
// letter, not a headline); none when no word has one.
HeadlineBand lineHeadline(const LabelMap& labels, const LineNode* textLine)
{
    std::vector<int32_t> lowers;
    std::vector<int32_t> uppers;
    for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        const HeadlineBand band = FindComponentHeadline(labels, c);
        if (band.found() && band.lower > c->box.bottom) {
            lowers.push_back(band.lower);
            uppers.push_back(band.upper);
        }
    }
    if (lowers.empty())
        return {};
    const auto middle = static_cast<std::ptrdiff_t>(lowers.size() / 2);
    std::nth_element(lowers.begin(), lowers.begin() + middle, lowers.end());
    std::nth_element(uppers.begin(), uppers.begin() + middle, uppers.end());
    return {static_cast<int16_t>(lowers[lowers.size() / 2]), static_cast<int16_t>(uppers[uppers.size() / 2])};
}

// The pieces cut from the words of a line, each with the word it was cut from.
using CutPieces = std::vector<std::pair<const LineNode*, const LineNode*>>;

// Puts each piece of the word in a node of its own label after it, the strokes above the headline
// whole with the piece holding most of each, and takes the word out. False when a piece cannot get
// a node.
bool cutWord(LineWorkArea& area, LabelMap& labels, LineNode* textLine, LineNode* word, HeadlineBand headline,
    const std::vector<Piece>& pieces, CutPieces& cutPieces)
{
    LineNode* previous = word;
    std::vector<LineNode*> made;
    const int32_t firstLabel = labels.lastId + 1;
    for (const Piece& piece : pieces) {
        const LineBox columns {
            static_cast<int16_t>(piece.left), word->box.top, static_cast<int16_t>(piece.right), word->box.bottom};
        LineNode* node = InsertCharNode(area, textLine, previous, previous->next, columns, word->creationValue);
        if (node == nullptr)
            return false;
        node->labelId = ++labels.lastId;
        RelabelComponent(labels, columns, word->labelId, node->labelId);
        made.push_back(node);
        cutPieces.emplace_back(node, word);
        previous = node;
    }
    joinRaisedStrokes(labels, word->box, headline.upper, firstLabel, labels.lastId);
    for (LineNode* node : made) {
        // A raised stroke may have come from the columns of a neighbour.
        node->box.left = word->box.left;
        node->box.right = word->box.right;
        if (!ShrinkBoxToLabel(labels, node)) {
            RemoveCharNode(area, node);
            continue;
        }
        const LineBox& box = node->box;
        for (int32_t y = box.bottom; y <= box.top; ++y) {
            for (int32_t x = box.left; x <= box.right; ++x)
                node->pixelCount += labels.at(x, y) == node->labelId ? 1 : 0;
        }
    }
    RemoveCharNode(area, word);
    return true;
}

// The stage of a line of thin strokes: its words are cut at every column without ink under the
// headline, the vowel signs' stems put back with their letters.
bool cutThinLine(LineWorkArea& area, LabelMap& labels, LineNode* textLine, int32_t thickness, DevanagariLine& line)
{
    measureThinLine(labels, textLine, thickness);
    const HeadlineBand lineBand = lineHeadline(labels, textLine);
    if (!lineBand.found())
        return true;
    const int32_t slack = lineBand.upper - lineBand.lower + 2;
    auto onHeadline = [&](const HeadlineBand& band) {
        return band.found() && std::abs(band.lower - lineBand.lower) <= slack
            && std::abs(band.upper - lineBand.upper) <= slack;
    };
    std::vector<int32_t> bodies;
    for (LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        const HeadlineBand band = FindComponentHeadline(labels, c);
        if (onHeadline(band) && band.lower > c->box.bottom)
            bodies.push_back(band.lower - c->box.bottom);
    }
    if (bodies.empty())
        return true;
    std::nth_element(bodies.begin(), bodies.begin() + static_cast<std::ptrdiff_t>(bodies.size() / 2), bodies.end());
    const int32_t body = std::max(bodies[bodies.size() / 2], 2);
    line.body = body;
    // A letter drawn in two parts, only the right one of which hangs from the headline (the loop
    // and the stem of sha in some faces), is one word: the left part, reaching up to the headline
    // without one of its own, joins the part after it when they (nearly) touch.
    const int32_t touching = std::max(2, body / 6);
    const auto partOfNext = [&](const LineNode* c, const LineNode* next) {
        return !onHeadline(FindComponentHeadline(labels, c)) && onHeadline(FindComponentHeadline(labels, next))
            && c->box.top >= lineBand.lower - 1 && next->box.left - c->box.right <= touching
            && 3 * c->box.height() >= 2 * body;
    };
    // The headline a component hangs from; a joined letter's covers only a part of it: it is the line's.
    const auto wordBand = [&](const LineNode* c) {
        const HeadlineBand band = FindComponentHeadline(labels, c);
        return !onHeadline(band) && c->box.top >= lineBand.upper && c->box.bottom < lineBand.lower ? lineBand : band;
    };
    // A long a's or o's stem that the headline leaves apart from its letter (a serif face at small
    // sizes) starts the next component; unless its hook bends right (the short i's), it joins the
    // letter before it, which the cuts then give it.
    const auto stemOfPrevious = [&](const LineNode* c, const LineNode* next) {
        const HeadlineBand band = wordBand(next);
        if (!onHeadline(wordBand(c)) || !onHeadline(band) || next->box.left - c->box.right > touching)
            return false;
        const std::optional<Piece> stem = leadingStem(labels, next, band, body);
        return stem.has_value() && !hookBendsRight(labels, next, band, *stem);
    };
    std::vector<int32_t> joinedRights;
    for (LineNode* c = textLine->firstChild; c != nullptr && c->next != nullptr;) {
        LineNode* next = c->next;
        const bool part = partOfNext(c, next);
        if (part || stemOfPrevious(c, next)) {
            if (part)
                joinedRights.push_back(c->box.right);
            MergeHindiComponent(c, next, labels);
            RemoveCharNode(area, next);
            continue;
        }
        c = next;
    }
    struct Word {
        LineNode* node;
        HeadlineBand headline;
    };
    std::vector<Word> words;
    for (LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        const HeadlineBand band = wordBand(c);
        if (onHeadline(band) && band.lower > c->box.bottom)
            words.push_back({c, band});
    }
    CutPieces cutPieces;
    for (const Word& word : words) {
        if (2 * word.node->box.width() <= body)
            continue;
        const std::vector<Piece> pieces = wordPieces(labels, word.node, word.headline, body, joinedRights);
        if (pieces.size() >= 2 && !cutWord(area, labels, textLine, word.node, word.headline, pieces, cutPieces))
            return false;
    }
    // Such a part inside a word (sha ending it) lies between the word's cut pieces: in column order
    // it meets the stem it belongs to only now. Two pieces of one word were parted by its cuts.
    textLine->box.left = INT16_MAX;
    textLine->box.bottom = INT16_MAX;
    SortComponentsByLeft(area, textLine);
    const auto wordOf = [&cutPieces](const LineNode* n) {
        const auto at = std::find_if(cutPieces.begin(), cutPieces.end(), [n](const auto& p) { return p.first == n; });
        return at == cutPieces.end() ? n : at->second;
    };
    for (LineNode* c = textLine->firstChild; c != nullptr && c->next != nullptr;) {
        LineNode* next = c->next;
        if (wordOf(c) != wordOf(next) && partOfNext(c, next)) {
            MergeHindiComponent(c, next, labels);
            RemoveCharNode(area, next);
            continue;
        }
        c = next;
    }
    attachMarks(area, labels, textLine, lineBand.upper, line);
    line.dotsKnown = true;
    return true;
}

// The row of the line's headline top: the middle over the words of their highest fitted row and
// half the stroke; -1 when no word has a headline.
int32_t fittedHeadlineTop(const LineNode* textLine, int32_t thickness)
{
    std::vector<int32_t> tops;
    for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        const std::vector<uint16_t>& rows = c->devanagari.headlineRows;
        if (!rows.empty())
            tops.push_back(*std::max_element(rows.begin(), rows.end()) + thickness / 2);
    }
    if (tops.empty())
        return -1;
    const auto middle = tops.begin() + static_cast<std::ptrdiff_t>(tops.size() / 2);
    std::nth_element(tops.begin(), middle, tops.end());
    return *middle;
}

// The stage of a line of strokes thicker than 2 pixels: overlapping pieces joined, words cut where
// only the headline joins them, then traced into pieces with their zones, and the marks, hooks and
// fragments joined to the pieces they belong to.
bool segmentThickLine(LineWorkArea& area, LabelMap& labels, LineNode* textLine, int32_t T, DevanagariLine& line)
{
    FillEdgeNotches(labels, textLine);
    MeasureComponentThickness(labels, textLine, T);
    MeasureStemWidths(labels, textLine);
    MergeOverlappingComponents(area, labels, textLine, T);
    std::vector<HeadlineCutPoint> points;
    FindHeadlineOnlyColumns(textLine, points, T);
    if (!points.empty() && !SplitAtHeadlineGaps(area, labels, textLine, points, T))
        return false;
    FitComponentHeadlines(labels, textLine);
    const int32_t B = MeasureBodyHeight(textLine, T);
    DropImplausibleHeadlines(textLine, B);
    AlignHeadlines(textLine, T);
    DropNoiseFragments(area, labels, textLine, B, T);
    // The marks standing clear above the headline (the anusvara's dot, the candrabindu) before the
    // passes join them: the pieces that take them carry a nasal sign.
    const int32_t headlineTop = fittedHeadlineTop(textLine, T);
    std::vector<LineBox> nasalMarks;
    for (const LineNode* c = textLine->firstChild; c != nullptr && headlineTop >= 0; c = c->next) {
        if (c->box.bottom > headlineTop && 3 * c->box.height() < 2 * B)
            nasalMarks.push_back(c->box);
    }
    std::vector<int32_t> work;
    if (!SegmentDevanagariWords(area, labels, textLine, work, B))
        return false;
    JoinHooksAfterCuts(area, labels, textLine, B);
    AttachSideMarks(area, labels, textLine, B);
    MergeShortBodies(area, labels, textLine, B);
    RelabelPieceZones(labels, textLine, B);
    AttachFragments(area, labels, textLine, B, T);
    MergeMarksIntoNeighbours(area, labels, textLine, B);
    ResplitSharedPieces(area, labels, textLine, B);
    line.body = B + T / 2;
    // A mark still standing alone starts at its own lower row: it is no piece's.
    for (LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        const bool marked = std::any_of(nasalMarks.begin(), nasalMarks.end(), [c](const LineBox& mark) {
            return mark.bottom > c->box.bottom && mark.top <= c->box.top && columnOverlap(mark, c->box) > 0;
        });
        if (marked)
            line.nasalMarked.push_back(c);
    }
    // A mark the passes left alone goes to the piece under it.
    if (headlineTop >= 0)
        attachMarks(area, labels, textLine, headlineTop, line);
    return true;
}

} // namespace

bool RunDevanagariStage(LineWorkArea& area, LabelMap& labels, LineNode* textLine, DevanagariLine& line)
{
    line = {};
    MarkMainComponents(textLine);
    const int32_t thickness = EstimateHeadlineThickness(labels, textLine);
    DropNoiseSpecks(area, labels, textLine, thickness);
    return thickness > 2 ? segmentThickLine(area, labels, textLine, thickness, line)
                         : cutThinLine(area, labels, textLine, thickness, line);
}
