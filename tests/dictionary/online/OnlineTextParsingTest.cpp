/*
 * Checks helpers that cut long text into parts of bounded length and pull tagged stretches out of
 * a page. The division cases are written as position pairs: filled() builds a long text from a few
 * marks, and spans() turns the resulting parts back into pairs, so a case of 600 characters fits
 * on one line. The scraping calls take a Range and move it forward past what they found, so the
 * order of calls within a test matters.
 */
#include "dictionary/online/OnlineTextParsing.h"

#include <gtest/gtest.h>

using namespace OnlineTextParsing;

namespace {

// The parts as (first position, last position) pairs of the whole text.
QList<QPair<qsizetype, qsizetype>> spans(const QStringList& parts)
{
    // Positions are inclusive at both ends and run on from part to part, so an empty part would
    // show as a last position one below its first.
    QList<QPair<qsizetype, qsizetype>> result;
    qsizetype position = 0;
    for (const QString& part : parts) {
        result.append({position, position + part.size() - 1});
        position += part.size();
    }
    return result;
}

// Marks overwrite single positions, so the length stays as given, and each position must lie below
// it.
QString filled(qsizetype length, QChar fill, const QList<QPair<qsizetype, QChar>>& marks = {})
{
    QString text(length, fill);
    for (const auto& [position, mark] : marks)
        text[position] = mark;
    return text;
}

} // namespace

TEST(TextDivision, CutsAtTheSeparatorsOfTheLanguage)
{
    using Spans = QList<QPair<qsizetype, qsizetype>>;
    // The window is 500 characters in each case. The English text with stops at 10 and 300 is cut
    // after each, and the last 299 characters fit whole. In the last case the Japanese comma at
    // 100 wins over the blank at 400; the 599 characters left hold no further separator, so they
    // are cut after that blank.
    const struct {
        const char* name;
        QString text;
        QString language;
        Spans expected;
    } cases[] = {
        {"short text whole", QStringLiteral("abc"), QStringLiteral("MLS_English"), Spans {{0, 2}}},
        {"CJK: last separator in the window", filled(600, u'字', {{100, u'。'}, {450, u'。'}}),
            QStringLiteral("MLS_ChineseTraditional"), Spans {{0, 450}, {451, 599}}},
        {"other: first full stop in the window", filled(600, u'a', {{10, u'.'}, {300, u'.'}}),
            QStringLiteral("MLS_English"), Spans {{0, 10}, {11, 300}, {301, 599}}},
        {"no boundary: the window", filled(1000, u'x'), QStringLiteral("MLS_English"), Spans {{0, 499}, {500, 999}}},
        {"one over", filled(501, u'x'), QStringLiteral("MLS_Japanese"), Spans {{0, 499}, {500, 500}}},
        {"a blank ends its part", filled(700, u'x', {{200, u' '}, {350, u' '}}), QStringLiteral("MLS_German"),
            Spans {{0, 350}, {351, 699}}},
        {"CJK separator beats a later blank", filled(700, u'x', {{100, u'，'}, {400, u' '}}),
            QStringLiteral("MLS_Japanese(Portrait)"), Spans {{0, 100}, {101, 400}, {401, 699}}},
    };
    for (const auto& testCase : cases) {
        const QStringList parts = divideString(testCase.text, testCase.language, 500);
        EXPECT_EQ(spans(parts), testCase.expected) << testCase.name;
        // The spans show only lengths, so joining the parts proves that no character was changed,
        // dropped or repeated.
        EXPECT_EQ(parts.join(QString()), testCase.text) << testCase.name;
    }
}

TEST(TextDivision, EmptyTextGivesNothing)
{
    // A null and an empty QString are different values, so both are tried.
    EXPECT_TRUE(divideString(QString(), QStringLiteral("MLS_English"), 500).isEmpty());
    EXPECT_TRUE(divideString(QStringLiteral(""), QStringLiteral("MLS_English"), 500).isEmpty());
}

