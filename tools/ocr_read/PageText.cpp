#include "tools/ocr_read/PageText.h"

#include <algorithm>
#include <vector>

namespace {

// A gap between two lines of a block wider than this share of its middle line height ends a
// paragraph: lines of one paragraph lie closer than half a line apart, paragraphs are set apart by
// a blank line or more.
constexpr double kParagraphGap = 0.75;

double middleLineHeight(const BlockModel& block)
{
    std::vector<double> heights;
    for (const LineModel& line : block.lineModels)
        heights.push_back(line.vertical ? line.frame.width() : line.frame.height());
    std::nth_element(heights.begin(), heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2), heights.end());
    return heights[heights.size() / 2];
}

// The gap across the lines' direction: vertical lines run right to left.
double gapBetween(const LineModel& previous, const LineModel& line)
{
    if (line.vertical)
        return previous.frame.left() - line.frame.right();
    return line.frame.top() - previous.frame.bottom();
}

} // namespace

QString pageTextOf(const ContextModel& page)
{
    QString text;
    for (const BlockModel& block : page.blockModels) {
        if (block.lineModels.isEmpty())
            continue;
        if (!text.isEmpty())
            text += u'\n';
        const double paragraphGap = kParagraphGap * middleLineHeight(block);
        for (qsizetype i = 0; i < block.lineModels.size(); ++i) {
            const LineModel& line = block.lineModels[i];
            if (i > 0 && gapBetween(block.lineModels[i - 1], line) > paragraphGap)
                text += u'\n';
            text += line.lineString() + u'\n';
        }
    }
    return text;
}
