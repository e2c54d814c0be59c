/*
 * Turns a fixed table of service language codes into display titles and menu items. The
 * constructor walks the table once and fills two parallel lists, codes and titles, so one position
 * means the same language in both; the lookup from title to code rests on that. Titles come from
 * the dictionary's key for a code, or from a small spelling table when the dictionary hands the
 * code back unchanged. The menu builder places group headers by position and can then move the
 * recent languages to the front. Recent codes are read from the preferences at each call, while
 * the titles keep the wording they had at construction.
 */
#include "assistant/chat/TQChatPrepareWindowViewModel.h"

#include "assistant/chat/ChatStrings.h"
#include "dictionary/core/UniversalLanguageIDTranslateController.h"
#include "shell/preferences/PreferenceController.h"

#include <QFont>

#include <array>
#include <string_view>

namespace {

// The service's languages in the order the menus show them.
constexpr std::array<std::u16string_view, 33> kLanguageIDs {
    u"zh_tw", u"zh_cn", u"zh_hk", u"ja", u"ko", u"th", u"vi", u"id", u"ms", u"fil", u"hi", u"ar", u"tr", u"he", // Asia
    u"en", u"es", u"fr", u"de", u"it", u"pt", u"nl", u"el", // West and South Europe, America
    u"ru", u"bg", u"uk", u"ro", u"pl", u"cs", u"hu", // Eastern Europe
    u"sv", u"da", u"no", u"fi", // Northern Europe
};

struct LanguageGroup {
    qsizetype first; // the position of the group's first language
    std::u16string_view headerKey;
};

// The starts count entries of kLanguageIDs: 14 Asian codes fill positions 0 to 13, so "en" opens
// the next group at 14. Adding a code to a group means raising the start of every later group.
constexpr std::array<LanguageGroup, 4> kGroups {{
    {0, u"MLS_Asisan"},
    {14, u"MLS_WestSouthEuropeAmerica"},
    {22, u"MLS_EasternEurope"},
    {29, u"MLS_NorthEurope"},
}};
static_assert(kGroups.back().first < qsizetype(kLanguageIDs.size()));

const QString kRecentHeaderKey = QStringLiteral("MLS_Recent");

// The codes the dictionary does not know under the service's spelling: the chat's key for the code,
// and the key whose title the menus show when it is not the dictionary's.
struct OwnSpelling {
    std::u16string_view code;
    // Empty for "he" and "fil", which sends the lookup on to dictionaryCode.
    std::u16string_view key;
    std::u16string_view titleKey; // looked up in the AI assistant's table
    std::u16string_view dictionaryCode; // the dictionary's spelling, used when no own key is given
};

constexpr std::array<OwnSpelling, 5> kOwnSpellings {{
    {u"zh_tw", u"MLS_ChineseTraditional", u"MLS_ChineseTraditional", {}},
    {u"zh_cn", u"MLS_ChineseSimplified", u"MLS_ChineseSimpled", {}},
    {u"zh_hk", u"MLS_ChineseHongKong", u"MLS_ChineseHong", {}},
    {u"he", {}, {}, u"iw"},
    {u"fil", {}, {}, u"tl"},
}};

const QString kAIAsistantTable = QStringLiteral("CXAIAsistantFlowController");

// The string points at the view's characters without copying them, so the text must outlive every
// copy of the result. The callers here pass literals from the constant tables, which last as long
// as the program.
QString toQString(std::u16string_view text)
{
    return QString::fromRawData(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

// Gives a pointer into the constant table, or null for a code without an entry of its own.
const OwnSpelling* ownSpelling(const QString& langID)
{
    for (const OwnSpelling& spelling : kOwnSpellings) {
        if (toQString(spelling.code) == langID)
            return &spelling;
    }
    return nullptr;
}

// No triggered handler is connected, so clicking a header does not call the menu action.
QAction* headerItem(const QString& title, QObject* parent)
{
    auto* item = new QAction(title, parent);
    QFont font = item->font();
    font.setBold(true);
    font.setPointSize(TQChatPrepareWindowViewModel::kHeaderFontSize);
    item->setFont(font);
    return item;
}

QAction* separatorItem(QObject* parent)
{
    auto* item = new QAction(parent);
    item->setSeparator(true);
    return item;
}

} // namespace

QString TQChatPrepareWindowViewModel::mlsLangFromLangID(const QString& langID)
{
    const QString key = UniversalLanguageIDTranslateController::mLSLanguageIDbyCXLanguageID(langID);
    // Getting the same code back means the dictionary has no key for it; only then is the spelling
    // table asked. An empty key is passed on as it is.
    if (key.isEmpty() || key != langID)
        return key;
    const OwnSpelling* spelling = ownSpelling(langID);
    if (!spelling)
        return langID;
    if (!spelling->key.empty())
        return toQString(spelling->key);
    // For "he" this asks the dictionary again, with "iw".
    return UniversalLanguageIDTranslateController::mLSLanguageIDbyCXLanguageID(toQString(spelling->dictionaryCode));
}

QString TQChatPrepareWindowViewModel::mlsLangLocalizedFromLangID(const QString& langID)
{
    const QString key = UniversalLanguageIDTranslateController::mLSLanguageIDbyCXLanguageID(langID);
    if (key.isEmpty())
        return key;
    if (key != langID)
        return chatLocalized(key);
    const OwnSpelling* spelling = ownSpelling(langID);
    if (!spelling)
        return langID;
    // The title key can differ from the language key: "zh_cn" has the key MLS_ChineseSimplified
    // but shows the text of MLS_ChineseSimpled, from another table.
    if (!spelling->titleKey.empty())
        return StringAdditions::localizedFromTable(toQString(spelling->titleKey), kAIAsistantTable);
    return chatLocalized(
        UniversalLanguageIDTranslateController::mLSLanguageIDbyCXLanguageID(toQString(spelling->dictionaryCode)));
}

QString TQChatPrepareWindowViewModel::defaultYourLanguageMLSLang()
{
    return mlsLangLocalizedFromLangID(PreferenceController::chatMasterLanguageID());
}

TQChatPrepareWindowViewModel::TQChatPrepareWindowViewModel()
{
    for (std::u16string_view code : kLanguageIDs) {
        const QString langID = toQString(code);
        const QString title = mlsLangLocalizedFromLangID(langID);
        // A code without a title goes into neither list, which keeps their positions paired.
        if (title.isEmpty())
            continue;
        m_translatedLanguageIDs.append(langID);
        m_translatedMLSLanguages.append(title);
    }
}

QString TQChatPrepareWindowViewModel::langIDFromMLSLang(const QString& title) const
{
    // Since empty titles are not stored, an empty title is also answered with the empty text.
    const qsizetype position = m_translatedMLSLanguages.indexOf(title);
    return position < 0 ? QStringLiteral("") : m_translatedLanguageIDs.at(position);
}

QStringList TQChatPrepareWindowViewModel::recentLanguageTitles() const
{
    QStringList titles;
    for (const QString& langID : PreferenceController::recentLangaugeIDs())
        titles.append(mlsLangLocalizedFromLangID(langID));
    return titles;
}

void TQChatPrepareWindowViewModel::addRecentLangID(const QString& langID) const
{
    PreferenceController::addRecentLanguageID(langID);
}

QList<QAction*> TQChatPrepareWindowViewModel::chatLanguageMenuItemsForAction(
    const MenuAction& action, bool displayRecentLangs, QObject* parent) const
{
    QList<QAction*> items;
    const QStringList& titles = translatedLanguageTitles();
    auto group = kGroups.begin();
    for (qsizetype i = 0; i < titles.size(); ++i) {
        if (group != kGroups.end() && group->first == i) {
            if (i > 0)
                items.append(separatorItem(parent));
            const QString header = chatLocalized(toQString(group->headerKey));
            if (!header.isEmpty())
                items.append(headerItem(header, parent));
            ++group;
        }
        auto* item = new QAction(titles.at(i), parent);
        QFont font = item->font();
        font.setPointSize(kLanguageFontSize);
        item->setFont(font);
        // The item is also the connection's context, so the handler and its copy of the action go
        // away with the item.
        if (action)
            QObject::connect(item, &QAction::triggered, item, [action, item] { action(item); });
        items.append(item);
    }
    if (!displayRecentLangs)
        return items;

    // Only the titles found move up, so a stored code that the list no longer holds cannot push the
    // separator into the languages below.
    const QStringList recent = recentLanguageTitles();
    qsizetype moved = 0;
    // Walking from the oldest to the newest and putting each match at the top leaves the newest
    // first: for recents A, B, first B moves up, then A above it.
    for (auto title = recent.crbegin(); title != recent.crend(); ++title) {
        // The search starts below the items already moved, so a title stored twice is not found
        // and counted again.
        for (qsizetype i = moved; i < items.size(); ++i) {
            // A separator's text is empty, so without the first test an empty recent title would
            // match it.
            if (!items.at(i)->isSeparator() && items.at(i)->text() == *title) {
                items.move(i, 0);
                ++moved;
                break;
            }
        }
    }
    if (moved == 0)
        return items;
    const QString header = chatLocalized(kRecentHeaderKey);
    if (!header.isEmpty())
        items.prepend(headerItem(header, parent));
    // The separator goes right below the moved items: with two of them, at position 3 under a
    // header or at 2 without one.
    items.insert(header.isEmpty() ? moved : moved + 1, separatorItem(parent));
    return items;
}
