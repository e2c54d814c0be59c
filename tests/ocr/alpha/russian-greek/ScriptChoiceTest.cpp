// The script choice of Russian and Greek lines on small made-up lines without a dictionary: the
// letters of one script only, the e-mail address around a word and the Greek line's vote decide
// which of a word's look-alike letters its cells end with.

#include "ocr/alpha/russian-greek/ScriptChoice.h"
#include "ocr/alpha/russian-greek/GreekModule.h"
#include "ocr/alpha/russian-greek/RussianModule.h"
#include "tests/ocr/alpha/common/ContextLineFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A line of the module whose cells read the given text, a space cell for each blank, every letter
// read close (distance 500); run() chooses the scripts and read() gives the cells' text.
class ScriptLine : public ContextLineFixture {
protected:
    explicit ScriptLine(const ModuleConstants& module)
        : ContextLineFixture(module)
    {
        m_state.charHeight = 20;
        m_state.charWidth = 10;
    }

    void write(std::u16string_view text)
    {
        for (const char16_t c : text) {
            if (c == u' ')
                m_line.addCell(0, m_left, m_left + 5, 20, true);
            else
                cell({{c, 500}});
            m_left += c == u' ' ? 8 : 0;
        }
    }
    std::u16string read() const
    {
        std::u16string text;
        for (const LineNode* n = m_line.line->firstChild; n != nullptr; n = n->next)
            text.push_back(n->spaceFlag != 0 ? u' ' : m_module.classCharacter(n->result.candidates[0]));
        return text;
    }
    std::u16string choose(std::u16string_view text)
    {
        write(text);
        FirstFrameLinePass pass {m_module, m_tables, m_state, m_line.area, m_image, m_masks, 7, 2, m_words};
        if (&m_module == &kRussianModule)
            ChooseRussianWordScript(pass);
        else
            ChooseGreekWordScript(pass);
        return read();
    }
};

class RussianScriptLine : public ScriptLine {
protected:
    RussianScriptLine()
        : ScriptLine(kRussianModule)
    {
    }
};

class GreekScriptLine : public ScriptLine {
protected:
    GreekScriptLine()
        : ScriptLine(kGreekModule)
    {
    }
};

// A Latin c among Cyrillic letters of one script only becomes с.
TEST_F(RussianScriptLine, ALatinLookAlikeAmongCyrillicLettersBecomesCyrillic)
{
    EXPECT_EQ(choose(u"жcть"), u"жсть");
}

// The words just before the "@" and around the "." of an address become Latin, whatever script
// their look-alike letters were read in.
TEST_F(RussianScriptLine, TheWordsOfAnEmailAddressBecomeLatin)
{
    EXPECT_EQ(choose(u"ivаn@mаil.ru"), u"ivan@mail.ru");
}

// A number stays digits.
TEST_F(RussianScriptLine, ANumberStaysDigits)
{
    EXPECT_EQ(choose(u"жук 306"), u"жук 306");
}

// Three words of Latin-only letters and no Greek word: the whole line is Latin, a word of look-alike
// letters read as Greek too.
TEST_F(GreekScriptLine, ALineOfLatinOnlyWordsIsLatin)
{
    EXPECT_EQ(choose(u"dog fig jam ποτ"), u"dog fig jam nor");
}

// A Greek-only letter makes its word Greek: its look-alike letters take their Greek twins.
TEST_F(GreekScriptLine, AGreekOnlyLetterMakesItsWordGreek)
{
    EXPECT_EQ(choose(u"Ξoς"), u"Ξος");
}

} // namespace
