#pragma once

// The option lists of the AI assistant as localisation keys of the string table
// "CXAIAsistantFlowController", in their fixed order: the preferences store an option as its position
// in its list, and the service's value words are chosen by comparing a title with these keys' texts.
// The assistant's task catalogue offers the same lists.

#include <QString>
#include <QStringList>

namespace AIAsistantTitleKeys {

inline const QString kTable = QStringLiteral("CXAIAsistantFlowController");

// The task numbers (CXAIAsistantTaskMode).
enum CXAIAsistantTaskMode : quint64 {
    CXAIAsistantTaskModeEmail = 0,
    CXAIAsistantTaskModeArticle = 1,
    CXAIAsistantTaskModeAsk = 2,
    CXAIAsistantTaskModeRewrite = 3,
    CXAIAsistantTaskModeSummary = 4,
};

// The style keys of a task: rewrite for 3, e-mail for 0, article for any other number.
QStringList styleKeysWithMode(quint64 mode);
QStringList contentLengthKeys();
QStringList outputLanguageKeys();
QStringList replyDifficultyKeys();
QStringList audienceKeys();
QStringList summaryFormatKeys();

// The text of a key in the table, in the interface language; the key itself when the table lacks it.
QString localizedTitle(const QString& key);
// The texts of the keys, in order.
QStringList localizedTitles(const QStringList& keys);

}  // namespace AIAsistantTitleKeys