TEST(TagScraping, WalksEveryOccurrenceIgnoringCase)
{
    // The tags differ in case from those searched for. The stretches start at 0 and 15, and the
    // page is 25 characters long.
    const QString page = QStringLiteral("<B>one</b> and <b>two</B>");
    Range range {0, page.size()};
    EXPECT_EQ(parsingString(page, QStringLiteral("<b>"), QStringLiteral("</b>"), range, true), u"one");
    // With the tags left out, the range starts at the end tag itself, position 6, and not behind
    // it.
    EXPECT_EQ(range.location, page.indexOf(u"</b>"));
    EXPECT_EQ(parsingString(page, QStringLiteral("<b>"), QStringLiteral("</b>"), range, false), u"<b>two</B>");
    // With the tags kept, the range moves behind the end tag, here the end of the page, so the
    // next call has nothing left to search and returns null.
    EXPECT_EQ(range, (Range {page.size(), 0}));
    EXPECT_TRUE(parsingString(page, QStringLiteral("<b>"), QStringLiteral("</b>"), range, true).isNull());
}

TEST(TagScraping, MissingEndTagLeavesTheRange)
{
    const QString page = QStringLiteral("<b>open only");
    Range range {0, page.size()};
    EXPECT_TRUE(parsingString(page, QStringLiteral("<b>"), QStringLiteral("</b>"), range, true).isNull());
    // The start tag was found, but without its end tag nothing counts as consumed, so a caller can
    // search the same range again for other tags.
    EXPECT_EQ(range, (Range {0, page.size()}));
}

TEST(TagScraping, EmptyStretchIsNullPlainButEmptyWithAdditionalTag)
{
    const QString page = QStringLiteral("<span id=result_box class=x></span>");
    Range plain {0, page.size()};
    // An empty stretch gives null just as a miss does; only the moved range tells the two apart.
    EXPECT_TRUE(parsingString(page, QStringLiteral("class=x>"), QStringLiteral("</span>"), plain, true).isNull());
    EXPECT_EQ(plain.location, page.indexOf(u"</span>"));

    Range additional {0, page.size()};
    // This overload skips from the start tag to the next additional tag and reads from there. It
    // returns an empty but non-null string, so the result alone tells an empty stretch from a
    // miss.
    const QString content = parsingString(
        page, QStringLiteral("<span id=result_box"), QStringLiteral(">"), QStringLiteral("</span>"), additional, true);
    EXPECT_FALSE(content.isNull());
    EXPECT_TRUE(content.isEmpty());
}

TEST(TagScraping, AdditionalTagSkipsAttributes)
{
    const QString page = QStringLiteral("x<span id=result_box dir=\"ltr\" class=\"short\">Hallo</span>y");
    Range range {0, page.size()};
    EXPECT_EQ(parsingString(page, QStringLiteral("<span id=result_box"), QStringLiteral(">"), QStringLiteral("</span>"),
                  range, true),
        u"Hallo");
}

TEST(TagScraping, RemovesOneStretchWithOrWithoutItsTags)
{
    const QString text = QStringLiteral("a<i>b</i>c<i>d</i>");
    // The flag decides whether the tags survive, and only the first stretch goes: the one around d
    // stays in both cases.
    EXPECT_EQ(removeString(text, QStringLiteral("<i>"), QStringLiteral("</i>"), true), u"a<i></i>c<i>d</i>");
    EXPECT_EQ(removeString(text, QStringLiteral("<i>"), QStringLiteral("</i>"), false), u"ac<i>d</i>");
    EXPECT_EQ(removeString(text, QStringLiteral("<u>"), QStringLiteral("</i>"), false), text);
}

TEST(TagScraping, RightToLeftWrapper)
{
    EXPECT_EQ(rtlHtmlTagWithHtml(QStringLiteral("x")), u"<div dir='rtl'>x</div>");
    // Null is not wrapped, so "nothing found" does not turn into an empty div.
    EXPECT_TRUE(rtlHtmlTagWithHtml(QString()).isNull());
}
