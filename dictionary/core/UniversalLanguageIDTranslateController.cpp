/*
 * Translates language names between their forms and engine numbers to data sources and back. The
 * constant rows of LanguageIDTables are checked for duplicate keys at compile time and copied on
 * first use into hashes, which the name conversions read through lookUp. The layout operations cut
 * or add a suffix on the name itself and use no table. The default online engine is the one engine
 * whose data source depends on the language pair: both names are reduced to their prototypes
 * before they are compared.
 */
#include "dictionary/core/UniversalLanguageIDTranslateController.h"

#include "dictionary/core/LanguageIDTables.h"

#include <QStringView>

#include <algorithm>
#include <array>

using namespace LanguageIDTables;

namespace {

// Compares each included row with each included row after it. QHash::insert replaces the value of
// a key it already holds, so without this check a duplicate row would silently override an earlier
// one.
template <typename Row, std::size_t Size, typename Key>
constexpr bool hasUniqueKeys(const std::array<Row, Size>& rows, Key key, bool (*included)(const Row&))
{
    for (std::size_t i = 0; i < Size; ++i) {
        for (std::size_t j = i + 1; j < Size; ++j) {
            if (included(rows[i]) && included(rows[j]) && key(rows[i]) == key(rows[j]))
                return false;
        }
    }
    return true;
}

// Leaves out rows marked CodeToIdentifierOnly, so an identifier may stand in several rows as long
// as just one of them reads in this direction.
constexpr bool readsToCode(const IdentifierCodePair& pair)
{
    return pair.direction != PairDirection::CodeToIdentifierOnly;
}

constexpr bool readsToIdentifier(const IdentifierCodePair& pair)
{
    return pair.direction != PairDirection::IdentifierToCodeOnly;
}

// Fills the filter parameter of hasUniqueKeys for a table whose rows are all used.
constexpr bool always(const LanguageIDMapping&)
{
    return true;
}

// Each direction is checked with its own key and its own filter, the same filter that the table
// builder for that direction applies.
static_assert(hasUniqueKeys(
    kIdentifierCodePairs, [](const IdentifierCodePair& p) { return p.identifier; }, readsToCode));
static_assert(hasUniqueKeys(
    kIdentifierCodePairs, [](const IdentifierCodePair& p) { return p.code; }, readsToIdentifier));
static_assert(hasUniqueKeys(
    kLanguageIDMappings, [](const LanguageIDMapping& m) { return m.key; }, always));
// Since the keys are unique, these counts are also the sizes of the two built hashes. Adding or
// removing a row means changing the number here.
static_assert(std::count_if(kIdentifierCodePairs.begin(), kIdentifierCodePairs.end(), readsToCode) == 102);
static_assert(std::count_if(kIdentifierCodePairs.begin(), kIdentifierCodePairs.end(), readsToIdentifier) == 102);

const QString kLandscapeSuffix = QStringLiteral("(Landscape)");
const QString kPortraitSuffix = QStringLiteral("(Portrait)");
const QString kEnglish = QStringLiteral("MLS_English");
const QString kChineseTraditional = QStringLiteral("MLS_ChineseTraditional");

// Copies the characters into a QString. The length is passed on, so the view needs no terminating
// zero.
QString text(std::u16string_view view)
{
    return QStringView(view.data(), static_cast<qsizetype>(view.size())).toString();
}

// Passing the key as its own default is what lets an unknown text come back unchanged. Only null
// stops early: an empty text is not null and is looked up like any other.
QString lookUp(const UniversalLanguageIDTranslateController::LanguageTable& table, const QString& key)
{
    if (key.isNull())
        return QString();
    return table.value(key, key);
}

// Compares the whole text, so a name that already carries a suffix does not match.
// "MLS_Japanese(Portrait)" therefore gets no second suffix and comes back as it is; to change the
// layout, take the prototype first.
bool hasLayoutVariants(const QString& protoLanguage)
{
    static const std::array<QString, 4> prototypes {QStringLiteral("MLS_ChineseHongKong"), kChineseTraditional,
        QStringLiteral("MLS_ChineseSimplified"), QStringLiteral("MLS_Japanese")};
    return std::find(prototypes.begin(), prototypes.end(), protoLanguage) != prototypes.end();
}

QString withLayoutSuffix(const QString& protoLanguage, const QString& suffix)
{
    return hasLayoutVariants(protoLanguage) ? protoLanguage + suffix : protoLanguage;
}

} // namespace

