/*
 * Answers language questions from a property list and builds result pages from templates. The list
 * queries go through engineDictionary(), which loads the list under the mutex and hands out a
 * copy, so the lookups that follow run without the lock. A missing list or key falls through as an
 * empty map or list instead of an error. Page building is separate from that: it chooses the
 * content, loads the three templates in turn, stops at the first that fails, and nests them.
 */
#include "dictionary/core/BaseDictionaryTranslationEngine.h"

#include "dictionary/core/DictionaryHtmlSanitizer.h"
#include "foundation/errors/ErrorCustom.h"
#include "foundation/text/StringAdditions.h"
#include "platform/core/Bundle.h"
#include "platform/core/PropertyList.h"
#include "platform/core/StringFormat.h"

#include <QFile>
#include <QMutexLocker>

namespace {

const QString kDictionaryFromLanguages = QStringLiteral("DictionaryFromLanguages");
const QString kDictionaryToLanguages = QStringLiteral("DictionaryToLanguages");
const QString kTranslationFromLanguages = QStringLiteral("TranslationFromLanguages");
const QString kTranslationToLanguages = QStringLiteral("TranslationToLanguages");
const QString kTextToSpeechLanguages = QStringLiteral("TextToSpeechLanguages");
const QString kCode = QStringLiteral("Code");

const QString kPageAddressPrefix = QStringLiteral("https://");
const QString kPageFormat = QStringLiteral("<!DOCTYPE html><html>%@%@%@</html>");

// The UTF-8 text of an "html" resource of the main bundle; none when it is missing or unreadable.
std::optional<QString> htmlTemplate(const QString& name)
{
    const QString path = Bundle::mainBundle().pathForResource(name, QStringLiteral("html"));
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

} // namespace

std::optional<QVariantMap> BaseDictionaryTranslationEngine::engineDictionary() const
{
    const QString name = fileNameOfPlist();
    if (name.isEmpty())
        return std::nullopt;
    // Held during the file read too, so threads that ask at the same time wait and find the list
    // loaded instead of each parsing it.
    QMutexLocker lock(&m_mutex);
    if (!m_engineDictionary) {
        const QString path = Bundle::mainBundle().pathForResource(name, QStringLiteral("plist"));
        const std::optional<QVariant> list = path.isEmpty() ? std::nullopt : PropertyList::readFile(path);
        // Returning before the assignment leaves m_engineDictionary empty, which is what lets a
        // later call retry. A list whose root is not a dictionary counts as unreadable.
        if (!list || list->typeId() != QMetaType::QVariantMap)
            return std::nullopt;
        m_engineDictionary = list->toMap();
    }
    return m_engineDictionary;
}

QStringList BaseDictionaryTranslationEngine::supportDictionaryFromLanguages() const
{
    // The sources are the keys of the map, so they come in ascending order and without duplicates.
    return engineDictionary().value_or(QVariantMap()).value(kDictionaryFromLanguages).toMap().keys();
}

QStringList BaseDictionaryTranslationEngine::supportDictionaryToLanguagesWithFromLanguage(
    const QString& fromLanguage) const
{
    return targetLanguages(kDictionaryFromLanguages, fromLanguage, kDictionaryToLanguages);
}

QStringList BaseDictionaryTranslationEngine::supportTranslationFromLanguages() const
{
    return engineDictionary().value_or(QVariantMap()).value(kTranslationFromLanguages).toMap().keys();
}

QStringList BaseDictionaryTranslationEngine::supportTranslationToLanguagesWithFromLanguage(
    const QString& fromLanguage) const
{
    return targetLanguages(kTranslationFromLanguages, fromLanguage, kTranslationToLanguages);
}

QStringList BaseDictionaryTranslationEngine::supportTextToSpeechLanguages() const
{
    return engineDictionary().value_or(QVariantMap()).value(kTextToSpeechLanguages).toStringList();
}

// Stays false even for a language listed under TextToSpeechLanguages; an engine that speaks has to
// override it.
bool BaseDictionaryTranslationEngine::isSupportTextToSpeechWithLanguage(const QString& /*language*/) const
{
    return false;
}

QString BaseDictionaryTranslationEngine::codeWithLanguage(const QString& language) const
{
    if (language.isNull())
        return QString();
    const QVariant code = engineDictionary().value_or(QVariantMap()).value(kCode).toMap().value(language);
    // A code stored as a number is refused, not converted.
    return code.typeId() == QMetaType::QString ? code.toString() : QString();
}

// Walks three levels, for example DictionaryFromLanguages, then MLS_English, then
// DictionaryToLanguages. A missing step yields an empty map, so the walk ends in an empty list.
QStringList BaseDictionaryTranslationEngine::targetLanguages(
    const QString& fromKey, const QString& fromLanguage, const QString& toKey) const
{
    return engineDictionary()
        .value_or(QVariantMap())
        .value(fromKey)
        .toMap()
        .value(fromLanguage)
        .toMap()
        .value(toKey)
        .toStringList();
}

QString BaseDictionaryTranslationEngine::styledHTMLResultWithDictionaryResult(const QString& dictionaryResult,
    const QString& translationResult, const QString& /*fromLanguage*/, const QString& /*toLanguage*/,
    ErrorPtr* error) const
{
    if (dictionaryResultIsPageAddress() && dictionaryResult.startsWith(kPageAddressPrefix))
        return dictionaryResult;

    QString content = dictionaryResult;
    if (content.isEmpty()) {
        content = !translationResult.isEmpty() ? translationResult
                                               : StringAdditions::localizedFromTable(kNoResultKey, kStringsTable);
    }

    const auto fail = [&](const QString& detail, quint64 line) {
        ErrorCustom::makeErrorWithReason(error, className(), ErrorCustom::kCodeOperationFailed, line, detail, false,
            ErrorCustom::kReasonOperationFailed);
        return QString();
    };
    const std::optional<QString> header = htmlTemplate(dictionaryHTMLHeaderFileName());
    if (!header)
        return fail(QStringLiteral("headerHTML not found"), __LINE__);
    const std::optional<QString> body = htmlTemplate(dictionaryHTMLBodyFileName());
    if (!body)
        return fail(QStringLiteral("bodyDictionaryName.html not found"), __LINE__);
    const std::optional<QString> footer = htmlTemplate(kFooterFileName);
    if (!footer)
        return fail(QStringLiteral("footer html not found"), __LINE__);

    // Only the content is sanitised, and before it enters the body, so the templates keep their
    // own markup. It is passed as an argument and not joined to the format text.
    return StringFormat::format(kPageFormat, *header,
        StringFormat::format(*body, DictionaryHtmlSanitizer::sanitizedFragment(content)),
        StringFormat::format(*footer, QStringLiteral("")));
}
