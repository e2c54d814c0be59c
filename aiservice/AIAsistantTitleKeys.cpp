/*
 * Turns the option tables into key lists and localised titles, and turns a title back into the
 * value word sent to the AI service. Titles are looked up again at each call, so a title kept from
 * another interface language may match nothing and give the fallback.
 */
#include "aiservice/AIAsistantTitleKeys.h"

#include "platform/core/Bundle.h"

namespace AIAsistantTitleKeys {

namespace {

QString latin1(std::string_view text)
{
    // The size is passed because a string_view need not end in a null character.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QStringList keysOf(TitleOptions options)
{
    QStringList keys;
    for (const TitleOption& option : options)
        keys << latin1(option.key);
    return keys;
}

} // namespace

QStringList styleKeysWithMode(quint64 mode)
{
    if (mode == CXAIAsistantTaskModeRewrite)
        return keysOf(kRewriteStyles);
    if (mode == CXAIAsistantTaskModeEmail)
        return keysOf(kEmailStyles);
    return keysOf(kArticleStyles);
}

QStringList contentLengthKeys()
{
    return keysOf(kContentLengths);
}

QStringList outputLanguageKeys()
{
    return keysOf(kOutputLanguages);
}

QStringList replyDifficultyKeys()
{
    return keysOf(kReplyDifficulties);
}

QStringList audienceKeys()
{
    return keysOf(kAudiences);
}

QStringList summaryFormatKeys()
{
    return keysOf(kSummaryFormats);
}

QString valueWordForTitle(const QString& title, TitleOptions options, std::string_view fallback)
{
    // The first equal title wins, and the right list matters: the title of MLS_KindSuggestions
    // gives "Friendly" in the rewrite styles but "Helpful" in the e-mail styles.
    for (const TitleOption& option : options) {
        if (title == localizedTitle(latin1(option.key)))
            return latin1(option.valueWord);
    }
    return latin1(fallback);
}

QString localizedTitle(const QString& key)
{
    return Bundle::mainBundle().localizedStringForKey(key, QString(), kTable);
}

QStringList localizedTitles(const QStringList& keys)
{
    QStringList titles;
    for (const QString& key : keys)
        titles << localizedTitle(key);
    return titles;
}

} // namespace AIAsistantTitleKeys
