/*
 * Tests the parser of key scripts, where a line names one chord such as ctrl+v and blank lines and
 * lines starting with # are skipped. A good script gives its chords in order, each with modifier
 * bits and a key name; a bad one gives an empty optional and a failure text.
 */
#include "platform/input/KeyChordScript.h"

#include <gtest/gtest.h>

namespace {

struct GoodScript {
    const char* name;
    QByteArray script;
    QList<KeyChord> chords;
};

class KeyChordScriptReads : public ::testing::TestWithParam<GoodScript> { };

TEST_P(KeyChordScriptReads, EveryChordInOrder)
{
    QString failure;
    const std::optional<QList<KeyChord>> chords = KeyChordScript::parse(GetParam().script, &failure);
    ASSERT_TRUE(chords) << failure.toStdString();
    EXPECT_EQ(*chords, GetParam().chords);
}

// Modifier names ignore case and join as bits, and spaces and the carriage return are dropped: "
// Ctrl + SHIFT+Tab  " becomes Control | Shift with the key Tab. The last line needs no line break,
// as PlainKey shows.
INSTANTIATE_TEST_SUITE_P(Scripts, KeyChordScriptReads,
    ::testing::Values(GoodScript {"Paste", "# paste\nctrl+v\n", {{KeyChord::Control, QStringLiteral("v")}}},
        GoodScript {"PlainKey", "Return", {{0, QStringLiteral("Return")}}},
        GoodScript {"ModifiersInAnyCaseAndSpacing", "  Ctrl + SHIFT+Tab  \r\n",
            {{KeyChord::Control | KeyChord::Shift, QStringLiteral("Tab")}}},
        GoodScript {"SeveralLinesAndBlankOnes", "space\n\n# then\nalt+super+F4\n",
            {{0, QStringLiteral("space")}, {KeyChord::Alt | KeyChord::Super, QStringLiteral("F4")}}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct BadScript {
    const char* name;
    QByteArray script;
    const char* reason; // part of the failure text
};

class KeyChordScriptRefuses : public ::testing::TestWithParam<BadScript> { };

TEST_P(KeyChordScriptRefuses, WithTheReason)
{
    QString failure;
    EXPECT_FALSE(KeyChordScript::parse(GetParam().script, &failure));
    // Only a part of the text is compared, so the words around it may change.
    EXPECT_TRUE(failure.contains(QLatin1String(GetParam().reason))) << failure.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Scripts, KeyChordScriptRefuses,
    ::testing::Values(BadScript {"Empty", "", "presses no key"},
        BadScript {"OnlyComments", "# a\n\n", "presses no key"},
        BadScript {"UnknownModifier", "ctrl+v\nmeta+v\n", "line 2: unknown modifier"},
        BadScript {"ModifierTwice", "ctrl+CTRL+v", "given twice"}, BadScript {"NoKey", "ctrl+", "no key"},
        BadScript {"NotAKeyName", "ctrl+$(rm)", "no key name"},
        BadScript {"LongKeyName", QByteArray(40, 'a'), "too long"}, BadScript {"NotUtf8", "ctrl+\xff\n", "not UTF-8"},
        BadScript {"TooLarge", QByteArray(KeyChordScript::kMaxScriptBytes + 1, '#'), "larger than"},
        BadScript {"TooManyChords", QByteArray("v\n").repeated(KeyChordScript::kMaxChords + 1), "more than"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
