/*
 * Finds repairs for a misread word, checks them against the ink and writes them into the line's
 * cells. RepairMisreadWord works on text alone and fills a candidate list; MisreadingInkAgrees
 * reads trial bitmaps without changing a cell; ApplyWordRepair and MergeCells change the line.
 * Bitmaps hold one byte per pixel, 0 for ink and 255 for paper, and row 0 is the bottom row, so a
 * box's top is its larger coordinate. A new bitmap has to be painted before the old ones are freed
 * or their cells removed, since it is made from them.
 */
#include "ocr/alpha/frame1/WordRepairEdits.h"

#include "ocr/alpha/common/CellMeasures.h"
#include "ocr/alpha/frame1/ContextPass.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>

uint16_t LetterForm::valueOf(char16_t letter) const
{
    // When the cells hold codes the letter is its own value; otherwise the class table decides,
    // and a letter without a class gives kNoClass, which setLetter tests for.
    return codes ? letter : tables.classOf(letter);
}

char16_t LetterForm::letterOf(uint16_t value) const
{
    return codes ? static_cast<char16_t>(value) : module.classCharacter(value);
}

int RepairMisreadWord(const MisreadingRows& rows, std::u16string_view word, WordRepairSearch& search,
    WordCandidateList& list, size_t longestWord)
{
    // The list is emptied before any return, so a caller that gets -1 does not see candidates of
    // an earlier word.
    list.count = 0;
    if (!search.isWord || word.size() > longestWord)
        return -1;
    if (search.isWord(word)) {
        InsertWordCandidate(list, word, 0, {});
        return 0;
    }
    if (word.size() >= 2)
        SearchWordRepairs(rows, word, search, list);
    if (list.count == 0)
        return -1;
    // A free repair counts as certain when it stands alone: two candidates give 2 even if one of
    // them costs 0.
    return list.count == 1 && list.records[0].cost == 0 ? 1 : 2;
}

bool IsCloseCandidate(const CellCandidateBlock& block, uint16_t cls, size_t letters)
{
    // The allowance grows by 9/128 of the first distance for each letter of the word. With a first
    // distance of 640 and 8 letters the bound is 640 * 200 / 128 = 1000, so a distance of 999
    // passes and 1000 does not.
    const int64_t bound = int64_t {block.distances[0]} * (9 * static_cast<int64_t>(letters) + 128) / 128;
    // The search starts behind the first candidate, so a class that is already first gives false;
    // callers test that case themselves.
    for (int k = 1; k < block.count; ++k) {
        if (block.candidates[k] == cls)
            return block.distances[k] < bound;
    }
    return false;
}

namespace {

// The cells of one word and the edits that change them.
class WordRewrite {
public:
    // The vector keeps the cells of the word as it was read and is not updated by the edits. Edit
    // positions therefore stay valid after a merge or a cut, as long as no later edit reaches back
    // to a cell already removed.
    WordRewrite(FirstFrameLinePass& pass, LetterForm form, std::vector<LineNode*> cells)
        : m_pass(pass)
        , m_form(form)
        , m_cells(std::move(cells))
    {
    }

