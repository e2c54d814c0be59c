/*
 * Hands the line to the shared splitting stages with the module's rules, and does nothing when the
 * module has none.
 */
#include "ocr/alpha/frame2/CellSplitting.h"

#include "ocr/alpha/common/TouchingSplit.h"
#include "ocr/alpha/frame2/SecondFrameLinePass.h"

namespace {

CellSplitter splitterOf(SecondFrameLinePass& pass, const SplitRules& rules, int32_t Wc, int32_t Hc)
{
    return {pass, pass.geometry, rules, static_cast<uint16_t>(Wc), static_cast<uint16_t>(Hc), pass.wide};
}

} // namespace

void SplitWideCells(SecondFrameLinePass& pass)
{
    const SplitRules* rules = pass.module.constants().splitRules;
    if (rules != nullptr)
        SplitTouchingCells(splitterOf(pass, *rules, pass.Wc, pass.Hc));
}

int SplitWordCells(SecondFrameLinePass& pass, int32_t Wc, int32_t Hc)
{
    const SplitRules* rules = pass.module.constants().splitRules;
    // The conditional covers the whole conjunction, so missing rules give 0 before they are
    // dereferenced.
    return rules != nullptr && SplitDoubtfulCells(splitterOf(pass, *rules, Wc, Hc), Wc, Hc) ? 1 : 0;
}
