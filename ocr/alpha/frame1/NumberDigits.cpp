/*
 * Rewrites first candidates on the first text line, from letter to digit, where the surrounding
 * run reads as a number. NumberReader walks the cells once, sorts each through partOf and gathers
 * them into runs. A space or a cell without candidates closes the word, and finish then judges its
 * runs together, since one run may depend on the others. takeDigits changes the cells' candidate
 * blocks in place.
 */
#include "ocr/alpha/frame1/NumberDigits.h"

#include "ocr/alpha/common/CandidateMoves.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"

#include <array>
#include <vector>

namespace {

struct LookAlike {
    char32_t letter;
    char32_t digit;
    // S and B start and end codes ("B2B", "S3"): they are digits only with the number on both sides.
    bool inside;
};

constexpr std::array kLookAlikes {LookAlike {U'O', U'0', false}, LookAlike {U'o', U'0', false},
    LookAlike {U'l', U'1', false}, LookAlike {U'I', U'1', false}, LookAlike {U'|', U'1', false},
    LookAlike {U'S', U'5', true}, LookAlike {U'B', U'8', true}};

// What a cell of a word is to a number.
enum class Part { Digit, LookAlike, Letter, Sign };

// A stretch of cells between signs. A look-alike sets neither flag, so a run with both false is
// made of look-alikes alone or is empty.
struct Run {
    std::vector<LineNode*> cells;
    bool digit = false; // holds a digit
    bool letter = false; // holds a letter that is no digit's look-alike
};

class NumberReader {
public:
    explicit NumberReader(FirstFrameLinePass& pass)
        : m_pass(pass)
    {
    }

    void run(LineNode* textLine)
    {
        std::vector<Run> word(1);
        for (LineNode* cell = textLine->firstChild; cell != nullptr; cell = cell->next) {
            if (cell->spaceFlag != 0 || cell->result.count == 0) {
                finish(word);
                word.assign(1, Run {});
                continue;
            }
            const Part part = partOf(cell);
            if (part == Part::Sign) {
                // Signs in a row, or one at the start, add no empty run. A sign at the end leaves
                // one, which changes nothing: it has no letter and no cells.
                if (!word.back().cells.empty())
                    word.emplace_back();
                continue;
            }
            Run& run = word.back();
            run.cells.push_back(cell);
            run.digit = run.digit || part == Part::Digit;
            run.letter = run.letter || part == Part::Letter;
        }
        finish(word);
    }

private:
    Part partOf(const LineNode* cell) const
    {
        const uint16_t cls = cell->result.candidates[0];
        // Asked before the kind table, so that the kind of these classes does not matter.
        if (lookAlikeOf(cls) != nullptr)
            return Part::LookAlike;
        const uint8_t kind = cls < m_pass.tables.kinds.size() ? m_pass.tables.kinds[cls] : 0;
        if (kind == kKindDigit)
            return Part::Digit;
        return kind == kKindLower || kind == kKindUpper ? Part::Letter : Part::Sign;
    }

    // The look-alike a class is; none for any other class.
    const LookAlike* lookAlikeOf(uint16_t cls) const
    {
        for (const LookAlike& pair : kLookAlikes)
            if (m_pass.is(cls, pair.letter))
                return &pair;
        return nullptr;
    }

    void finish(std::vector<Run>& word)
    {
        bool anyDigit = false;
        bool allNumbers = true;
        for (const Run& run : word) {
            anyDigit = anyDigit || run.digit;
            allNumbers = allNumbers && !run.letter;
        }
        // In "A-2O48" the "A" makes allNumbers false, yet "2O48" qualifies by its own digit. In
        // "1:O" the "O" qualifies only through the 1 of the other run.
        for (Run& run : word)
            if (!run.letter && (run.digit || (allNumbers && anyDigit)))
                takeDigits(run);
    }

    void takeDigits(Run& run)
    {
        std::vector<uint16_t> digits(run.cells.size(), kNoClass);
        for (size_t i = 0; i < run.cells.size(); ++i) {
            const LookAlike* pair = lookAlikeOf(run.cells[i]->result.candidates[0]);
            // In "1S5" the S at index 1 becomes 5; in "S3" it stands at index 0 and keeps
            // kNoClass, which leaves the cell as it is.
            if (pair == nullptr || (pair->inside && (i == 0 || i + 1 == run.cells.size())))
                continue;
            digits[i] = m_pass.tables.classOf(pair->digit);
        }
        // Written after the whole run is read, so that a change does not decide the next.
        for (size_t i = 0; i < run.cells.size(); ++i) {
            CellCandidateBlock& block = run.cells[i]->result;
            // When PromoteIfPresent returns 0, the digit overwrites the first candidate; the
            // distances are not touched here.
            if (digits[i] != kNoClass && PromoteIfPresent(block, digits[i]) == 0)
                block.candidates[0] = digits[i];
        }
    }

    FirstFrameLinePass& m_pass;
};

} // namespace

void ReadDigitsInNumbers(FirstFrameLinePass& pass)
{
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine != nullptr)
        NumberReader(pass).run(textLine);
}