    // The edits of the candidate in position order, each with the candidate's letters where its
    // replacement stands; stops when the word's cells run out or a cell cannot be had.
    void apply(const WordCandidate& candidate)
    {
        // Positions count letters of the word as read, while the replacement letters come from the
        // candidate, so the difference in length is carried along. For "rnodern" to "modem" the
        // first edit turns two letters into one and leaves -1; the second, at position 5, then
        // takes its letter from index 4.
        int offset = 0;
        for (const WordEditOperation& op : std::span(candidate.edits).first(static_cast<size_t>(candidate.editCount))) {
            const int read = EditReadLength(op.kind);
            const int written = EditWrittenLength(op.kind);
            const auto p = static_cast<size_t>(op.position);
            const auto j = static_cast<size_t>(op.position + offset);
            // The sign is tested first, so the wrapped values that a negative position gives in p
            // and j are not used.
            if (op.position < 0 || p + static_cast<size_t>(read) > m_cells.size()
                || j + static_cast<size_t>(written) > candidate.word.size())
                return;
            if (!change(p, op.kind, candidate.word.substr(j, static_cast<size_t>(written))))
                return;
            offset += written - read;
        }
    }

private:
    // Carries out one edit at cell p and tells apply whether to go on. The caller has already
    // checked that the cells and letters the kind needs exist.
    bool change(size_t p, int16_t kind, std::u16string_view letters)
    {
        LineNode* a = m_cells[p];
        switch (kind) {
        case kEditOneForOne:
            setLetter(a, letters[0]);
            return true;
        case kEditTwoForTwo:
            setLetter(a, letters[0]);
            setLetter(m_cells[p + 1], letters[1]);
            return true;
        case kEditTwoForOne:
        case kEditThreeForOne: {
            LineNode* last = m_cells[p + static_cast<size_t>(EditReadLength(kind)) - 1];
            LineBox box = a->box;
            box.right = last->box.right;
            for (size_t i = p; i < p + static_cast<size_t>(EditReadLength(kind)); ++i) {
                // Up is the larger coordinate, so the union takes the highest top and the lowest
                // bottom.
                box.top = std::max(box.top, m_cells[i]->box.top);
                box.bottom = std::min(box.bottom, m_cells[i]->box.bottom);
            }
            std::vector<const LineNode*> sources(m_cells.begin() + static_cast<std::ptrdiff_t>(p),
                m_cells.begin() + static_cast<std::ptrdiff_t>(p) + EditReadLength(kind));
            // The painting is an argument of the call and so finishes before reshape frees the
            // first cell's bitmap and replaces its box, both of which it reads.
            reshape(a, box, paint(box, sources));
            setLetter(a, letters[0]);
            // The absorbed cells go last, because their ink was needed for the joined bitmap.
            for (size_t i = p + 1; i < p + static_cast<size_t>(EditReadLength(kind)); ++i)
                RemoveComponentNode(m_pass.area, m_cells[i]);
            return true;
        }
        case kEditOneForTwo:
        case kEditOneForThree:
            return cut(a, letters);
        case kEditThreeForTwo: {
            LineNode* b = m_cells[p + 1];
            LineNode* c = m_cells[p + 2];
            // The two new cells share the middle column: boxes running from 10 to 40 become 10 to
            // 25 and 25 to 40.
            const auto mid = static_cast<int16_t>((a->box.left + c->box.right) / 2);
            const LineBox first {
                a->box.left, std::max(a->box.top, b->box.top), mid, std::min(a->box.bottom, b->box.bottom)};
            const LineBox second {
                mid, std::max(b->box.top, c->box.top), c->box.right, std::min(b->box.bottom, c->box.bottom)};
            // Both halves are painted before either cell is reshaped. Reshaping a first would take
            // away ink that the second half may still need.
            uint8_t* firstBitmap = paint(first, {a, b, c});
            uint8_t* secondBitmap = paint(second, {a, b, c});
            reshape(a, first, firstBitmap);
            reshape(b, second, secondBitmap);
            setLetter(a, letters[0]);
            setLetter(b, letters[1]);
            RemoveComponentNode(m_pass.area, c);
            return true;
        }
        default:
            return false;
        }
    }

