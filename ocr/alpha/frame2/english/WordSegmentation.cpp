#include "ocr/alpha/frame2/english/WordSegmentation.h"

#include "ocr/alpha/common/CellProfiles.h"
#include "ocr/alpha/common/LineGeometry.h"
#include "ocr/alpha/frame2/NeighbourRules.h"
#include "ocr/alpha/frame2/SecondFrameLinePass.h"
#include "ocr/alpha/frame2/english/EnglishWords.h"
#include "ocr/alpha/frame2/english/WordCombinations.h"
#include "ocr/core/Utf16.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace {

// The distance of a span too wide for one character, which is not read.
constexpr uint32_t kUnreadSpan = 999999;
constexpr int64_t kNoPath = 10000000;
constexpr size_t kKeptPartialPaths = 5;
constexpr size_t kKeptPaths = 10;
// An alternative of the kind a typical form asks for is as good a reading when its distance is
// within 17.5 % (in thousandths) of the first one's.
constexpr int64_t kAlternativeShare = 175;
// The flags of a piece whose first reading the lattice corrects: low, or of the x-height.
constexpr int16_t kCorrectedFlags = 0x2 | 0x800;

// One span of the lattice: its reading (classes, box, bitmap, flags) and the same candidates as
// codes for the word search.
struct Span {
    CellReading reading;
    CandidateRecord record;

    uint32_t distance() const { return record.count > 0 ? record.distances[0] : kUnreadSpan; }
};

struct Path {
    int64_t cost = kNoPath;
    std::vector<uint8_t> spans; // the pieces each character spans, in order
};

// A reading of a path: its text over every position, what it costs, whether the dictionary made it.
struct Found {
    size_t path = 0;
    std::string text;
    int64_t cost = 0;
    bool dictionary = false;
};

bool isDigitCode(uint16_t c)
{
    return IsAsciiDigit(c) != 0;
}

bool isLetterCode(uint16_t c)
{
    return IsAsciiLetter(c) != 0;
}

bool isCurrency(uint16_t c)
{
    return c == '$' || c == 0x80 || c == 0xA3 || c == 0xA5; // $, euro, pound and yen in Windows-1252
}

bool isNumberSign(uint16_t c)
{
    return c == ',' || c == '.' || c == ':';
}

char lower(uint16_t c)
{
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
}

class Segmentation {
public:
    Segmentation(SecondFrameLinePass& pass, LineNode* cell, std::span<const int32_t> cuts, int32_t Wc, int32_t Hc)
        : m_pass(pass)
        , m_cell(cell)
        , m_Wc(Wc)
        , m_Hc(Hc)
        , m_pieces(cuts.size() + 1)
    {
        m_edges.push_back(cell->box.left);
        m_edges.insert(m_edges.end(), cuts.begin(), cuts.end());
        m_edges.push_back(cell->box.right + 1);
    }

    bool valid() const
    {
        for (size_t i = 0; i + 1 < m_edges.size(); ++i) {
            if (m_edges[i] >= m_edges[i + 1])
                return false;
        }
        return m_cell->cellBitmap != nullptr && m_cell->owner != nullptr && m_cell->spaceFlag == 0;
    }

    int run()
    {
        // Sized from the piece count: a cell may be cut at any number of columns.
        m_lattice.resize(m_pieces);
        for (size_t i = 0; i < m_pieces; ++i) {
            for (size_t s = 1; s <= kLongestSpan && i + s <= m_pieces; ++s)
                readSpan(i, s);
        }
        findPaths();
        if (m_paths.empty())
            return 0;
        std::vector<Found> found;
        for (size_t p = 0; p < m_paths.size(); ++p) {
            searchWords(p, found);
            if (std::optional<Found> form = typicalForm(p))
                found.push_back(*std::move(form));
        }
        std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.cost < b.cost; });
        return rebuild(choose(found)) ? 1 : 0;
    }

