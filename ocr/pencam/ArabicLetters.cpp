/*
 * Measures how well two neighbouring parts of a text line fit together where they meet. Components
 * are first sorted by size into letters and the rest, and the letters then supply the extent, the
 * mean position near a column and a fitted run. The seam measurement combines these three. Sizes
 * are relative to e, the character size.
 */
#include "ocr/pencam/ArabicLetters.h"

#include "ocr/pencam/ComponentGeometry.h"

#include <algorithm>
#include <cstdlib>

namespace arabic_lines {

// Both limits must be exceeded, so a long flat word or a tall narrow stroke is no shadow.
bool isShadow(const PageNode* c, int32_t e)
{
    return pieceHeight(c) > 2 * e && pieceWidth(c) > 4 * e;
}

Pieces piecesOf(const PageNode* line)
{
    Pieces pieces;
    for (const PageNode* c = line->firstChild; c != nullptr; c = c->next)
        pieces.push_back(c);
    return pieces;
}

bool isLetter(const PageNode* c, int32_t e)
{
    return 2 * pieceHeight(c) >= e && !isShadow(c, e);
}

int32_t letterCount(const Pieces& pieces, int32_t e)
{
    return static_cast<int32_t>(
        std::count_if(pieces.begin(), pieces.end(), [e](const PageNode* c) { return isLetter(c, e); }));
}

Span lettersSpan(const Pieces& pieces, int32_t e)
{
    // While collecting, all holds only the components that are not letters; the letters' own
    // extremes are added at the end if their span has no width.
    Span letters, all;
    for (const PageNode* c : pieces) {
        Span& s = isLetter(c, e) ? letters : all;
        s.left = std::min<int32_t>(s.left, c->box.left);
        s.right = std::max<int32_t>(s.right, c->box.right);
    }
    if (letters.width() > 0)
        return letters;
    all.left = std::min(all.left, letters.left);
    all.right = std::max(all.right, letters.right);
    return all;
}

bool lettersNear(const Pieces& pieces, int32_t column, int32_t e, double& row, double& centre)
{
    double n = 0, rows = 0, columns = 0;
    for (const PageNode* c : pieces) {
        // A component counts as soon as it touches the window: for column 300 and e 20, columns
        // 260 to 340.
        if (!isLetter(c, e) || c->box.right < column - 2 * e || c->box.left > column + 2 * e)
            continue;
        n += 1;
        rows += centreRow(c);
        columns += centreColumn(c);
    }
    // Without a letter in reach, row and centre stay as the caller set them.
    if (n == 0)
        return false;
    row = rows / n;
    centre = columns / n;
    return true;
}

Run runOfLetters(const Pieces& pieces, int32_t e)
{
    return leastSquaresRun([&](const auto& add) {
        for (const PageNode* c : pieces) {
            if (isLetter(c, e))
                add(c);
        }
    });
}

// Answers the row distance between the narrower part and where the wider one would continue, or -1
// when that cannot be judged, so the sign must be checked first.
double seamStep(const Pieces& left, const Pieces& right, int32_t e, double pageSlope)
{
    const Span leftSpan = lettersSpan(left, e);
    const Span rightSpan = lettersSpan(right, e);
    const int32_t seam = (leftSpan.right + rightSpan.left) / 2;
    const bool leftWider = leftSpan.width() >= rightSpan.width();
    const Pieces& wide = leftWider ? left : right;
    const Pieces& narrow = leftWider ? right : left;
    double wideRow = 0, wideColumn = 0, narrowRow = 0, narrowColumn = 0;
    if (!lettersNear(wide, seam, e, wideRow, wideColumn) || !lettersNear(narrow, seam, e, narrowRow, narrowColumn))
        return -1;
    const Run run = runOfLetters(wide, e);
    // Letters at the seam more than half a character off their own run make it no guide for the
    // neighbour.
    if (run.valid && 2 * std::abs(wideRow - run.rowAt(static_cast<int32_t>(wideColumn))) > e)
        return -1;
    // A run over fewer than four character sizes says little of the slant: the page's says more.
    const bool ownSlope = run.valid && (leftWider ? leftSpan : rightSpan).width() >= 4 * e;
    // With row 100, slope 0.05 and centres 40 columns apart, row 102 is expected; letters at 110
    // give a step of 8.
    const double expected = wideRow + (ownSlope ? run.slope : pageSlope) * (narrowColumn - wideColumn);
    return std::abs(narrowRow - expected);
}

} // namespace arabic_lines
