// The number after a postal mark read as digits: the narrow readings right after 〒 and the
// stretch of the number up to the first character that stands apart from it.

#include "ocr/cjk/japanese/JapaneseContextRules.h"

#include "ocr/cjk/japanese/JapaneseRuleCells.h"
#include "ocr/cjk/japanese/JapaneseSegmentReading.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint16_t kDigitCodes[] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 0};

bool isPostalMark(uint16_t code)
{
    return code == storedCode(0x81A7) || code == storedCode(0x8841);
}

// Readings a number keeps as they are.
bool keepsReading(uint16_t code)
{
    return (code >= '0' && code <= '9') || code == storedCode(0x815A) || code == 'I' || code == 'O' || code == 'l'
        || code == 'o';
}

// Characters that end a number even when they stand close to it.
bool endsNumber(uint16_t code, uint16_t next)
{
    constexpr uint16_t enders[]
        = {'/', storedCode(0x9364), storedCode(0x8D82), storedCode(0x938C), storedCode(0x81DE), storedCode(0x91E5)};
    return std::find(std::begin(enders), std::end(enders), code) != std::end(enders)
        || (code == 'T' && (next == 'E' || next == 'H'));
}

class PostalDigits {
public:
    explicit PostalDigits(JapaneseLineWork& work)
        : m_work(work)
    {
    }

    void run()
    {
        int32_t mark = -1;
        for (int32_t p = 0; p <= positionCount(m_work); ++p) {
            const uint16_t code = positionCode(m_work, p);
            if (mark >= 0) {
                if (p < positionCount(m_work) && keepsReading(code))
                    continue;
                if (p < positionCount(m_work) && positionBox(m_work, p).left - positionBox(m_work, p - 1).right < m_half
                    && !endsNumber(code, positionCode(m_work, p + 1)))
                    continue;
                if (p - 1 - mark <= 8)
                    p += forceStretch(mark + 1, p - 1);
                mark = -1;
            }
            if (p < positionCount(m_work) && isPostalMark(code)) {
                mark = p;
                const PageBox box = positionBox(m_work, p);
                m_markHeight = boxHeight(box);
                m_half = boxWidth(box) / 2 + 1;
                forceAfterMark(p);
            }
        }
    }

private:
    // Forces the positions first..last from the back, so that the earlier ones keep their places;
    // answers how many positions were added.
    int32_t forceStretch(int32_t first, int32_t last)
    {
        int32_t added = 0;
        for (int32_t q = last; q >= first; --q)
            added += forceDigit(q);
        return added;
    }

    void forceAfterMark(int32_t mark)
    {
        int32_t shift = 0;
        for (int32_t k = 1; k <= 3; ++k)
            if (onPath(m_work, mark + k + shift) && !keepsReading(positionCode(m_work, mark + k + shift)))
                shift += forceDigit(mark + k + shift);
        const int32_t dash = mark + 4 + shift;
        const uint16_t code = positionCode(m_work, dash);
        if ((code == storedCode(0x88EA) || code == '-') && onPath(m_work, dash + 1)) {
            const PageBox box = positionBox(m_work, dash);
            if (15 * boxHeight(box) < 10 * boxWidth(box) && 3 * boxHeight(box) < m_markHeight)
                forceDigit(dash + 1);
        }
    }

    // A narrow cell of digit height reads as the digit it resembles most ("1" when very thin).
    void forceSegment(int32_t index)
    {
        SegmentRecord& segment = m_work.segment(index);
        const int32_t w = boxWidth(segment.box);
        const int32_t h = boxHeight(segment.box);
        const uint16_t code = firstCodeOf(segment.candidates);
        if (keepsReading(code) || code == '(' || code == ')' || 3 * h <= 2 * m_markHeight || 13 * w >= 10 * h)
            return;
        if (h >= 4 * w) {
            PromoteCandidateCode(segment.candidates, '1', 0);
            return;
        }
        SegmentRecord digits = segment;
        ClassifySegmentAmongCodes(m_work, digits, kDigitCodes);
        if (digits.candidates.count > 0)
            PromoteCandidateCode(segment.candidates, digits.candidates.codes[0], 0);
    }

    // Answers how many positions the position became beyond itself.
    int32_t forceDigit(int32_t p)
    {
        if (keepsReading(positionCode(m_work, p)))
            return 0;
        const int32_t index = m_work.chosenPath[static_cast<size_t>(p)];
        const int32_t boxes = m_work.segments.boxesOf(index);
        if (boxes == 1) {
            forceSegment(index);
            return 0;
        }
        const int32_t first = m_work.segments.firstBoxOf(index);
        const int32_t height = boxHeight(m_work.segment(index).box);
        std::vector<std::pair<int32_t, int32_t>> pieces; // first and last box
        int32_t start = first;
        for (int32_t j = first; j < first + boxes; ++j) {
            const int32_t h = m_work.heights[static_cast<size_t>(j)];
            const int32_t w = m_work.widths[static_cast<size_t>(j)];
            if (4 * h > 3 * height || (3 * h < height && 15 * h < 10 * w)) {
                pieces.emplace_back(start, j);
                start = j + 1;
            }
        }
        // The boxes after the last piece-ending box keep their ink with the last piece.
        if (!pieces.empty())
            pieces.back().second = first + boxes - 1;
        if (pieces.size() < 2)
            return 0;
        std::vector<int32_t> indexes;
        for (const auto& [from, to] : pieces) {
            const int32_t piece = m_work.segments.indexOf(from, to - from + 1);
            if (m_work.state(piece) <= SegmentState::BoxSet) {
                m_work.segment(piece).box = m_work.segments.unionOf(from, to);
                m_work.segment(piece).nodeCode = m_work.segment(from).nodeCode;
                ClassifyJapaneseSegment(m_work, piece, static_cast<int32_t>(m_work.charSize), 0, true);
            }
            m_work.state(piece) = SegmentState::OnPath;
            forceSegment(piece);
            indexes.push_back(piece);
        }
        auto& path = m_work.chosenPath;
        path.erase(path.begin() + p);
        path.insert(path.begin() + p, indexes.begin(), indexes.end());
        return static_cast<int32_t>(indexes.size()) - 1;
    }

    JapaneseLineWork& m_work;
    int32_t m_markHeight = 0;
    int32_t m_half = 0;
};

} // namespace

void ForcePostalDigits(JapaneseLineWork& work)
{
    if (ruleKeyOf(work) == 0)
        PostalDigits(work).run();
}