const UniversalLanguageIDTranslateController::LanguageTable&
UniversalLanguageIDTranslateController::dictionaryOfCXLanguageIDMappingMLS()
{
    // A local static is initialised once even when several threads arrive together, and it lives
    // until the process ends, so the returned reference stays valid.
    static const LanguageTable table = [] {
        LanguageTable built;
        for (const IdentifierCodePair& pair : kIdentifierCodePairs) {
            if (readsToIdentifier(pair))
                built.insert(text(pair.code), text(pair.identifier));
        }
        return built;
    }();
    return table;
}

const UniversalLanguageIDTranslateController::LanguageTable&
UniversalLanguageIDTranslateController::dictionaryOfMLSLanguageIDMappingCX()
{
    static const LanguageTable table = [] {
        LanguageTable built;
        for (const IdentifierCodePair& pair : kIdentifierCodePairs) {
            if (readsToCode(pair))
                built.insert(text(pair.identifier), text(pair.code));
        }
        return built;
    }();
    return table;
}

// Builds a new hash on each call and gives it to the caller. languageIDbyLanguageID keeps one copy
// in a static so that a look-up does not pay for the building.
UniversalLanguageIDTranslateController::LanguageTable
UniversalLanguageIDTranslateController::dictionaryOfLanguageIDMapping()
{
    LanguageTable table;
    for (const LanguageIDMapping& mapping : kLanguageIDMappings)
        table.insert(text(mapping.key), text(mapping.code));
    return table;
}

QString UniversalLanguageIDTranslateController::mLSLanguageIDbyCXLanguageID(const QString& cxLanguageID)
{
    return lookUp(dictionaryOfCXLanguageIDMappingMLS(), cxLanguageID);
}

QString UniversalLanguageIDTranslateController::cxLanguageIDbyMLSLanguageID(const QString& mlsLanguageID)
{
    return lookUp(dictionaryOfMLSLanguageIDMappingCX(), mlsLanguageID);
}

QString UniversalLanguageIDTranslateController::languageIDbyLanguageID(const QString& languageID)
{
    static const LanguageTable table = dictionaryOfLanguageIDMapping();
    return lookUp(table, languageID);
}

QString UniversalLanguageIDTranslateController::protoLanguageCodeFromMLSLanguageID(const QString& mlsLanguageID)
{
    if (mlsLanguageID.isNull())
        return QString();
    // A "(" at position 0 gives an empty text, not null. Without any "(" the index is -1 and the
    // whole name is returned.
    const qsizetype parenthesis = mlsLanguageID.indexOf(u'(');
    return parenthesis < 0 ? mlsLanguageID : mlsLanguageID.left(parenthesis);
}

QString UniversalLanguageIDTranslateController::landscapeMLSLanguageIDFromProtoLanguage(const QString& protoLanguage)
{
    return withLayoutSuffix(protoLanguage, kLandscapeSuffix);
}

QString UniversalLanguageIDTranslateController::portraitMLSLanguageIDFromProtoLanguage(const QString& protoLanguage)
{
    return withLayoutSuffix(protoLanguage, kPortraitSuffix);
}