    // Cuts the cell into as many pieces as it has letters: at the middle for two, at thirds for
    // three; each new piece holds the ink of its columns and one candidate at the cell's distance.
    bool cut(LineNode* a, std::u16string_view letters)
    {
        const LineBox whole = a->box;
        const size_t n = letters.size();
        // Neighbouring pieces share their boundary column. A cell with left 10 and width 30 is cut
        // in three at 20 and 30.
        auto boundary = [&](size_t k) {
            if (n == 2)
                return static_cast<int16_t>((whole.left + whole.right) / 2);
            return static_cast<int16_t>(whole.left + static_cast<int32_t>(k) * whole.width() / static_cast<int32_t>(n));
        };
        // Each piece is linked behind the one before it, which keeps the cells in reading order.
        // The original cell keeps its full bitmap through the loop, as every piece is painted from
        // it.
        LineNode* previous = a;
        for (size_t k = 1; k < n; ++k) {
            LineBox piece = whole;
            piece.left = boundary(k);
            if (k + 1 < n)
                piece.right = boundary(k + 1);
            LineNode* made
                = InsertComponentNode(m_pass.area, a->owner, previous, previous->next, piece, a->creationValue);
            // The first cell has not been narrowed or given its letter at this point.
            if (made == nullptr)
                return false;
            made->cellBitmap = paint(piece, {a});
            made->pixelCount = made->cellBitmap != nullptr ? CountBlackPixels(made->cellBitmap, piece) : 0;
            made->result.count = 1;
            made->result.candidates[0] = m_form.valueOf(letters[k]);
            // Read before setLetter runs on the original cell, so the pieces take the distance of
            // its reading as it was, not of a candidate promoted later.
            made->result.distances[0] = a->result.count > 0 ? a->result.distances[0] : 0;
            previous = made;
        }
        LineBox left = whole;
        left.right = boundary(1);
        // Narrowing the original cell comes after the other pieces are painted, since it replaces
        // the bitmap they are cut from.
        reshape(a, left, paint(left, {a}));
        setLetter(a, letters[0]);
        return true;
    }

    // The letter comes first: from the cell's own candidates when it is one, else in place of the
    // first, which keeps its distance.
    void setLetter(LineNode* cell, char16_t letter) const
    {
        const uint16_t cls = m_form.valueOf(letter);
        CellCandidateBlock& r = cell->result;
        // A letter without a class leaves the cell as it was read.
        if (cls == kNoClass || PromoteIfPresent(r, cls) == 1)
            return;
        r.candidates[0] = cls;
        // A cell without candidates now has one; a longer list keeps its length and its other
        // candidates.
        r.count = std::max<uint16_t>(r.count, 1);
    }

public:
    // A bitmap of the box with the ink of the cells that falls in it; none when none has a bitmap
    // or memory fails.
    static uint8_t* paint(const LineBox& box, std::initializer_list<const LineNode*> cells)
    {
        return paint(box, std::vector<const LineNode*>(cells));
    }
    static uint8_t* paint(const LineBox& box, const std::vector<const LineNode*>& cells)
    {
        // The bitmap returned is allocated with new[] and belongs to the caller: reshape and
        // MergeCells hand it to a cell, readAs frees it after one reading.
        if (std::none_of(cells.begin(), cells.end(), [](const LineNode* c) { return c->cellBitmap != nullptr; }))
            return nullptr;
        const int32_t w = box.width();
        const int32_t h = box.height();
        auto* out = new (std::nothrow) uint8_t[static_cast<size_t>(w) * static_cast<size_t>(h)];
        if (out == nullptr)
            return nullptr;
        // The sheet starts as paper and just ink is copied onto it, so where cells overlap the
        // paper of one does not erase the ink of another.
        std::fill_n(out, static_cast<size_t>(w) * static_cast<size_t>(h), uint8_t {255});
        for (const LineNode* c : cells) {
            if (c->cellBitmap == nullptr)
                continue;
            const int32_t cw = c->box.width();
            for (int32_t y = 0; y < c->box.height(); ++y) {
                // Moves a row from the cell's box into the new one: with bottoms at 12 and 10, row
                // 0 of the cell lands on row 2.
                const int32_t row = y + c->box.bottom - box.bottom;
                for (int32_t x = 0; x < cw; ++x) {
                    const int32_t column = x + c->box.left - box.left;
                    // The bounds test does the cutting: when the box covers part of a cell, ink
                    // outside it is dropped here.
                    if (c->cellBitmap[y * cw + x] == 0 && row >= 0 && row < h && column >= 0 && column < w)
                        out[row * w + column] = 0;
                }
            }
        }
        return out;
    }

private:
    // Takes over a bitmap that must have been painted for exactly this box. Without a bitmap the
    // cell still gets the new box, and its pixel count stays as it was.
    static void reshape(LineNode* cell, const LineBox& box, uint8_t* bitmap)
    {
        FreeCellBitmap(cell);
        cell->cellBitmap = bitmap;
        cell->box = box;
        if (bitmap != nullptr)
            cell->pixelCount = CountBlackPixels(bitmap, box);
    }

