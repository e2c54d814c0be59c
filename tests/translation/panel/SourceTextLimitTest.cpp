// The source text's limit: counted on the composed text, cut on the typed text, never inside a
// surrogate pair or a grapheme.

#include "translation/panel/SourceTextLimit.h"

#include <gtest/gtest.h>

namespace {

using SourceTextLimit::kMaxUnits;

struct LimitCase {
    const char* name;
    QString typed;
    bool over;
    QString kept;
};

QString repeat(const QString& unit, qsizetype count)
{
    return unit.repeated(count);
}

const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // one code point, two units
const QString kDecomposedE = QString::fromUtf8("e\xCC\x81"); // e + combining acute
const QString kFamily = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9"); // man ZWJ woman

std::vector<LimitCase> limitCases()
{
    return {
        {"ExactlyAtTheLimit", repeat(QStringLiteral("a"), kMaxUnits), false, repeat(QStringLiteral("a"), kMaxUnits)},
        {"OneOverIsCutToTheLimit", repeat(QStringLiteral("a"), kMaxUnits + 1000), true,
            repeat(QStringLiteral("a"), kMaxUnits)},
        // 5,000 letters once composed; 10,000 units as typed: not over, nothing cut.
        {"DecomposedAccentsCountComposed", repeat(kDecomposedE, kMaxUnits), false, repeat(kDecomposedE, kMaxUnits)},
        // The 5,000th unit is the first half of an emoji: the emoji goes whole.
        {"SurrogatePairIsNotSplit", repeat(QStringLiteral("a"), kMaxUnits - 1) + repeat(kEmoji, 10), true,
            repeat(QStringLiteral("a"), kMaxUnits - 1)},
        // The cut would fall between a letter and its combining mark.
        {"CombiningMarkStaysWithItsLetter",
            repeat(QStringLiteral("a"), kMaxUnits - 1) + kDecomposedE + repeat(QStringLiteral("b"), 10), true,
            repeat(QStringLiteral("a"), kMaxUnits - 1)},
        // The cut would fall inside a joined emoji sequence.
        {"JoinedEmojiStaysWhole", repeat(QStringLiteral("a"), kMaxUnits - 3) + kFamily + QStringLiteral("tail"), true,
            repeat(QStringLiteral("a"), kMaxUnits - 3)},
    };
}

class SourceTextLimitCases : public ::testing::TestWithParam<LimitCase> { };

TEST_P(SourceTextLimitCases, CountsComposedAndCutsWholeGraphemes)
{
    const LimitCase& limit = GetParam();
    EXPECT_EQ(SourceTextLimit::isOverLimit(limit.typed), limit.over);
    const QString kept = limit.over ? SourceTextLimit::cutToLimit(limit.typed) : limit.typed;
    EXPECT_EQ(kept.size(), limit.kept.size());
    EXPECT_EQ(kept, limit.kept);
    if (limit.over) {
        EXPECT_LE(kept.size(), kMaxUnits);
    }
    if (!kept.isEmpty()) {
        EXPECT_FALSE(kept.back().isHighSurrogate());
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, SourceTextLimitCases, ::testing::ValuesIn(limitCases()),
    [](const ::testing::TestParamInfo<LimitCase>& test) { return std::string(test.param.name); });

} // namespace
