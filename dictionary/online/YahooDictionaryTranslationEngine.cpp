/*
 * Looks a word up by fetching a dictionary site's result page and cutting the entries out as HTML.
 * dictionaryWithString admits a language pair and names a site; lookUp then turns the languages
 * into codes, has dictionaryURLWithString build the address, fetches the page and hands it to that
 * site's cutter. The site is thus decided twice, by language names for the cutter and by codes for
 * the address, and both must agree or a page is read with the wrong markers.
 */
#include "dictionary/online/YahooDictionaryTranslationEngine.h"

#include "dictionary/online/OnlineEngineHosts.h"
#include "dictionary/online/OnlineTextParsing.h"
#include "foundation/errors/ErrorCustom.h"
#include "foundation/text/StringAdditions.h"

#include <QRegularExpression>

#include <array>

namespace {

const QString kJapanese = QStringLiteral("MLS_Japanese");
const QString kEnglish = QStringLiteral("MLS_English");
const QString kArabic = QStringLiteral("MLS_Arabic");

const QString kJapanPath = QStringLiteral("/search/dsearch?p=%1&dic_id=ejje&stype=full&b=1");
const QString kTaiwanPath = QStringLiteral("/search?p=%1&ei=UTF-8&nojs=1");
const QString kJapanNoResult = QStringLiteral("<div class=\"noRes\">");
const QString kTaiwanNoResult = QStringLiteral("很抱歉，字典找不到您要的資料喔！");

// The Japanese site's entry blocks, in the order they are taken.
constexpr std::array kJapanBlocks {
    u"DSm1", u"DSm11", u"DS2m", u"DSm13", u"DSm2", u"DSm3", u"DSm4", u"DSm5", u"DSm6", u"DSm7", u"DSm8"};

const QString kTaiwanStart = QStringLiteral("<div id=\"left\"><div><div id=\"main\">");
const QString kTaiwanEnd = QStringLiteral("</div></div><div id=\"right\">");
// Parts of the Chinese site's entries that are the site's own furniture, removed start and end tag.
const std::array<std::pair<QString, QString>, 4> kTaiwanFurniture {{
    {QStringLiteral("<li   class=\"last\"><div class=\"dd cardDesign sys_dict_k_plus\">"),
        QStringLiteral("</div></li>")},
    {QStringLiteral("<ol class=\" reg searchCenterBottom\">"), QStringLiteral("</ol>")},
    {QStringLiteral("<div class=\"compAjaxPagination mt-40 mb-20 ta-c\" >"), QStringLiteral("</div>")},
    {QStringLiteral("<div class='compTabsControl '>"), QStringLiteral("</div>")},
}};

using Languages = std::initializer_list<const char16_t*>;
const Languages kJapaneseLayouts {u"MLS_Japanese", u"MLS_Japanese(Landscape)", u"MLS_Japanese(Portrait)"};
const Languages kChineseTraditionalLayouts {u"MLS_ChineseHongKong", u"MLS_ChineseHongKong(Landscape)",
    u"MLS_ChineseHongKong(Portrait)", u"MLS_ChineseTraditional", u"MLS_ChineseTraditional(Landscape)",
    u"MLS_ChineseTraditional(Portrait)"};

bool isOneOf(const QString& language, const Languages& languages)
{
    for (const char16_t* candidate : languages) {
        if (language == QStringView(candidate))
            return true;
    }
    return false;
}

bool isJapanSitePair(const QString& fromCode, const QString& toCode)
{
    // Every pair not named here goes to the Taiwan site, English to English included;
    // dictionaryWithString is what turns unsupported pairs away.
    return (fromCode == kJapanese && toCode == kEnglish) || (fromCode == kEnglish && toCode == kJapanese)
        || (fromCode == kJapanese && toCode == kJapanese);
}

} // namespace

QString YahooDictionaryTranslationEngine::dictionaryWithString(
    const QString& text, const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error)
{
    if (toLanguage == kEnglish || toLanguage == kJapanese) {
        if (isOneOf(fromLanguage, kJapaneseLayouts) || (fromLanguage == kEnglish && toLanguage == kJapanese))
            return jpDictionaryWithString(text, fromLanguage, toLanguage, error);
    }
    // The target must be the plain name: English to "MLS_ChineseTraditional(Portrait)" or to
    // "MLS_ChineseHongKong" falls through to the error.
    if ((toLanguage == kEnglish && isOneOf(fromLanguage, kChineseTraditionalLayouts))
        || (fromLanguage == kEnglish && toLanguage == u"MLS_ChineseTraditional"))
        return twDictionaryWithString(text, fromLanguage, toLanguage, error);
    reportError(error, ErrorCustom::kCodeParameterInvalidity, ErrorCustom::kReasonParameterInvalidity, __LINE__,
        QStringLiteral("unsupported language"));
    return QString();
}

// Skips the pair check of dictionaryWithString, so a direct caller must pass a pair of the
// Japanese site.
QString YahooDictionaryTranslationEngine::jpDictionaryWithString(
    const QString& text, const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error) const
{
    return lookUp(Site::Japan, text, fromLanguage, toLanguage, error);
}

QString YahooDictionaryTranslationEngine::twDictionaryWithString(
    const QString& text, const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error) const
{
    return lookUp(Site::Taiwan, text, fromLanguage, toLanguage, error);
}