    FirstFrameLinePass& m_pass;
    LetterForm m_form;
    std::vector<LineNode*> m_cells;
};

// The reading of the given columns of the cells' ink: the distance of the letter among its
// candidates; none when the letter is not among them or the ink cannot be read.
std::optional<uint16_t> readAs(
    const FirstFrameLinePass& pass, const LineBox& box, const std::vector<const LineNode*>& cells, uint16_t cls)
{
    // The trial bitmap is freed on every way out, so a reading leaves nothing behind in the line.
    std::unique_ptr<uint8_t[]> bitmap(WordRewrite::paint(box, cells));
    CellCandidateBlock block;
    if (bitmap == nullptr || cls == kNoClass || !pass.classify(bitmap.get(), box, block))
        return std::nullopt;
    for (int k = 0; k < block.count; ++k) {
        if (block.candidates[k] == cls)
            return block.distances[k];
    }
    return std::nullopt;
}

// A split piece that reads its letter this badly was no letter of its own.
constexpr uint16_t kPieceDistanceLimit = 2500;
// A cell read closer than a typical right reading is that letter: a serif "n" read at 858 is not
// cut into the "tt" of another word, whatever its halves read.
constexpr uint16_t kClearReadingDistance = 1000;

} // namespace

// Paints the cells as the edit would leave them, has the classifier read the result and compares
// distances. Kinds without a case here, one-for-one among them, give false.
bool MisreadingInkAgrees(const FirstFrameLinePass& pass, LetterForm form, const std::vector<LineNode*>& cells,
    size_t position, int16_t kind, std::u16string_view letters)
{
    const auto read = static_cast<size_t>(EditReadLength(kind));
    if (position + read > cells.size())
        return false;
    // Trial bitmaps are read as classes whatever the cells hold, so those cases look the letter up
    // in the class table. Two-for-two compares with values stored in the cells and goes through
    // the form instead.
    auto classOf = [&](char16_t c) { return pass.tables.classOf(c); };
    std::vector<const LineNode*> sources(cells.begin() + static_cast<std::ptrdiff_t>(position),
        cells.begin() + static_cast<std::ptrdiff_t>(position + read));
    const LineNode* first = sources.front();
    const LineNode* last = sources.back();
    switch (kind) {
    case kEditTwoForTwo:
        for (size_t i = 0; i < 2; ++i) {
            const CellCandidateBlock& r = sources[i]->result;
            const uint16_t cls = form.valueOf(letters[i]);
            // Each cell has to have its new letter either first or close behind; the word's length
            // sets how close.
            if (!(r.count > 0 && r.candidates[0] == cls) && !IsCloseCandidate(r, cls, cells.size()))
                return false;
        }
        return true;
    case kEditTwoForOne:
    case kEditThreeForOne: {
        LineBox box = first->box;
        box.right = last->box.right;
        uint32_t apart = 0;
        for (const LineNode* c : sources) {
            box.top = std::max(box.top, c->box.top);
            box.bottom = std::min(box.bottom, c->box.bottom);
            // An empty cell adds kNoCandidateDistance.
            apart += c->result.count > 0 ? c->result.distances[0] : kNoCandidateDistance;
        }
        const std::optional<uint16_t> merged = readAs(pass, box, sources, classOf(letters[0]));
        // Multiplying by the number of cells compares with their mean without a division. Cells
        // read at 900 and 700 give 1600, so a merged distance of up to 800 agrees.
        return merged.has_value() && *merged * read <= apart;
    }
    case kEditOneForThree: {
        const int32_t w = first->box.width();
        for (size_t k = 0; k < 3; ++k) {
            LineBox piece = first->box;
            piece.left = static_cast<int16_t>(first->box.left + static_cast<int32_t>(k) * w / 3);
            // The last piece ends one column earlier, on the last column of the cell, while the
            // others run into their neighbour's first column. Left 10 and width 30 give 10 to 20,
            // 20 to 30 and 30 to 39.
            piece.right = static_cast<int16_t>(first->box.left + static_cast<int32_t>(k + 1) * w / 3 - (k < 2 ? 0 : 1));
            const std::optional<uint16_t> d = readAs(pass, piece, sources, classOf(letters[k]));
            if (!d.has_value() || *d >= kPieceDistanceLimit)
                return false;
        }
        return true;
    }
    case kEditOneForTwo:
    case kEditThreeForTwo: {
        // With one cell first and last are the same node, so this halves its box; with three it is
        // the middle of the whole span.
        const auto mid = static_cast<int16_t>((first->box.left + last->box.right) / 2);
        LineBox left = first->box;
        LineBox right = last->box;
        left.right = mid;
        right.left = mid;
        // The middle cell may leave ink in both halves, so the rows of each half are widened to
        // include it.
        if (kind == kEditThreeForTwo) {
            left.top = std::max(first->box.top, sources[1]->box.top);
            left.bottom = std::min(first->box.bottom, sources[1]->box.bottom);
            right.top = std::max(last->box.top, sources[1]->box.top);
            right.bottom = std::min(last->box.bottom, sources[1]->box.bottom);
        }
        const std::optional<uint16_t> a = readAs(pass, left, sources, classOf(letters[0]));
        const std::optional<uint16_t> b = readAs(pass, right, sources, classOf(letters[1]));
        // Applies just to cutting a single cell: one whose first distance is 999 is left whole,
        // one at 1000 may be cut.
        const bool clearWhole
            = kind == kEditOneForTwo && first->result.count > 0 && first->result.distances[0] < kClearReadingDistance;
        return a.has_value() && b.has_value() && *a < kPieceDistanceLimit && *b < kPieceDistanceLimit && !clearWhole;
    }
    default:
        return false;
    }
}

void ApplyWordRepair(
    FirstFrameLinePass& pass, LetterForm form, std::vector<LineNode*> cells, const WordCandidate& candidate)
{
    // An empty word leaves the line untouched.
    if (!cells.empty())
        WordRewrite(pass, form, std::move(cells)).apply(candidate);
}

void MergeCells(FirstFrameLinePass& pass, LineNode* kept, LineNode* gone)
{
    LineBox box = kept->box;
    // Taking the minimum and maximum on both sides lets either cell be the left one.
    box.left = std::min(box.left, gone->box.left);
    box.right = std::max(box.right, gone->box.right);
    box.top = std::max(box.top, gone->box.top);
    box.bottom = std::min(box.bottom, gone->box.bottom);
    // Painted first, because the next step frees the kept cell's bitmap and the last one removes
    // the other cell. The kept cell's candidates are not touched; they still describe the reading
    // before the merge.
    uint8_t* bitmap = WordRewrite::paint(box, {kept, gone});
    FreeCellBitmap(kept);
    kept->cellBitmap = bitmap;
    kept->box = box;
    kept->pixelCount = bitmap != nullptr ? CountBlackPixels(bitmap, box) : 0;
    RemoveComponentNode(pass.area, gone);
}
