/*
 * Translates the pen's recognition language numbers through constant tables. Two are written as
 * groups of numbers that share a result, which byLanguage turns into a hash; the third is a flat
 * list of locales that becomes a map of small records. Each finished table is a function-local
 * static, so it is built on first use, C++ guards that against concurrent callers, and nothing
 * changes it afterwards. No code ties the tables together, so a new number has to be entered in
 * each one by hand.
 */
#include "penlink/PenLanguageTables.h"

#include <initializer_list>

namespace PenLanguageTables {
namespace {

// Only refers to its numbers: the array behind the initializer_list ends with the braced list
// passed to byLanguage, so a Group must not be kept after that call.
struct Group {
    const char* name;
    std::initializer_list<qint64> languages;
};

// Inverts the groups: {"de", {11, 301, 302}} gives the entries 11, 301 and 302, each holding "de".
// A number must stand in one group only, because insert silently replaces an earlier entry and the
// later group would win.
QHash<qint64, QString> byLanguage(std::initializer_list<Group> groups)
{
    QHash<qint64, QString> table;
    for (const Group& group : groups) {
        for (const qint64 language : group.languages)
            table.insert(language, QString::fromLatin1(group.name));
    }
    return table;
}

struct SpeechLocale {
    const char* code;
    qint64 language;
    // Key of the locale's own title, which can differ from the key languageKeys() gives for the
    // same number: 301 is MLS_DE_AT here and MLS_German there.
    const char* name;
    bool hasAbbr;
};

// The code must be unique, since it becomes the map key and a second row would replace the first.
// Row order does not affect the result, because QVariantMap sorts by key.
constexpr SpeechLocale kSpeechLocales[] = {
    {"ar-SA", 73, "MLS_AR_SA", false},
    {"cs-CZ", 30, "MLS_CS_CZ", false},
    {"da-DK", 10, "MLS_DA_DK", false},
    {"de-AT", 301, "MLS_DE_AT", true},
    {"de-CH", 302, "MLS_DE_CH", true},
    {"de-DE", 11, "MLS_German", true},
    {"el-GR", 303, "MLS_EL_GR", false},
    {"en-AE", 304, "MLS_EN_AE", true},
    {"en-AU", 305, "MLS_EN_AU", true},
    {"en-CA", 306, "MLS_EN_CA", true},
    {"en-GB", 307, "MLS_EN_GB", true},
    {"en-ID", 308, "MLS_EN_ID", true},
    {"en-IE", 309, "MLS_EN_IE", true},
    {"en-IN", 310, "MLS_EN_IN", true},
    {"en-NZ", 311, "MLS_EN_NZ", true},
    {"en-PH", 312, "MLS_EN_PH", true},
    {"en-SA", 313, "MLS_EN_SA", true},
    {"en-SG", 314, "MLS_EN_SG", true},
    {"en-US", 3, "MLS_English", true},
    {"en-ZA", 315, "MLS_EN_ZA", true},
    {"es-ES", 12, "MLS_Spanish", true},
    {"es-MX", 319, "MLS_ES_MX", true},
    {"es-US", 320, "MLS_ES_US", true},
    {"fi-FI", 14, "MLS_FI_FI", false},
    {"fr-BE", 321, "MLS_FR_BE", true},
    {"fr-CA", 322, "MLS_FR_CA", true},
    {"fr-CH", 323, "MLS_FR_CH", true},
    {"fr-FR", 16, "MLS_French", true},
    {"he-IL", 324, "MLS_HE_IL", false},
    {"hi-IN", 86, "MLS_HI_IN", false},
    {"hu-HU", 59, "MLS_HU_HU", false},
    {"id-ID", 27, "MLS_ID_ID", false},
    {"it-CH", 327, "MLS_IT_CH", true},
    {"it-IT", 17, "MLS_Italian", true},
    {"ja-JP", 18, "MLS_Japanese", false},
    {"ko-KR", 19, "MLS_Korean", false},
    {"ms-MY", 28, "MLS_MS_MY", false},
    {"nb-NO", 60, "MLS_NB_NO", false},
    {"nl-BE", 328, "MLS_NL_BE", true},
    {"nl-NL", 20, "MLS_NL_NL", true},
    {"pl-PL", 21, "MLS_PL_PL", false},
    {"pt-BR", 329, "MLS_PT_BR", true},
    {"pt-PT", 23, "MLS_PT_PT", true},
    {"ro-RO", 61, "MLS_RO_RO", false},
    {"ru-RU", 24, "MLS_RU_RU", false},
    {"sv-SE", 25, "MLS_SV_SE", false},
    {"th-TH", 87, "MLS_TH_TH", false},
    {"tr-TR", 65, "MLS_TR_TR", false},
    {"uk-UA", 69, "MLS_UK_UA", false},
    {"vi-VN", 64, "MLS_VI_VN", false},
    {"wuu-CN", 330, "MLS_WUU_CN", false},
    {"yue-CN", 331, "MLS_YUE_CN", true},
    {"zh-CN", 0, "MLS_ChineseSimplified", false},
    {"zh-HK", 1, "MLS_ChineseHongKong", true},
    {"zh-TW", 2, "MLS_ChineseTraditional", false},
};

} // namespace

// Regional numbers share the key of their base language, so 3 and 304 to 315 give MLS_English. For
// a number left out, value() on the table answers an empty text.
const QHash<qint64, QString>& languageKeys()
{
    static const QHash<qint64, QString> table = byLanguage({
        {"MLS_ChineseSimplified", {0, 330}},
        {"MLS_ChineseHongKong", {1, 331}},
        {"MLS_ChineseTraditional", {2}},
        {"MLS_English", {3, 304, 305, 306, 307, 308, 309, 310, 311, 312, 313, 314, 315}},
        {"MLS_German", {11, 301, 302}},
        {"MLS_French", {16, 321, 322, 323}},
        {"MLS_Italian", {17, 327}},
        {"MLS_Spanish", {12, 319, 320}},
        {"MLS_Portuguese", {23, 329}},
        {"MLS_Dutch", {20, 328}},
        {"MLS_Japanese", {18}},
        {"MLS_Korean", {19}},
        {"MLS_Swedish", {25}},
        {"MLS_Thai", {87}},
        {"MLS_Vietnamese", {64}},
        {"MLS_Malay", {28}},
        {"MLS_Hindi", {86}},
        {"MLS_Hebrew", {324}},
        {"MLS_Arabic", {73}},
        {"MLS_Greek", {303}},
        {"MLS_Russian", {24}},
        {"MLS_Ukrainian", {69}},
        {"MLS_Romanian", {61}},
        {"MLS_Polish", {21}},
        {"MLS_Czech", {30}},
        {"MLS_Hungarian", {59}},
        {"MLS_Danish", {10}},
        {"MLS_Norwegian", {60}},
        {"MLS_Finnish", {14}},
        {"MLS_Turkish", {65}},
    });
    return table;
}

const QVariantMap& speechRecognitionLanguages()
{
    // The lambda fills a local map and runs once, which lets the finished table be const. The
    // de-AT row becomes a record with langID 301, name MLS_DE_AT and hasAbbr true.
    static const QVariantMap table = [] {
        QVariantMap locales;
        for (const SpeechLocale& locale : kSpeechLocales) {
            const QString code = QString::fromLatin1(locale.code);
            locales.insert(code,
                QVariantMap {
                    {QStringLiteral("code"), code},
                    {QStringLiteral("langID"), locale.language},
                    {QStringLiteral("name"), QString::fromLatin1(locale.name)},
                    {QStringLiteral("hasAbbr"), locale.hasAbbr},
                });
        }
        return locales;
    }();
    return table;
}

QString lorimelAPILang(qint64 language)
{
    static const QHash<qint64, QString> table = byLanguage({
        {"zh_cn", {0}},
        {"zh_hk", {1, 331}},
        {"zh_tw", {2}},
        {"de", {11, 301, 302}},
        {"es", {12, 319, 320}},
        {"fr", {16, 321, 322, 323}},
        {"it", {17, 327}},
        {"nl", {20, 328}},
        {"pt", {23, 329}},
        {"ja", {18}},
        {"ko", {19}},
        {"da", {10}},
        {"fi", {14}},
        {"pl", {21}},
        {"ru", {24}},
        {"sv", {25}},
        {"id", {27}},
        {"ms", {28}},
        {"cs", {30}},
        {"hu", {59}},
        {"no", {60}},
        {"ro", {61}},
        {"vi", {64}},
        {"tr", {65}},
        {"uk", {69}},
        {"ar", {73}},
        {"hi", {86}},
        {"th", {87}},
        {"he", {324}},
    });
    // English needs no group: 3 and 304 to 315 are not in the table and reach "en" through this
    // fallback, as does an unknown number such as -99.
    return table.value(language, QStringLiteral("en"));
}

} // namespace PenLanguageTables
