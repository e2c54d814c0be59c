/*
 * Feeds hand-written reply JSON to the formatter and compares the plain text and HTML it builds.
 * baiduTranslateTextWithJsonDict gives the translated lines alone, while baiduResultWithJsonDict
 * writes a block for each section it recognises. The cases cover sections that are absent, blank,
 * mistyped or deeply nested. Many checks only look for a fragment, so they pin class names and
 * wording without fixing the whole result.
 */
#include "dictionary/online/BaiduJsonFormatter.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace BaiduJsonFormatter;

namespace {

QJsonObject reply(const char* json)
{
    // A slip in the test's JSON is reported with its text; otherwise the resulting empty object
    // could pass unnoticed in tests that expect something to be missing.
    QJsonParseError parseError;
    const QJsonObject object = QJsonDocument::fromJson(QByteArray(json), &parseError).object();
    EXPECT_EQ(parseError.error, QJsonParseError::NoError) << json;
    return object;
}

} // namespace

TEST(BaiduJsonFormatter, TranslationViewsOfTheData)
{
    // The text view joins the items with a newline, but in HTML each item is followed by a space,
    // which is why one trails after B.
    const QJsonObject translated = reply(R"({"trans_result": {"data": [{"dst": "A"}, {"dst": "B"}]}})");
    EXPECT_EQ(baiduTranslateTextWithJsonDict(translated), u"A\nB");
    EXPECT_EQ(baiduResultWithJsonDict(translated),
        u"<div class=\"trans_result\"><div class=\"trans_result_dst\">A B </div></div>");

    // Absence looks different in the two results: null for the text, empty but not null for the
    // HTML.
    EXPECT_TRUE(baiduTranslateTextWithJsonDict(reply(R"({"dict_result": {}})")).isNull());
    const QString none = baiduResultWithJsonDict(reply(R"({"other": 1})"));
    EXPECT_FALSE(none.isNull());
    EXPECT_TRUE(none.isEmpty());
}

TEST(BaiduJsonFormatter, BlankPhoneticsFallBackToTheData)
{
    // trg_str holds only a space, so the phonetics count as blank and the data is shown instead.
    const QJsonObject blank
        = reply(R"({"trans_result": {"data": [{"dst": "Hallo"}], "phonetic": [{"src_str": "h", "trg_str": " "}]}})");
    EXPECT_TRUE(baiduResultWithJsonDict(blank).contains(u"<div class=\"trans_result_dst\">Hallo </div>"));

    const QJsonObject spoken = reply(
        R"({"trans_result": {"data": [{"dst": "你好"}], "phonetic": [{"src_str": "你", "trg_str": "nǐ"}, {"src_str": "好", "trg_str": "hǎo"}]}})");
    const QString html = baiduResultWithJsonDict(spoken);
    // With real phonetics, the trg_str parts come first and the src_str parts below, each joined
    // by spaces, and they replace the data block.
    EXPECT_TRUE(html.contains(u"<div class=\"phonetic\">nǐ hǎo</div><div>你 好</div>")) << html.toStdString();
    EXPECT_FALSE(html.contains(u"trans_result_dst"));
}

TEST(BaiduJsonFormatter, BriefMeanings)
{
    // Without symbols the heading stands over an empty list, and the given from value is not
    // shown.
    const QString withoutSymbols
        = baiduResultWithJsonDict(reply(R"({"simple_means": {"word_name": "w", "from": "f"}})"));
    EXPECT_EQ(withoutSymbols,
        u"<div class=\"dict_result\"><div class=\"dict_body\"><div class=\"dict_title\">簡明釋義"
        u"</div><ul></ul></div></div>");

    // means may hold strings or objects with a text. The object without one is skipped and leaves
    // no stray comma, and the label may come from part or part_name.
    const QString html = baiduResultWithJsonDict(reply(R"({"simple_means": {"word_name": "run", "from": "src",
        "symbols": [{"ph_en": "rʌn", "parts": [
            {"part": "v.", "means": ["跑", "運行"]},
            {"part_name": "n.", "means": [{"text": "跑步"}, {"word": "no text"}, {"text": "趨勢"}]}]}]}})"));
    EXPECT_TRUE(html.contains(u"<div class=\"simple_mean_means\">跑, 運行</div>")) << html.toStdString();
    EXPECT_TRUE(
        html.contains(u"<div class=\"simple_mean_part\">n.</div><div class=\"simple_mean_means\">跑步, 趨勢</div>"));
    EXPECT_TRUE(html.contains(u"<div class=\"simple_mean_from\">src</div></ul>"));
}

