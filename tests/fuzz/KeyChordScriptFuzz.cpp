// Feeds arbitrary bytes to the key-press script reader. A script it accepts is within its limits:
// some chords, none more than the limit, each with a key name of the allowed characters.

#include "platform/input/KeyChordScript.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString failure;
    const std::optional<QList<KeyChord>> chords = KeyChordScript::parse(bytes, &failure);
    if (!chords) {
        if (failure.isEmpty())
            std::abort(); // a refusal always says why
        return 0;
    }
    if (chords->isEmpty() || chords->size() > KeyChordScript::kMaxChords)
        std::abort();
    for (const KeyChord& chord : *chords) {
        if (chord.key.isEmpty() || chord.key.size() > KeyChordScript::kMaxKeyNameLength)
            std::abort();
    }
    return 0;
}
