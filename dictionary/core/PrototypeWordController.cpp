/*
 * Replaces words by their base forms, one at a time, through the installed word services. The text
 * method relies on the single-word method and keeps a word when that returns none.
 */
#include "dictionary/core/PrototypeWordController.h"

#include "dictionary/core/OcrWordServices.h"
#include "foundation/errors/ErrorCustom.h"

#include <QStringList>

QString PrototypeWordController::prototypeStringFromString(
    const QString& text, const QString& language, ErrorPtr* error)
{
    // Only null is refused; an empty text goes on as one empty word.
    if (text.isNull() || language.isNull()) {
        ErrorCustom::makeErrorWithReason(error, QStringLiteral("PrototypeWordController"),
            ErrorCustom::kCodeParameterInvalidity, __LINE__, QStringLiteral("string or language is nil"), false,
            ErrorCustom::kReasonParameterInvalidity);
        return QString();
    }
    QStringList words = text.split(u' ');
    // Splitting and joining at the same blank keeps the spacing: "a  b" becomes "a", "" and "b".
    for (QString& word : words)
        word = prototypeWordFromString(word, language).value_or(word);
    return words.join(u' ');
}

std::optional<QString> PrototypeWordController::prototypeWordFromString(const QString& word, const QString& languageID)
{
    // The pointer is read once, so the check and both calls use the same services.
    OcrWordServices* services = OcrWordServices::installed();
    if (!services)
        return std::nullopt;
    return services->prototypeWordFromString(word, services->modeMaskFromString(languageID));
}