// Whatever order the reply's members come in, the blocks keep theirs, the word summary last.
TEST(BaiduJsonFormatter, BlocksInTheirFixedOrder)
{
    const QString html = baiduResultWithJsonDict(reply(R"({
        "dict_result": {"voice": [{"en_phonic": "[ræn]"}], "content": [{"mean": [{"pre": "v.", "cont": {"run": 1}}]}]},
        "usecase": {"idiom": [{"p": "in the long run"}]},
        "synonym": [{"words": ["run", "sprint"], "guide": "g"}],
        "liju_result": {"double": "[[[[\"run\",\"w\",0,0,\" \"]],[[\"跑\"]],\"source\"]]"},
        "edict": {"item": [{"pos": "verb", "tr_group": [{"tr": ["move ", "fast"], "similar_word": ["dash", "race"]}]}]},
        "collins": {"entry": [{"type": "mean", "value": [{"def": "to move fast"}]}]},
        "oxford": {"entry": [{"data": [{"tag": "h-g", "data": [{"tag": "d", "enText": "go fast"}]}]}]},
        "zdict": {"word": "跑"},
        "synthesize_means": {"symbols": []},
        "simple_means": {"word_name": "run"},
        "trans_result": {"data": [{"dst": "跑"}]}
    })"));
    const QStringList order {QStringLiteral("class=\"trans_result\""), QStringLiteral("簡明釋義"),
        QStringLiteral("class=\"synthesize_means\""), QStringLiteral("class=\"zdict\""),
        QStringLiteral("class=\"oxford\""), QStringLiteral("class=\"collins\""), QStringLiteral("class=\"edict\""),
        QStringLiteral("class=\"liju_result\""), QStringLiteral("class=\"synonym\""),
        QStringLiteral("class=\"usecase\""), QStringLiteral("content_mean_part")};
    // Starting at -1 lets the first marker sit at position 0, while a marker that indexOf cannot
    // find gives -1 and fails the strict comparison.
    qsizetype previous = -1;
    for (const QString& marker : order) {
        const qsizetype position = html.indexOf(marker);
        EXPECT_GT(position, previous) << marker.toStdString();
        previous = position;
    }
    EXPECT_TRUE(html.contains(u"<div class=\"simple_mean_ph_en\">ræn</div>")) << "brackets go";
    // double is JSON inside a JSON string, so it is parsed a second time; its first word group
    // gives run with a trailing space.
    EXPECT_TRUE(html.contains(u"<li class=\"liju_entext\">run </li>"));
    EXPECT_TRUE(html.contains(u"Synonym: dash, race"));
    EXPECT_TRUE(html.contains(u"<li class=\"edict_item_tr_group_tr\">move fast</li>"));
}