private:
    Span& span(size_t i, size_t s) { return m_lattice[i][s - 1]; }

    void readSpan(size_t i, size_t s)
    {
        Span& sp = span(i, s);
        CellReading& r = sp.reading;
        r.box = m_cell->box;
        r.box.left = static_cast<int16_t>(m_edges[i]);
        r.box.right = static_cast<int16_t>(m_edges[i + s] - 1);
        const int32_t first = m_edges[i] - m_cell->box.left;
        const int32_t last = m_edges[i + s] - 1 - m_cell->box.left;
        r.bitmap.reset(CropCellPart(m_cell->cellBitmap, r.box, m_cell->box.width(), m_cell->box.height(), first, last));
        if (r.bitmap == nullptr || (s >= 2 && r.box.width() >= 2 * r.box.height()))
            return;
        // Read as if it stood before the cell, on an upright line.
        if (!m_pass.readTrialCell(m_pass.geometry, r, m_cell->previous, m_cell, false, static_cast<uint16_t>(m_Wc),
                static_cast<uint16_t>(m_Hc)))
            return;
        if (s == 1 && (r.flags & kCorrectedFlags) != 0)
            correctPiece(i, r);
        const std::u16string_view classes = m_pass.module.constants().classes;
        sp.record.box = r.box;
        sp.record.span = static_cast<int16_t>(s);
        for (int k = 0; k < r.block.count && sp.record.count < kMostListedCandidates; ++k) {
            const uint16_t cls = r.block.candidates[k];
            if (cls >= classes.size())
                continue;
            sp.record.codes[sp.record.count] = classes[cls];
            sp.record.distances[sp.record.count] = r.block.distances[k];
            ++sp.record.count;
        }
    }

    bool has(const CellCandidateBlock& block, char32_t c) const
    {
        const uint16_t cls = m_pass.tables.classOf(c);
        return std::find(block.candidates, block.candidates + block.count, cls) != block.candidates + block.count;
    }

    // The first readings a single piece low on the line or of the x-height is known to take for
    // another: a small round "0" is an "o", a "2" inside the cell an "a", an "I" an "r".
    void correctPiece(size_t i, CellReading& r) const
    {
        CellCandidateBlock& b = r.block;
        if (b.count == 0)
            return;
        const LineBox line = m_cell->owner->box;
        const int32_t W = r.box.width();
        const int32_t H = r.box.height();
        if (m_pass.is(b.candidates[0], U'0') && 100 * (line.top - r.box.top) > 15 * line.height() && 10 * H < 13 * W)
            b.candidates[0] = m_pass.tables.classOf(U'o');
        else if (m_pass.is(b.candidates[0], U'2') && i > 0 && i + 1 < m_pieces && !has(b, U'a'))
            b.candidates[0] = m_pass.tables.classOf(U'a');
        else if (m_pass.is(b.candidates[0], U'I') && !has(b, U'r')) {
            // The first two move down one place over the third; the distances stay where they are
            // (a slot the list gains takes the distance before it).
            const int moved = std::min<int>(b.count, 2);
            for (int k = moved; k > 0; --k)
                b.candidates[k] = b.candidates[k - 1];
            if (b.count <= moved) {
                b.distances[b.count] = b.distances[b.count - 1];
                ++b.count;
            }
            b.candidates[0] = m_pass.tables.classOf(U'r');
        }
    }

    // The five cheapest partial paths to every piece edge, and the ten cheapest that end at the
    // cell's right edge.
    void findPaths()
    {
        std::vector<std::vector<Path>> best(m_pieces + 1);
        best[0].push_back({0, {}});
        for (size_t j = 1; j <= m_pieces; ++j) {
            std::vector<Path>& here = best[j];
            for (size_t s = 1; s <= kLongestSpan && s <= j; ++s) {
                const int64_t step = static_cast<int64_t>(s) * span(j - s, s).distance();
                for (const Path& p : best[j - s]) {
                    Path longer {std::min(p.cost + step, kNoPath), p.spans};
                    longer.spans.push_back(static_cast<uint8_t>(s));
                    here.push_back(std::move(longer));
                }
            }
            std::stable_sort(here.begin(), here.end(), [](const Path& a, const Path& b) { return a.cost < b.cost; });
            here.resize(std::min(here.size(), j == m_pieces ? kKeptPaths : kKeptPartialPaths));
        }
        for (Path& p : best[m_pieces]) {
            if (p.cost < kNoPath)
                m_paths.push_back(std::move(p));
        }
    }

    std::vector<CandidateRecord> recordsOf(size_t p)
    {
        std::vector<CandidateRecord> records;
        size_t at = 0;
        for (const uint8_t s : m_paths[p].spans) {
            records.push_back(span(at, s).record);
            at += s;
        }
        return records;
    }

    static int64_t firstCost(const CandidateRecord& r)
    {
        return static_cast<int64_t>(r.span) * (r.count > 0 ? r.distances[0] : kUnreadSpan);
    }

    // The dictionary readings of the path, also without a sign at either end; a search looks up at
    // most kCombinationLookups words, and a cell makes at most ten paths of up to four searches.
    void searchWords(size_t p, std::vector<Found>& found)
    {
        const std::vector<CandidateRecord> records = recordsOf(p);
        if (std::any_of(records.begin(), records.end(), [](const CandidateRecord& r) { return r.count == 0; }))
            return;
        const size_t n = records.size();
        const bool signFirst = n > 1 && IsAsciiSign(records.front().codes[0]) != 0;
        const bool signLast = n > 1 && IsAsciiSign(records.back().codes[0]) != 0;
        const auto limit = static_cast<int32_t>(m_pieces + 1);
        for (const size_t from : {size_t {0}, size_t {1}}) {
            for (const size_t to : {n, n - 1}) {
                if ((from == 1 && !signFirst) || (to != n && !signLast) || from >= to)
                    continue;
                std::vector<CombinationResult> results;
                const std::span<const CandidateRecord> part(records.data() + from, to - from);
                SearchWordCombinations(m_pass.words, part, ListMode::Word, limit, m_paths[p].cost, results);
                for (CombinationResult& r : results) {
                    Found f {p, {}, r.cost, true};
                    for (size_t k = 0; k < from; ++k) {
                        f.text.push_back(static_cast<char>(records[k].codes[0]));
                        f.cost += firstCost(records[k]);
                    }
                    f.text += r.text;
                    for (size_t k = to; k < n; ++k) {
                        f.text.push_back(static_cast<char>(records[k].codes[0]));
                        f.cost += firstCost(records[k]);
                    }
                    found.push_back(std::move(f));
                }
            }
        }
    }

    // The candidate of a position that is of the kind (its first when it is), or one within 17.5 %
    // of the first distance; none without.
    template <typename Kind> static std::optional<size_t> alternative(const CandidateRecord& r, Kind kind)
    {
        if (r.count == 0)
            return std::nullopt;
        for (size_t k = 0; k < r.count; ++k) {
            if (kind(r.codes[k])
                && (k == 0 || 1000 * int64_t {r.distances[k]} <= (1000 + kAlternativeShare) * r.distances[0]))
                return k;
        }
        return std::nullopt;
    }

    // The path read as a typical form: an amount (a currency sign beside digits), a time (digits
    // and am or pm), a run of digits with letters read among them, or a run of letters with digits.
    std::optional<Found> typicalForm(size_t p)
    {
        const std::vector<CandidateRecord> records = recordsOf(p);
        const size_t n = records.size();
        if (n < 2)
            return std::nullopt;
        std::vector<size_t> pick(n, 0);
        size_t digits = 0;
        size_t letters = 0;
        for (const CandidateRecord& r : records) {
            digits += r.count > 0 && isDigitCode(r.codes[0]) ? 1 : 0;
            letters += r.count > 0 && isLetterCode(r.codes[0]) ? 1 : 0;
        }
        const auto take = [&](size_t k, auto kind) {
            const std::optional<size_t> a = alternative(records[k], kind);
            if (a)
                pick[k] = *a;
            return a.has_value();
        };
        const auto digitOrSign = [](uint16_t c) { return isDigitCode(c) || isNumberSign(c); };
        const auto digitRun = [&](size_t from, size_t to) {
            bool ok = true;
            for (size_t k = from; k < to && ok; ++k)
                ok = take(k, digitOrSign);
            return ok;
        };
        const auto letterIs = [](char c) { return [c](uint16_t code) { return lower(code) == c; }; };
        bool formed = false;
        if (n >= 3 && (take(n - 2, letterIs('a')) || take(n - 2, letterIs('p'))) && take(n - 1, letterIs('m'))
            && digits > 0)
            formed = digitRun(0, n - 2); // a time
        else if (isCurrency(records.front().codes[0]) || isCurrency(records.back().codes[0])) {
            const bool front = isCurrency(records.front().codes[0]);
            formed = digitRun(front ? 1 : 0, front ? n : n - 1); // an amount
        } else if (digits > 0 && digits >= letters)
            formed = digitRun(0, n);
        else if (letters > 0 && digits > 0) {
            formed = true;
            for (size_t k = 0; k < n && formed; ++k)
                formed = take(k, isLetterCode);
        }
        if (!formed)
            return std::nullopt;
        Found f {p, {}, 0, false};
        for (size_t k = 0; k < n; ++k) {
            f.text.push_back(static_cast<char>(records[k].codes[pick[k]]));
            f.cost += static_cast<int64_t>(records[k].span) * records[k].distances[pick[k]];
        }
        return f;
    }

    // The cheapest reading; a dictionary word within 17.5 % of a cheaper form is taken before it.
    // Without any, the cheapest path as it reads.
    Found choose(const std::vector<Found>& found)
    {
        if (found.empty()) {
            Found f {0, {}, m_paths[0].cost, false};
            for (const CandidateRecord& r : recordsOf(0))
                f.text.push_back(static_cast<char>(r.count > 0 ? r.codes[0] : 0));
            return f;
        }
        const auto word = std::find_if(found.begin(), found.end(), [](const Found& f) { return f.dictionary; });
        if (word != found.end() && 1000 * word->cost <= (1000 + kAlternativeShare) * found.front().cost)
            return *word;
        return found.front();
    }

    bool rebuild(const Found& chosen)
    {
        const Path& path = m_paths[chosen.path];
        std::vector<Span*> spans;
        size_t at = 0;
        for (const uint8_t s : path.spans) {
            Span& sp = span(at, s);
            if (sp.record.count == 0 || sp.reading.bitmap == nullptr)
                return false;
            spans.push_back(&sp);
            at += s;
        }
        for (size_t k = 0; k < spans.size(); ++k) {
            const uint16_t cls = m_pass.tables.classOfCode(static_cast<uint8_t>(chosen.text[k]));
            if (cls != kNoClass)
                PlaceClassAtRank(spans[k]->reading.block, cls, 0);
        }
        LineNode* textLine = m_cell->owner;
        std::vector<LineNode*> made;
        for (size_t k = 0; k + 1 < spans.size(); ++k) {
            CellReading& r = spans[k]->reading;
            LineNode* node
                = InsertComponentNode(m_pass.area, textLine, m_cell->previous, m_cell, r.box, m_cell->creationValue);
            if (node == nullptr) {
                // The cell stays whole rather than half cut.
                for (LineNode* m : made)
                    RemoveComponentNode(m_pass.area, m);
                return false;
            }
            AdoptCellReading(node, r, kWeightSplit);
            made.push_back(node);
        }
        AdoptCellReading(m_cell, spans.back()->reading, kWeightSplit);
        return true;
    }

    SecondFrameLinePass& m_pass;
    LineNode* m_cell;
    int32_t m_Wc;
    int32_t m_Hc;
    size_t m_pieces;
    std::vector<int32_t> m_edges;
    std::vector<std::array<Span, kLongestSpan>> m_lattice;
    std::vector<Path> m_paths;
};

} // namespace

int SegmentCellIntoWord(
    SecondFrameLinePass& pass, LineNode* cell, std::span<const int32_t> cuts, int32_t Wc, int32_t Hc)
{
    if (cell == nullptr)
        return 0;
    Segmentation segmentation(pass, cell, cuts, Wc, Hc);
    return segmentation.valid() ? segmentation.run() : 0;
}
