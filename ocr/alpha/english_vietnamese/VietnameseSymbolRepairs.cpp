/*
 * Corrects the signs in a line that looks like a web or e-mail address by changing the candidates
 * of its cells. A first walk looks for the trigger, and a line without one is left as it is. After
 * "www" is found, the two cells before it are settled; a second walk over the whole line then
 * changes the commas and, for "@", takes out narrow spaces. Tests compare characters, while the
 * cells hold class indices that the class tables translate.
 */
#include "ocr/alpha/english_vietnamese/VietnameseSymbolRepairs.h"

#include "ocr/alpha/common/CandidateMoves.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"

#include <string_view>

namespace {

enum class Trigger { None, Www, At };

constexpr std::u16string_view kStrokes = u"1Il|";
constexpr std::u16string_view kStrokesOrSlash = u"/1Il|";

class SymbolRepair {
public:
    SymbolRepair(const ClassTables& tables, LineWorkArea& area, LineNode* textLine, int32_t W)
        : m_tables(tables)
        , m_area(area)
        , m_line(textLine)
        , m_w(W)
    {
    }

    void run()
    {
        LineNode* x = m_line->firstChild;
        Trigger trigger = Trigger::None;
        // The break on "www" leaves x on the first w, where slashesBefore starts. After an "@" the
        // loop still steps x on once, which does not matter because x is not used in that case.
        for (; x != nullptr && trigger == Trigger::None; x = x->next) {
            if (x->spaceFlag != 0)
                continue;
            if (isW(x) && isW(x->next) && isW(x->next->next)) {
                trigger = Trigger::Www;
                break;
            }
            if (characterOf(x) == u'@' && 2 * x->box.width() < 3 * m_w && x->previous != nullptr && x->next != nullptr)
                trigger = Trigger::At;
        }
        if (trigger == Trigger::None)
            return;
        if (trigger == Trigger::Www)
            slashesBefore(x);
        // The walk takes next first because the cell may leave the line. Going left to right, a
        // comma already turned into "." counts for the space after it, while a comma after the
        // space is still a comma when that space is judged. With W = 20 a space of 15 columns can
        // go (150 < 160), one of 16 stays.
        for (LineNode* cell = m_line->firstChild; cell != nullptr;) {
            LineNode* next = cell->next;
            if (cell->spaceFlag == 0 && characterOf(cell) == u',')
                makeFirst(cell, u'.');
            else if (cell->spaceFlag != 0 && trigger == Trigger::At && 10 * cell->box.width() < 8 * m_w
                && (isStopOrAt(cell->previous) || isStopOrAt(next)))
                RemoveComponentNode(m_area, cell);
            cell = next;
        }
    }

private:
    char16_t characterOf(const LineNode* cell) const
    {
        // The answer 0 means no character. Null is accepted, so neighbours beyond either end of
        // the line can be asked about directly.
        if (cell == nullptr || cell->spaceFlag != 0 || cell->result.count == 0
            || cell->result.candidates[0] >= m_tables.classCodes.size())
            return 0;
        return static_cast<char16_t>(m_tables.classCodes[cell->result.candidates[0]]);
    }
    bool isW(const LineNode* cell) const
    {
        const char16_t c = characterOf(cell);
        return c == u'w' || c == u'W';
    }
    bool isStopOrAt(const LineNode* cell) const
    {
        const char16_t c = characterOf(cell);
        return c == u'.' || c == u'@';
    }
    static bool isOneOf(char16_t c, std::u16string_view set)
    {
        return c != 0 && set.find(c) != std::u16string_view::npos;
    }

    // The strokes before "www".
    void slashesBefore(const LineNode* x)
    {
        LineNode* p = x->previous;
        LineNode* q = p != nullptr ? p->previous : nullptr;
        if (q == nullptr || p->spaceFlag != 0 || q->spaceFlag != 0)
            return;
        // Both readings are taken before either cell changes, so each test sees what was read.
        // "l/" changes only q, "/l" only p, and "1l" both.
        const char16_t pRead = characterOf(p);
        const char16_t qRead = characterOf(q);
        if (isOneOf(pRead, kStrokes) && isOneOf(qRead, kStrokesOrSlash))
            makeFirst(p, u'/');
        if (isOneOf(qRead, kStrokes) && isOneOf(pRead, kStrokesOrSlash))
            makeFirst(q, u'/');
    }

    void makeFirst(LineNode* cell, char16_t c) const
    {
        // The cell must have a candidate; callers ensure this by having read a character from it.
        const uint16_t cls = m_tables.classOf(c);
        if (cell->result.candidates[0] != cls && PromoteIfPresent(cell->result, cls) == 0)
            ReplaceLastCandidate(cell->result, cls);
    }

    const ClassTables& m_tables;
    LineWorkArea& m_area;
    LineNode* m_line;
    int32_t m_w;
};

} // namespace

void RepairVietnameseSymbols(const ClassTables& tables, LineWorkArea& area, LineNode* textLine, int32_t W)
{
    SymbolRepair(tables, area, textLine, W).run();
}

bool FinishVietnameseWordCorrection(FirstFrameLinePass& pass)
{
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine == nullptr)
        return false;
    RepairVietnameseSymbols(pass.tables, pass.area, textLine, pass.state.charWidth);
    return true;
}