TEST(BaiduJsonFormatter, MistypedSectionsAreMissing)
{
    // As an object instead of an array, synonym is left out altogether. Broken JSON in double
    // behaves differently: the heading stays, over an empty list.
    EXPECT_FALSE(baiduResultWithJsonDict(reply(R"({"synonym": {"words": ["a"]}})")).contains(u"synonym"));
    const QString liju = baiduResultWithJsonDict(reply(R"({"liju_result": {"double": "not json ["}})"));
    EXPECT_EQ(liju,
        u"<div class=\"liju_result\"><div class=\"dict_body\"><div class=\"dict_title\">雙語例句</div>"
        u"<ul><ul class=\"ul_inner_decimal\"></ul></ul></div></div>");
    // These word arrays hold one element, where the one in the fixed-order test holds five, so no
    // sentence is written.
    const QString shortPairs
        = baiduResultWithJsonDict(reply(R"({"liju_result": {"double": "[[[[\"a\"]],[[\"b\"]]]]"}})"));
    EXPECT_FALSE(shortPairs.contains(u"liju_entext"));
}

// The reply is outside input: its texts are shown, never run or rendered as markup.
TEST(BaiduJsonFormatter, EscapesTheReplysTexts)
{
    const QString html = baiduResultWithJsonDict(reply(
        R"({"trans_result": {"data": [{"dst": "<script>alert(1)</script>&"}]}, "zdict": {"word": "<img src=x onerror=y>"}})"));
    EXPECT_FALSE(html.contains(u"<script>"));
    EXPECT_FALSE(html.contains(u"<img"));
    // Pins that each character is escaped once: replacing the ampersand after the angle brackets
    // would escape their entities again and fail here.
    EXPECT_TRUE(html.contains(u"&lt;script&gt;alert(1)&lt;/script&gt;&amp;"));
}

TEST(BaiduJsonFormatter, OxfordTree)
{
    const QString html = baiduResultWithJsonDict(reply(R"({"oxford": {"entry": [{"data": [
        {"tag": "h-g", "data": [
            {"tag": "p", "p_text": "rʌn"},
            {"tag": "sd-g", "data": [
                {"tag": "sd", "enText": "MOVE", "chText": "移動"},
                {"tag": "n-g", "n": 1, "data": [
                    {"tag": "d", "enText": "to move fast", "chText": "跑",
                     "before": [{"tag": "grs", "data": [{"data": [{"text": "intransitive"}]}]}]},
                    {"tag": "x", "enText": "He ran.", "chText": "他跑了。"}]}]}]},
        {"tag": "p-g", "data": [
            {"tag": "p", "p_text": "run into"},
            {"tag": "n-g", "data": [{"tag": "d", "enText": "meet", "chText": "遇見"}]}]}]}]}})"));
    EXPECT_TRUE(html.contains(u"<div class=\"oxford_p_text\">rʌn</div>")) << html.toStdString();
    EXPECT_TRUE(html.contains(u"<li class=\"oxford_sd\">MOVE移動</li><ul class=\"ul_inner_decimal\">"));
    // n becomes the list item's value, and the text nested in before is flattened into one line
    // under it.
    EXPECT_TRUE(html.contains(u"<li class=\"oxford_ng\" value=\"1\"> </li>"
                              u"<div class=\"oxford_d_defore_text\">intransitive</div>"));
    EXPECT_TRUE(html.contains(u"<div class=\"x_entext\">He ran.</div><div class=\"x_chtext\">他跑了。</div>"));
    // Under p-g the Chinese text comes before the English, the reverse of the x example under h-g.
    EXPECT_TRUE(html.contains(u"<ul class=\"ul_inner_decimal\"><li class=\"p-g_gr\"> </li>"
                              u"<div class=\"p-g_chtext\">遇見</div><div class=\"p-g_entext\">meet</div></ul>"));
}

TEST(BaiduJsonFormatter, CountsTags)
{
    const QJsonArray entries
        = reply(R"({"a": [{"tag": "x"}, {"tag": "x"}, {"tag": "y"}, {"n": 1}, 5]})").value(u"a").toArray();
    // The object without a tag and the bare 5 are skipped. The maps must match exactly, so not
    // even an empty key may appear for them.
    const QMap<QString, int> expected {{QStringLiteral("x"), 2}, {QStringLiteral("y"), 1}};
    EXPECT_EQ(tagCountDictWithDictionaryArray(entries), expected);
}
