#pragma once

// The three constant tables that translate the pen's recognition language number: into the key of
// the language's localised name, into the speech-recognition locales, and into the language code of
// the AI web service.

#include <QHash>
#include <QString>
#include <QVariantMap>

namespace PenLanguageTables {

// Pen language number -> "MLS_" key of the language (54 numbers; 27, Indonesian, has none).
const QHash<qint64, QString>& languageKeys();

// Locale code ("de-AT") -> {"code": the code, "langID": pen language number, "name": key of the
// title, "hasAbbr": whether the title has a short form under the key with "_Abbr"}.
const QVariantMap& speechRecognitionLanguages();

// The AI web service's code for a pen language number; "en" for every number without one.
QString lorimelAPILang(qint64 language);

} // namespace PenLanguageTables
