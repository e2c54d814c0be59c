#pragma once

// The text ocr_read prints for a page: each line on a line of its own, in the model's reading
// order, with a blank line between blocks and between the paragraphs of a block, so that a reader
// of the output sees where the page's text breaks.

#include "ocr/interface/pagemodel/ContextModel.h"

#include <QString>

QString pageTextOf(const ContextModel& page);
