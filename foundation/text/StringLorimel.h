#pragma once

// The application's own localisation wrappers (category NSString(Lorimel)): texts of the AI
// assistant's table in a language other than the interface's. The text is the key.

#include <QString>

namespace StringLorimel {

// The table the wrappers read.
inline const QString kTable = QStringLiteral("CXAIAsistantFlowController");

// The key's text from kTable in the language folder of the pen language number (0 "zh-Hans",
// 1 and 2 "zh-Hant", 11 "de", 12 "es", 16 "fr", 17 "it", 18 "ja", 19 "ko", every other number
// "en"); from the main bundle in the system's language when the bundle lacks that folder.
QString localizedStringForLanguage(const QString& key, qint32 penLanguage);

// The key's text from kTable in the language folder resourceName ("en", "ja", "zh-Hant"); from
// the main bundle in the system's language when the name is empty or the bundle lacks the folder.
QString localizedStringForResourceName(const QString& key, const QString& resourceName);

} // namespace StringLorimel
