/*
 * Drives the reading of one line through a shared work record: set up, segment, refine, correct,
 * then write the chosen path into the nodes. The stages before the writing work on the record,
 * those after it on the nodes, so their order matters. Leaving early is possible only before the
 * writing.
 */
#include "ocr/cjk/chinese/ChineseLineRecognizer.h"

#include "ocr/cjk/chinese/ChineseContextRules.h"
#include "ocr/cjk/chinese/ChineseCorrectionRules.h"
#include "ocr/cjk/chinese/ChineseLatinRules.h"
#include "ocr/cjk/chinese/ChineseLatinSpaces.h"
#include "ocr/cjk/chinese/ChinesePathRefinement.h"
#include "ocr/cjk/chinese/ChineseSegmentReading.h"
#include "ocr/cjk/chinese/ChineseSegmentation.h"
#include "ocr/cjk/chinese/ChineseWideMarks.h"
#include "ocr/cjk/chinese/ChineseWideRecut.h"
#include "ocr/cjk/common/CharNodes.h"
#include "ocr/cjk/common/CjkLineStart.h"
#include "ocr/cjk/common/CjkPhrasePass.h"
#include "ocr/core/NotAvailableStages.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/image/PageTree.h"

#include <algorithm>
#include <new>

int RecognizeChineseLine(PageNodePool& pool, PageNode* line, const ChineseLineCall& call, BitmapPTR pageImage,
    CjkCandidateSource& source, CjkPhrasePass* phrasePass)
{
    ChineseLineWork work;
    if (!StartCjkLineWork(work, pool, line, call, pageImage, source, MeasureChineseLineBoxes, kMaxChineseLineBoxes))
        return 0;
    work.variantB = call.variantB;
    work.gbCodes = call.gbCodes;
    work.spareFlag = call.spareFlag;

    ChooseChineseSegmentScale(work);
    ClassifyChinesePath(work);
    if (work.notAvailable)
        return kNotAvailable;
    RefineChineseSegmentation(work);
    ApplyChineseCorrectionRules(work);
    ApplyChineseContextRules(work);
    WidenMarksBesideChinese(work);
    // The successor check is left out for GB lines.
    if (!work.gbCodes)
        CheckChineseSuccessors(work);
    WriteChinesePathToLine(work);
    RecutWideChineseCells(work);
    // A reference height of 0 keeps height out of the choice, so the neighbours decide.
    SettleLookAlikeLettersAndDigits(line, 0);
    if (phrasePass != nullptr)
        phrasePass->run(pool, line, work.gbCodes ? OcrChineseGb : OcrChineseBig5,
            work.gbCodes ? CjkCellClasses::Simplified : CjkCellClasses::Traditional, work.direction, work.rotation);
    // Runs last, so that it judges the final readings. Its answer is ignored: if memory runs out
    // here, the line still counts as read, without these spaces.
    InsertLatinSpaceNodes(work);
    return 1;
}

void CopySegmentToNode(const SegmentRecord& segment, PageNode& node)
{
    node.box = segment.box;
    WriteCandidates(node, segment.candidates);
}

void WriteChinesePathToLine(ChineseLineWork& work)
{
    PageNode* node = work.line->firstChild;
    // Only leading nodes of other kinds are skipped. From the first character on, nodes are taken
    // as they come, so no space nodes may stand there yet.
    while (node != nullptr && node->kind != PageNodeKind::Char)
        node = node->next;
    // The path holds segment indices, not box positions. With three chosen segments and five
    // nodes, the first three are overwritten and the last two freed below.
    for (const int32_t index : work.chosenPath) {
        if (node == nullptr)
            break;
        CopySegmentToNode(work.segment(index), *node);
        node = node->next;
    }
    while (node != nullptr) {
        // The successor is fetched first, because the node must not be read once it is freed.
        PageNode* next = node->next;
        FreePageCharNode(*work.pool, node);
        node = next;
    }
}

int IsAcceptedDistance(int32_t distance)
{
    // There is no lower bound: 2000 and negative distances pass, 2001 does not.
    return distance <= 2000 ? 1 : 0;
}
