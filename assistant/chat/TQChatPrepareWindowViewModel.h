#pragma once

// The languages of the translated chat and of the AI translation: the service's 33 language codes in
// their fixed order, their display titles, their four regional groups, the user's recent languages and
// the grouped language menus built from them. A language travels in three forms: the service code
// ("zh_tw", "fil"), its language key ("MLS_ChineseTraditional") and the display title that menus and
// buttons show and that the room form keeps.
//
// Main thread only (the menus are made of actions); the class operations may be called from any thread.

#include <QAction>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TQChatPrepareWindowViewModel {
public:
    using MenuAction = std::function<void(QAction* item)>;

    // Font sizes of the menus: group headers (bold) and languages.
    static constexpr int kHeaderFontSize = 18;
    static constexpr int kLanguageFontSize = 16;

    // The service code's language key: the dictionary's key for it, else the chat's own names for the
    // codes the dictionary spells otherwise ("zh_tw", "he", "fil" ...), else the code itself.
    static QString mlsLangFromLangID(const QString& langID);
    // The code's display title.
    static QString mlsLangLocalizedFromLangID(const QString& langID);
    // The display title of the stored host language.
    static QString defaultYourLanguageMLSLang();

    TQChatPrepareWindowViewModel();

    // The code of the first language shown with that title; the empty text for an unknown title.
    QString langIDFromMLSLang(const QString& title) const;
    const QStringList& translatedLanguageTitles() const { return m_translatedMLSLanguages; }
    const QStringList& translatedAILanguageIDs() const { return m_translatedLanguageIDs; }

    // The titles of the stored recent codes, most recent first.
    QStringList recentLanguageTitles() const;
    void addRecentLangID(const QString& langID) const;

    // The grouped language menu: per group a bold header, its languages, a separator between groups;
    // with the recent group, the recent languages move from their groups to the top under their own
    // header and above a separator. Choosing a language calls the action with its item. The items
    // belong to the parent.
    QList<QAction*> chatLanguageMenuItemsForAction(
        const MenuAction& action, bool displayRecentLangs, QObject* parent) const;

private:
    QStringList m_translatedLanguageIDs;
    QStringList m_translatedMLSLanguages;
};
