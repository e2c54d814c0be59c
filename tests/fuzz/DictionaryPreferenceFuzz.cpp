// Feeds arbitrary bytes, as the settings file may hold them, to the reading of the archived
// dictionary preferences. A preference that is read must archive again and read back the same.

#include "dictionary/core/CXLanguagePreference.h"
#include "dictionary/core/ImportedDictionaryPreference.h"
#include "platform/core/KeyedArchive.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<KeyedArchive::Object> object = KeyedArchive::unarchivedObject(bytes);
    if (!object)
        return 0;
    if (const std::optional<CXLanguagePreference> language = CXLanguagePreference::initWithCoder(*object)) {
        const std::optional<QByteArray> again = KeyedArchive::archivedData(language->encodeWithCoder());
        if (!again || CXLanguagePreference::initWithCoder(*KeyedArchive::unarchivedObject(*again)) != language)
            __builtin_trap();
    }
    if (const std::optional<CXSpecialDictionaryPreference> special
        = CXSpecialDictionaryPreference::initWithCoder(*object)) {
        const KeyedArchive::Object encoded = special->encodeWithCoder();
        const std::optional<QByteArray> again = KeyedArchive::archivedData(encoded);
        const std::optional<CXSpecialDictionaryPreference> reread
            = CXSpecialDictionaryPreference::initWithCoder(KeyedArchive::unarchivedObject(*again).value());
        if (!reread || reread->encodeWithCoder() != encoded)
            __builtin_trap();
    }
    return 0;
}