TranslateSourceType UniversalLanguageIDTranslateController::dataSourceTypeFromEngineType(
    qint32 engineType, const QString& fromLanguage, const QString& toLanguage)
{
    switch (engineType) {
    case EngineTypeBing:
        return SourceTypeBing;
    case EngineTypeGoogle:
        return SourceTypeGoogle;
    case EngineTypeYahoo:
        return SourceTypeYahoo;
    case EngineTypeBaidu:
        return SourceTypeBaidu;
    case EngineTypeDrEye:
        return SourceTypeDrEye;
    case EngineTypeOwnOffline:
        return SourceTypeOffline;
    case EngineTypeTranStar:
        return SourceTypeTranStar;
    case EngineTypeCollins:
        return SourceTypeCollins;
    // The engine chosen for the pair is recorded, not the default engine itself. "MLS_English"
    // with "MLS_ChineseTraditional" gives SourceTypeYahoo, any pair with another language
    // SourceTypeGoogle.
    case EngineTypeDefaultOnline:
        return engineTypeOfDefaultOnlineEngineWithFromLanguage(fromLanguage, toLanguage) == EngineTypeYahoo
            ? SourceTypeYahoo
            : SourceTypeGoogle;
    case EngineTypeStarDict:
        return SourceTypeStarDict;
    case EngineTypeLingoes:
        return SourceTypeLingoes;
    default:
        return SourceTypeGoogle;
    }
}

TranslateSourceType UniversalLanguageIDTranslateController::dataSourceTypeFromEngineType(qint32 engineType)
{
    // With null languages the default online engine resolves to Google; the other engines do not
    // look at the languages.
    return dataSourceTypeFromEngineType(engineType, QString(), QString());
}

TranslateSourceType UniversalLanguageIDTranslateController::dictionaryDataSourceTypeFromEngineType(
    qint32 engineType, const QString& fromLanguage, const QString& toLanguage)
{
    return dataSourceTypeFromEngineType(engineType, fromLanguage, toLanguage);
}

// The data source number is the index into the array: 2 gives EngineTypeBing and 11
// EngineTypeLingoes. The way back is not exact, because several sources share the default online
// engine.
qint32 UniversalLanguageIDTranslateController::dictionaryEngineTypeFromDataSourceType(qint32 dataSourceType)
{
    // Google, Yahoo, Naver and Oxford have no dictionary engine of their own: the default online one
    // serves them.
    static constexpr std::array<qint32, 12> kEngineBySource {EngineTypeDefaultOnline, EngineTypeDefaultOnline,
        EngineTypeBing, EngineTypeDefaultOnline, EngineTypeOwnOffline, EngineTypeTranStar, EngineTypeCollins,
        EngineTypeDefaultOnline, EngineTypeDrEye, EngineTypeBaidu, EngineTypeStarDict, EngineTypeLingoes};
    // Checks the length but not the order. A source inserted in the middle of the enumeration
    // needs its engine at the same position here.
    static_assert(kEngineBySource.size() == SourceTypeLingoes + 1);
    // The test must come before the conversion to size_t, which would turn a negative number into
    // a huge index.
    if (dataSourceType < 0 || dataSourceType >= static_cast<qint32>(kEngineBySource.size()))
        return EngineTypeDefaultOnline;
    return kEngineBySource[static_cast<std::size_t>(dataSourceType)];
}

// Only Baidu and Bing keep their own engine here; every other number, unknown ones included, is
// translated by Google.
qint32 UniversalLanguageIDTranslateController::translationEngineTypeFromDataSourceType(qint32 dataSourceType)
{
    switch (dataSourceType) {
    case SourceTypeBaidu:
        return EngineTypeBaidu;
    case SourceTypeBing:
        return EngineTypeBing;
    default:
        return EngineTypeGoogle;
    }
}

qint32 UniversalLanguageIDTranslateController::engineTypeOfDefaultOnlineEngineWithFromLanguage(
    const QString& fromLanguage, const QString& toLanguage)
{
    if (fromLanguage.isEmpty() || toLanguage.isEmpty())
        return EngineTypeGoogle;
    // Cutting the layout lets "MLS_ChineseTraditional(Portrait)" count as Traditional Chinese. The
    // comparison is with MLSLanguageIDs, so a short code such as "en" matches neither name and
    // leads to Google.
    const QString from = protoLanguageCodeFromMLSLanguageID(fromLanguage);
    const QString to = protoLanguageCodeFromMLSLanguageID(toLanguage);
    const bool englishAndTraditional
        = (from == kEnglish && to == kChineseTraditional) || (from == kChineseTraditional && to == kEnglish);
    return englishAndTraditional ? EngineTypeYahoo : EngineTypeGoogle;
}
