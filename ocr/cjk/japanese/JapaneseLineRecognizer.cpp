/*
 * Reads one line in stages that share a single work object: measure, choose the scale, cut and
 * classify, refine, apply the rules, and only then write the chosen path into the page tree. The
 * voiced-mark, kana, phrase and space stages follow the write because they act on the finished
 * line. Writing reuses the line's character nodes and takes or frees nodes to match the path.
 */
#include "ocr/cjk/japanese/JapaneseLineRecognizer.h"

#include "ocr/cjk/common/CharNodes.h"
#include "ocr/cjk/common/CjkLineStart.h"
#include "ocr/cjk/japanese/JapaneseContextRules.h"
#include "ocr/cjk/japanese/JapaneseFinishing.h"
#include "ocr/cjk/japanese/JapaneseLatinRules.h"
#include "ocr/cjk/japanese/JapaneseRecognizer.h"
#include "ocr/cjk/japanese/JapaneseRefinement.h"
#include "ocr/cjk/japanese/JapaneseSegmentReading.h"
#include "ocr/cjk/japanese/JapaneseSegmentation.h"
#include "ocr/core/NotAvailableStages.h"
#include "ocr/image/PageTree.h"

#include <vector>

namespace {

constexpr uint16_t kIdeographicZero = storedCode(0x815A); // 〇

} // namespace

int RecognizeJapaneseLine(PageNodePool& pool, PageNode* line, const JapaneseLineCall& call, BitmapPTR pageImage,
    CjkCandidateSource& source, CjkPhrasePass* phrasePass)
{
    JapaneseLineWork work;
    if (!StartCjkLineWork(work, pool, line, call, pageImage, source, MeasureJapaneseLineBoxes, kMaxJapaneseLineBoxes))
        return 0;

    ChooseJapaneseSegmentScale(work);
    ClassifyJapanesePath(work);
    // Leaves before the write, so a source without data costs the line nothing.
    if (work.notAvailable)
        return kNotAvailable;
    RefineJapaneseSegmentation(work);
    if (call.ruleStages) {
        ApplyJapaneseContextRules(work);
        ApplyJapaneseLatinRules(work);
    }
    if (!WriteJapanesePathToLine(work))
        return 0;
    CorrectJapaneseVoicedMarks(work, work.direction);
    CorrectKanaScriptLookalikes(work, work.direction);
    if (phrasePass != nullptr)
        RunJapanesePhrasePass(*phrasePass, pool, line, work.direction, work.rotation);
    InsertJapaneseLatinSpaceNodes(work);
    return 1;
}

bool WriteJapanesePathToLine(JapaneseLineWork& work)
{
    std::vector<PageNode*> nodes;
    // Nodes of other kinds are passed over; they are neither overwritten nor freed here.
    for (PageNode* node = work.line->firstChild; node != nullptr; node = node->next)
        if (node->kind == PageNodeKind::Char)
            nodes.push_back(node);
    // Every node the characters need is had before anything is written.
    std::vector<PageNode*> added;
    while (nodes.size() + added.size() < work.chosenPath.size()) {
        // Each new node goes ahead of the one added before it, so added ends up in reverse line
        // order.
        PageNode* first = added.empty() ? (nodes.empty() ? nullptr : nodes.front()) : added.back();
        PageNode* node = InsertPageCharNode(*work.pool, work.line, nullptr, first, PageBox {}, 0);
        if (node == nullptr) {
            for (PageNode* taken : added)
                FreePageCharNode(*work.pool, taken);
            return false;
        }
        added.push_back(node);
    }
    // Reversing restores line order: with A in the line, X then Y are added, the line is Y X A,
    // and so is nodes.
    nodes.insert(nodes.begin(), added.rbegin(), added.rend());
    size_t k = 0;
    for (const int32_t index : work.chosenPath) {
        PageNode& node = *nodes[k++];
        const SegmentRecord& segment = work.segment(index);
        node.box = segment.box;
        WriteCandidates(node, segment.candidates);
        // Only the best candidate is changed; the lower ones keep their codes.
        if (node.candCount > 0 && node.candCodes[0] == kIdeographicZero)
            node.candCodes[0] = '0';
    }
    // With five nodes and three characters the last two are freed; after nodes were added none is
    // left over.
    for (; k < nodes.size(); ++k)
        FreePageCharNode(*work.pool, nodes[k]);
    return true;
}
