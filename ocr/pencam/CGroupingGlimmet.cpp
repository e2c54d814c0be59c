/*
 * Turns a pool of listed components into text lines and narrows them down to the pen's line, with
 * separate paths for Arabic, Hindi, Thai and the remaining languages. Group runs the full
 * sequence, while Regroup only repeats merging and selection on lines that exist already. The
 * passes edit the same pool in place, each building on the previous result, so their order is part
 * of the method. Emptiness is tested between stages, and an emptied tree ends the work with false.
 */
#include "ocr/pencam/CGroupingGlimmet.h"

#include "ocr/image/GroupTree.h"
#include "ocr/image/binarize/CRemoveNoiseFilter.h"
#include "ocr/pencam/ArabicComponentPasses.h"
#include "ocr/pencam/ArabicLineAssembly.h"
#include "ocr/pencam/ArabicMarkAttachment.h"
#include "ocr/pencam/ArabicPenLineChoice.h"
#include "ocr/pencam/ArabicStrayComponents.h"
#include "ocr/pencam/GroupingComponentFilters.h"
#include "ocr/pencam/GroupingLineBuilding.h"
#include "ocr/pencam/GroupingLinePasses.h"
#include "ocr/pencam/GroupingMeasures.h"

#include <algorithm>

// The line passes are reached through a pointer that Group and Regroup follow unchecked, so it
// must never be null.
CGroupingGlimmet::CGroupingGlimmet(CHDBitmap* bitmap)
    : BitmapSizes(bitmap)
    , m_linePasses(&defaultLinePasses())
{
}

// Missing options read as zero words, and an option word of zero skips the cutting of wide pieces
// in Group.
void CGroupingGlimmet::takeOptions()
{
    m_selection = m_options != nullptr ? m_options->selection : 0;
    m_optionWord = m_options != nullptr ? m_options->optionWord : 0;
}

bool CGroupingGlimmet::Group(PageNodePool& pool)
{
    takeOptions();
    CRemoveNoiseFilter noise(m_bitmap);
    const GroupingLinePasses& passes = *m_linePasses;
    const bool arabic = isLanguage(GroupingLanguage::Arabic);
    const bool hindi = isLanguage(GroupingLanguage::Hindi);
    const bool thai = isLanguage(GroupingLanguage::Thai);
    auto empty = [&pool] { return IsGroupTreeEmpty(pool); };

    if (hindi)
        noise.RemoveByLineStats(pool);
    else if (arabic)
        RemoveArabicNoise(m_width, m_height, pool);
    else
        noise.RemoveOversized(pool);
    if (empty())
        return false;
    if (arabic)
        DropArabicEdgeComponents(*this, pool);
    if (thai)
        FilterPiecesByHeightThai(*this, pool);
    else if (hindi)
        FilterPiecesByHeightHindi(*this, pool);
    else
        FilterPiecesByHeight(*this, pool);
    if (empty())
        return false;
    MergeOverlappingPieces(*this, pool);
    if (empty())
        return false;
    BuildLines(*this, pool);
    if (empty())
        return false;
    // Arabic and Hindi wait with the column merge until their lines have been merged further
    // below.
    if (!arabic && !hindi) {
        MergePiecesByColumns(pool);
        if (empty())
            return false;
    }
    if (hindi) {
        noise.RemoveDottedLines(pool);
        if (empty())
            return false;
    }
    // Bits 0x40 and 0x80 alone do not start the cutting: 0x00C0 skips it, 0x0041 runs it.
    if ((m_optionWord & ~0x00C0u) != 0) {
        if (hindi) {
            passes.CutWidePiecesHindi(*this, pool);
            int32_t h = EstimateHeadlineHeight(*this, pool);
            // A headline height up to 24 is raised to the character height if that is larger: 18
            // and 22 give 22, whereas 30 stays. The result is stored in the first group's flags.
            if (h <= 24)
                h = std::max(h, EstimateCharHeightHindi(*this, pool));
            if (PageNode* group = GetFirstGroup(pool))
                group->flags = static_cast<uint32_t>(h);
            noise.RemoveBorderSpecks(pool);
        } else {
            passes.CutWidePieces(*this, pool);
        }
        if (empty())
            return false;
    }
    if (hindi || arabic) {
        // The pass repeats while it answers 1, so an implementation must answer something else
        // once it has nothing left to merge.
        while (passes.MergeLinesPass(*this, pool) == 1) { }
        if (arabic) {
            while (AttachSmallArabicPieces(*this, pool) == 1) { }
        }
        MergePiecesByColumns(pool);
        if (empty())
            return false;
        if (hindi) {
            // The column merge comes first, so the pieces are put in left-to-right order again
            // before the fragments are joined.
            for (PageNode* group = GetFirstGroup(pool); group != nullptr; group = group->next) {
                for (PageNode* line = group->firstChild; line != nullptr; line = line->next)
                    SortGroupChildrenByLeftThenRight(pool, line, true);
            }
            passes.JoinHindiLineFragments(*this, pool);
        }
    }
    if (arabic)
        RemoveArabicNoise(m_width, m_height, pool);
    else
        DropSmallLines(pool);
    if (empty())
        return false;
    if (arabic) {
        // Lines are assembled before one is chosen. The choice records the character height in the
        // line's flags, which DropArabicStrayComponents reads below, so these calls cannot be
        // swapped.
        AssembleArabicLines(*this, pool);
        RegroupArabicLines(*this, pool);
    } else {
        passes.SelectPenLine(*this, pool);
    }
    if (hindi)
        passes.TrimLineNoiseHindi(*this, pool);
    else if (thai)
        passes.TrimLineNoiseThai(*this, pool);
    else if (arabic)
        DropArabicStrayComponents(*this, pool);
    else
        passes.TrimLineNoise(*this, pool);
    // The final trimming may itself remove the last pieces, so success is decided only now.
    return !empty();
}

bool CGroupingGlimmet::Regroup(PageNodePool& pool)
{
    takeOptions();
    while (m_linePasses->RegroupMergeLines(*this, pool) == 1) { }
    DropSmallLines(pool);
    if (IsGroupTreeEmpty(pool))
        return false;
    m_linePasses->RegroupSelectLine(*this, pool);
    // The selection can leave the first group without lines; its top node is then freed before the
    // tree is tested for the answer.
    PageNode* group = GetFirstGroup(pool);
    if (group != nullptr && group->firstChild == nullptr)
        FreeGroupTopNode(pool, group);
    return !IsGroupTreeEmpty(pool);
}