QUrl YahooDictionaryTranslationEngine::dictionaryURLWithString(
    const QString& text, const QString& fromLanguageCode, const QString& toLanguageCode, ErrorPtr* error) const
{
    if (text.isEmpty() || fromLanguageCode.isEmpty() || toLanguageCode.isEmpty()) {
        reportError(error, ErrorCustom::kCodeParameterInvalidity, ErrorCustom::kReasonParameterInvalidity, __LINE__);
        return QUrl();
    }
    const bool japan = isJapanSitePair(fromLanguageCode, toLanguageCode);
    const QString& key
        = japan ? OnlineEngineHosts::kKeyYahooJapanDictionary : OnlineEngineHosts::kKeyYahooTaiwanDictionary;
    const QString& defaultOrigin
        = japan ? OnlineEngineHosts::kDefaultYahooJapanDictionary : OnlineEngineHosts::kDefaultYahooTaiwanDictionary;
    if (!checkSiteReachable(key, defaultOrigin, error))
        return QUrl();
    // The UTF-8 bytes are percent-encoded, which leaves plain ASCII for fromLatin1 and keeps a "&"
    // in the text from starting a new query key: "a&b" becomes "a%26b".
    const QString word = QString::fromLatin1(text.toUtf8().toPercentEncoding());
    // A single arg call fills the path. A second one would take escapes in the inserted word, such
    // as "%26", for place markers.
    return OnlineEngineHosts::address(key, defaultOrigin, (japan ? kJapanPath : kTaiwanPath).arg(word));
}

QString YahooDictionaryTranslationEngine::lookUp(
    Site site, const QString& text, const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error) const
{
    if (text.isEmpty() || fromLanguage.isEmpty() || toLanguage.isEmpty()) {
        reportError(error, ErrorCustom::kCodeParameterInvalidity, ErrorCustom::kReasonParameterInvalidity, __LINE__);
        return QString();
    }
    // The address step reports into its own pointer, and its error is copied only where the caller
    // has none stored yet. An address that could not be formed leaves this pointer empty, and the
    // general failure below covers that case.
    ErrorPtr addressError;
    const QUrl url
        = dictionaryURLWithString(text, codeWithLanguage(fromLanguage), codeWithLanguage(toLanguage), &addressError);
    if (!url.isValid()) {
        if (addressError && error && !*error)
            *error = addressError;
        reportError(error, ErrorCustom::kCodeOperationFailed, ErrorCustom::kReasonOperationFailed, __LINE__);
        return QString();
    }
    const QString page = responseStringWithURL(url, kPageTimeout, error);
    if (page.isEmpty())
        return QString();
    if (site == Site::Japan) {
        if (page.contains(kJapanNoResult, Qt::CaseInsensitive))
            return QString();
        return jpEntriesFromPage(page, toLanguage);
    }
    if (page.contains(kTaiwanNoResult, Qt::CaseInsensitive))
        return QString();
    return twEntriesFromPage(page);
}

QString YahooDictionaryTranslationEngine::jpEntriesFromPage(const QString& page, const QString& toLanguage)
{
    Range range {0, page.size()};
    QString entries;
    // One range runs through all the blocks: a block found moves it behind its end tag, a missing
    // one leaves it where it was. With only DSm1 and DSm3 on the page, the four names between them
    // change nothing and DSm3 is still found. A block standing on the page before one already
    // taken is not seen, so the order of kJapanBlocks matters.
    for (const char16_t* block : kJapanBlocks) {
        const QString name = QString::fromUtf16(block);
        // The tag runs on past the name to the comment's end, so DSm1 does not match DSm11.
        entries += OnlineTextParsing::parsingString(
            page, QStringLiteral("<!-- %1 -->").arg(name), QStringLiteral("<!-- /%1 -->").arg(name), range, false);
    }
    if (entries.isEmpty())
        return QString();
    // Percent decoding is all or nothing over the joined blocks: one escape that is not valid
    // UTF-8 leaves every escape as it was, while the HTML characters stay replaced.
    entries = OnlineTextParsing::stringByRemovingPercentEncoding(
        StringAdditions::stringReplacingHtmlSpecialCharacters(entries));
    return toLanguage == kArabic ? OnlineTextParsing::rtlHtmlTagWithHtml(entries) : entries;
}

QString YahooDictionaryTranslationEngine::twEntriesFromPage(const QString& page)
{
    Range range {0, page.size()};
    QString entries = OnlineTextParsing::parsingString(page, kTaiwanStart, kTaiwanEnd, range, true);
    if (entries.isEmpty())
        return QString();
    // Each pair is removed at its first occurrence only, up to the first end tag after it. Blanks
    // in the start tags count, so one changed blank on the site leaves that part in.
    for (const auto& [start, end] : kTaiwanFurniture)
        entries = OnlineTextParsing::removeString(entries, start, end, false);
    // A compText division with its content up to the first "</div>", line breaks included.
    static const QRegularExpression compText(QStringLiteral("<div class=\"compText m(l|r)-10 d-ib\"\\s?>.*?</div>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // Two digits are required, so "ml-10" and "pl-25" go while "ml-5" stays.
    static const QRegularExpression spacing(
        QStringLiteral("(m|p)l-[0-9][0-9]"), QRegularExpression::CaseInsensitiveOption);
    // Must come before the spacing removal, which would strip the "ml-10" that compText needs to
    // find its divisions.
    entries.remove(compText);
    entries.remove(spacing);
    entries.replace(QStringLiteral("fl-l dictionaryExplanation"), QStringLiteral("dictionaryExplanation"));
    return entries;
}
