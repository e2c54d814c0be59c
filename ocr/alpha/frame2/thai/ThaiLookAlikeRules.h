#pragma once

// The look-alike rules of the Thai verification pass: Latin words, numbers and signs in Thai text
// draw bars ("|", "1", "l", "I", "J"), rings ("o", "O", "0", the Thai zero), brackets and broken
// signs that the classifier confuses. The kinds of the nearest reliable neighbours and the cell's
// own ink decide which candidate goes first, or join the cell with its next cell. The broken and
// merged signs follow the rules the Hindi module shares; the bars and rings are Thai's own.

#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/frame2/LookAlikeRules.h"

#include <cstdint>

// The script record the shared rules read for Thai: no bar or avagraha of its own, the Thai zero.
const LookAlikeScript& ThaiLookAlikeScript();

// Applies the rule of the node's best class. previousSkipped: the walk for the previous kind passed
// over a bar, ring or weak reading. 0 when the best class has no codes (the pass then fails), else 1.
int ApplyThaiLookAlikeRules(LineNode* node, const LookAlikeContext& context, bool previousSkipped);
