/*
 * Runs dictionary markup through the sanitizer and compares the result with the exact text
 * expected. One table drives sanitizedFragment, which keeps a limited set of tags, attributes and
 * styles, with a named test for each row. A second table drives plainText, which drops the markup
 * but keeps the line breaks. The last test feeds a long run of unfinished tags to see that they
 * end up as text.
 */
#include "dictionary/core/DictionaryHtmlSanitizer.h"

#include <gtest/gtest.h>

namespace {

// Input and expected text are UTF-8, since some rows hold Japanese; both sides are compared as
// std::string, which also prints readably on failure.
struct Fragment {
    const char* name;
    const char* input;
    const char* expected;
};

class DictionaryHtmlSanitizerTest : public ::testing::TestWithParam<Fragment> { };

TEST_P(DictionaryHtmlSanitizerTest, Sanitizes)
{
    const Fragment& f = GetParam();
    EXPECT_EQ(
        DictionaryHtmlSanitizer::sanitizedFragment(QString::fromUtf8(f.input)).toStdString(), std::string(f.expected));
}

// An unknown tag such as blink goes but its text stays, whereas script, iframe, object and svg
// take their content with them. Style declarations are judged one by one: of color, background
// with url() and width with expression(), only color is left. A reference that is not recognised
// has its ampersand escaped, so &bogus becomes &amp;bogus. The tree is balanced as well: missing
// end tags are added and stray ones dropped.
INSTANTIATE_TEST_SUITE_P(Fragments, DictionaryHtmlSanitizerTest,
    ::testing::Values(
        // Text
        Fragment {"PlainTextIsEscaped", "a < b & c > \"d\"", "a &lt; b &amp; c &gt; &quot;d&quot;"},
        Fragment {"ReferencesStay", "&amp; &#1234; &#x1F600; &nbsp; &bogus &#x;",
            "&amp; &#1234; &#x1F600; &nbsp; "
            "&amp;bogus &amp;#x;"},
        Fragment {"UnicodeTextStays", "走 — 走る", "走 — 走る"}, Fragment {"LoneAngleAtTheEnd", "x<", "x&lt;"},
        // Markup of entries
        Fragment {"EntryMarkupStays", "<div class=\"dict_body\"><ul><li value=\"2\">go</li></ul><br /></div>",
            "<div class=\"dict_body\"><ul><li value=\"2\">go</li></ul><br></div>"},
        Fragment {"NamesAreLowered", "<DIV CLASS=dict Dir='rtl'>x</DIV>", "<div class=\"dict\" dir=\"rtl\">x</div>"},
        Fragment {"QuotedGreaterThan", "<span title=\"a>b\">x</span>", "<span title=\"a&gt;b\">x</span>"},
        Fragment {"LD2Markup", "<font color=\"#009900\">n.</font><strong>go</strong><sup>1</sup>",
            "<font color=\"#009900\">n.</font><strong>go</strong><sup>1</sup>"},
        // Scripts and events
        Fragment {"ScriptsGoWithTheirContent", "<script>alert('</b>')</script>ok<SCRIPT src=x></SCRIPT >!", "ok!"},
        Fragment {"EventHandlersGo", "<b onclick=\"steal()\" class=x>bold</b>", "<b class=\"x\">bold</b>"},
        Fragment {"UnknownTagsKeepTheirText", "<blink>t</blink><img src=x onerror=alert(1)>", "t"},
        Fragment {"FramesAndObjectsGo", "<iframe src=\"https://x\">in</iframe><object>o</object>after", "after"},
        Fragment {"ForeignContentGoes", "<svg><script>alert(1)</script></svg>t", "t"},
        Fragment {"UnendedScriptTakesTheRest", "a<script>alert(1)", "a"},
        Fragment {"CommentsGo", "<!-- DSm1 -->x<!-- /DSm1 --><!DOCTYPE html><?xml x?>", "x"},
        // Links
        Fragment {"WebLinksStay", "<a href=\"https://example.com/?a=1&b=2\">x</a>",
            "<a href=\"https://example.com/?a=1&amp;b=2\">x</a>"},
        Fragment {"ScriptLinksLoseTheirAddress", "<a href=\"javascript:alert(1)\">x</a><a href=\"https&#58;//x\">y</a>",
            "<a>x</a><a>y</a>"},
        Fragment {"HrefOnlyOnLinks", "<div href=\"https://x\">x</div>", "<div>x</div>"},
        // Styles
        Fragment {
            "PlainStylesStay", "<span style=\"font-size:8pt;\">a</span>", "<span style=\"font-size:8pt\">a</span>"},
        Fragment {"StylesThatLoadOrRunGo",
            "<div style=\"color:#c00000; background:url(http://x); width:expression(alert(1))\">a</div>",
            "<div style=\"color:#c00000\">a</div>"},
        Fragment {
            "ColourFunctionsStay", "<p style=\"color: rgb(1, 2, 3)\">a</p>", "<p style=\"color:rgb(1, 2, 3)\">a</p>"},
        // Structure
        Fragment {"OpenElementsAreClosed", "<div><b>x", "<div><b>x</b></div>"},
        Fragment {"EndTagsCloseWhatIsInside", "<div><b>x</div>y", "<div><b>x</b></div>y"},
        Fragment {"StrayEndTagsGo", "</div></body></html>x", "x"},
        Fragment {"UnfinishedTagIsText", "<a href=\"x", "&lt;a href=&quot;x"}),
    [](const ::testing::TestParamInfo<Fragment>& param) { return std::string(param.param.name); });

TEST(DictionaryPlainText, KeepsLinesAndDropsMarkup)
{
    struct Case {
        const char* html;
        const char* text;
    };
    // Line breaks at the end are trimmed, so a lone br gives an empty text. Breaks in the middle
    // all count, and so does a newline in the source: br, newline, br between x and y makes three
    // line ends, while the p tags add none.
    for (const Case& c : {Case {"house<br>/haus/<br>maison<br>", "house\n/haus/\nmaison"},
             Case {"one<BR/>two<br />three<br><br>", "one\ntwo\nthree"},
             Case {"<b>a &lt;b&gt; &amp; &quot;c&quot;</b><br>", "a <b> & \"c\""}, Case {"<br>", ""},
             Case {"<p>x</p><br>\n<br>y", "x\n\n\ny"}})
        EXPECT_EQ(DictionaryHtmlSanitizer::plainText(QString::fromUtf8(c.html)).toStdString(), std::string(c.text))
            << c.html;
}

TEST(DictionaryHtmlSanitizerLimits, ManyUnfinishedTagsBecomeText)
{
    // That is 40000 openings in 200000 characters, with no tag or comment ever completed. A search
    // to the end of the input for each opening would make the work grow with the square of the
    // length.
    const QString input = QString(QStringLiteral("<a x='")).repeated(20000) + QStringLiteral("<!--").repeated(20000);
    const QString output = DictionaryHtmlSanitizer::sanitizedFragment(input);
    EXPECT_FALSE(output.contains(u'<'));
    // The start of the output shows that the unfinished tags were kept as escaped text and not
    // simply thrown away.
    EXPECT_TRUE(output.startsWith(QStringLiteral("&lt;a x='")));
}

} // namespace
