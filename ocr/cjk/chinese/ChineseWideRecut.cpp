/*
 * Splits character nodes that are wide enough for two or more characters into equal parts and
 * reads the parts anew. CutWideNodeBoxes places the cuts, TrimCutBoxes shrinks the pieces to their
 * ink, and piecesWork sets up a separate work record in which the pieces are read. The line itself
 * changes only after the reading has succeeded and all nodes are at hand; until then each failure
 * leaves the node as it was.
 */
#include "ocr/cjk/chinese/ChineseWideRecut.h"

#include "ocr/cjk/chinese/ChineseLineRecognizer.h"
#include "ocr/cjk/chinese/ChinesePathRefinement.h"
#include "ocr/cjk/common/CellBitmaps.h"
#include "ocr/image/PageTree.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

constexpr int32_t kMaxPieces = 10;

// A work record for the pieces alone: the line's request and sizes, the pieces as its boxes.
bool piecesWork(const ChineseLineWork& work, const std::vector<PageBox>& pieces, ChineseLineWork& copy)
{
    // The page, pool and line are the same ones the original record uses; the segments and size
    // lists are the copy's own, so reading the pieces does not disturb the line's segments.
    copy.page = work.page;
    copy.pool = work.pool;
    copy.line = work.line;
    copy.rotation = work.rotation;
    copy.direction = work.direction;
    copy.classWord = work.classWord;
    copy.variantA = work.variantA;
    copy.variantB = work.variantB;
    copy.gbCodes = work.gbCodes;
    copy.spareFlag = work.spareFlag;
    copy.source = work.source;
    copy.charSize = work.charSize;
    copy.cjkWidth = work.cjkWidth;
    copy.cjkHeight = work.cjkHeight;
    const auto count = static_cast<int32_t>(pieces.size());
    try {
        if (!copy.segments.allocate(count))
            return false;
        copy.widths.assign(pieces.size(), 0);
        copy.heights.assign(pieces.size(), 0);
        copy.boxFlags.assign(pieces.size(), 0);
        copy.gaps.assign(pieces.size(), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    copy.boxCount = static_cast<int16_t>(count);
    for (int32_t i = 0; i < count; ++i) {
        const PageBox box = pieces[static_cast<size_t>(i)];
        copy.segment(i).box = box;
        copy.widths[static_cast<size_t>(i)] = box.width();
        copy.heights[static_cast<size_t>(i)] = std::abs(box.top - box.bottom) + 1;
        // The gap counts the blank columns between two pieces: right edge 49 and next left edge 53
        // give 3. The last entry stays 0.
        if (i + 1 < count)
            copy.gaps[static_cast<size_t>(i)]
                = static_cast<int16_t>(pieces[static_cast<size_t>(i + 1)].left - box.right - 1);
    }
    return true;
}

} // namespace

// A cut is the last column of the piece on its left, and the next piece starts one column further.
// Pieces without ink are dropped, so the answer can be lower than the number of cuts plus one, and
// it is 0 without a page.
int32_t TrimCutBoxes(const ChineseLineWork& work, PageBox nodeBox, const std::vector<int32_t>& cuts,
    std::vector<PageBox>& pieces, int32_t maxPieces)
{
    pieces.clear();
    const auto cutCount = static_cast<int32_t>(cuts.size());
    for (int32_t j = 0; j <= cutCount && static_cast<int32_t>(pieces.size()) < maxPieces; ++j) {
        PageBox piece = nodeBox;
        piece.left = static_cast<int16_t>(j == 0 ? nodeBox.left : cuts[static_cast<size_t>(j - 1)] + 1);
        piece.right = static_cast<int16_t>(j < cutCount ? cuts[static_cast<size_t>(j)] : nodeBox.right);
        if (piece.right < piece.left || work.page.header == nullptr)
            continue;
        const int32_t pageHeight = std::abs(work.page.header->height);
        const int32_t pageWidth = work.page.header->width;
        // Trimming works on the page's pixels, so for direction 1 the piece is transformed before
        // it and again after it; the two calls belong together.
        if (work.direction == 1)
            TransformCjkCellBox(pageHeight, pageWidth, piece, 6);
        if (!TrimCellBoxToInk(work.page, piece))
            continue;
        if (work.direction == 1)
            TransformCjkCellBox(pageHeight, pageWidth, piece, 7);
        pieces.push_back(piece);
    }
    return static_cast<int32_t>(pieces.size());
}

int32_t CutWideNodeBoxes(
    const PageNode& node, const ChineseLineWork& work, std::vector<PageBox>& pieces, int32_t maxPieces)
{
    const int32_t w = node.box.width();
    // The width is rounded to the nearest number of characters: with cjkWidth 40, a node 62 wide
    // gives (20 + 62) / 40 = 2 and one 58 wide gives 1, which means no cut.
    const int32_t k = work.cjkWidth > 0 ? (work.cjkWidth / 2 + w) / work.cjkWidth : 0;
    if (k < 1)
        return 0;
    const int32_t cutCount = std::min(k - 1, kMaxPieces);
    std::vector<int32_t> cuts;
    // Multiplying before dividing keeps rounding errors from adding up: width 100 in three parts
    // is cut at offsets 33 and 66.
    for (int32_t n = 1; n <= cutCount; ++n)
        cuts.push_back(node.box.left + n * w / k);
    return TrimCutBoxes(work, node.box, cuts, pieces, maxPieces);
}

void RecutWideChineseCells(ChineseLineWork& work)
{
    if ((work.rotation != 0 && work.rotation != 2) || work.cjkWidth <= 0 || 10 * work.cjkWidth < 6 * work.cjkHeight)
        return;
    for (PageNode* node = work.line->firstChild; node != nullptr;) {
        // Taken before the node is split, so that the new nodes, inserted between the two, are not
        // visited and cut again.
        PageNode* following = node->next;
        const int32_t w = node->box.width();
        const int32_t h = std::abs(node->box.top - node->box.bottom) + 1;
        // The width test matches a count of at least 2 in CutWideNodeBoxes. With cjkWidth and
        // cjkHeight 40, a node 62 by 36 is cut: 36 is above 20, 82 reaches 80, and 468 is below
        // 620.
        if (node->kind != PageNodeKind::Char || h <= work.cjkHeight / 2 || work.cjkWidth / 2 + w < 2 * work.cjkWidth
            || 13 * h >= 10 * w) {
            node = following;
            continue;
        }
        std::vector<PageBox> pieces;
        const int32_t count = CutWideNodeBoxes(*node, work, pieces, kMaxPieces);
        ChineseLineWork copy;
        if (count <= 1 || !piecesWork(work, pieces, copy)) {
            node = following;
            continue;
        }
        std::vector<int32_t> result;
        // The readings are left in the copy's segments, from which the nodes are filled below. A
        // negative cost means failure and keeps the node whole.
        const int32_t cost
            = ChineseSegmentRangeByCost(copy, static_cast<int32_t>(copy.charSize), result, 0, count - 1, 0);
        if (cost < 0) {
            node = following;
            continue;
        }
        // The range programme lists its path from the last piece to the first, while the nodes
        // need reading order.
        std::reverse(result.begin(), result.end());
        // Every piece was read on its own by the range programme: when the cut does not keep them
        // apart, they stand apart anyway.
        if (static_cast<int32_t>(result.size()) != count) {
            result.clear();
            for (int32_t i = 0; i < count; ++i)
                result.push_back(i);
        }
        // The new nodes are taken before anything is written, so that a full pool leaves the node
        // as it was.
        std::vector<PageNode*> nodes {node};
        for (size_t k = 1; k < result.size(); ++k) {
            PageNode* inserted
                = InsertPageCharNode(*work.pool, work.line, nodes.back(), nodes.back()->next, node->box, 0);
            if (inserted == nullptr)
                break;
            nodes.push_back(inserted);
        }
        if (nodes.size() != result.size()) {
            // Starts at 1 because entry 0 is the original node, which must stay on the line.
            for (size_t k = 1; k < nodes.size(); ++k)
                FreePageCharNode(*work.pool, nodes[k]);
            node = following;
            continue;
        }
        // The first piece overwrites the original node, and the others replace the whole box their
        // nodes were inserted with.
        for (size_t k = 0; k < result.size(); ++k)
            CopySegmentToNode(copy.segment(result[k]), *nodes[k]);
        node = following;
    }
}
