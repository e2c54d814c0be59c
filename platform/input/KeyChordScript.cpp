/*
 * Turns the bytes of a script into a list of key chords, or into nothing with a reason. The size
 * and the encoding are checked first, then each line that is neither blank nor a comment is split
 * at its plus signs into modifiers and a key. The first error discards the chords gathered so far,
 * so a caller gets the whole script or none of it.
 */
#include "platform/input/KeyChordScript.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<const char*, KeyChord::Modifier>, 4> kModifierNames {{
    {"ctrl", KeyChord::Control},
    {"shift", KeyChord::Shift},
    {"alt", KeyChord::Alt},
    {"super", KeyChord::Super},
}};

bool isKeyNameCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

std::optional<KeyChord> parseChord(const QString& line, QString* reason)
{
    const QStringList parts = line.split(u'+');
    KeyChord chord;
    // Every part but the last is a modifier: "ctrl+shift+Tab" sets 1 and 2, so modifiers ends as 3
    // and "Tab" is left as the key.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const QString name = parts[i].trimmed().toLower();
        unsigned bit = 0;
        for (const auto& [modifierName, modifier] : kModifierNames) {
            if (name == QLatin1String(modifierName))
                bit = modifier;
        }
        // An empty part ends here too, as the middle one of "ctrl++v" does.
        if (bit == 0) {
            *reason = QStringLiteral("unknown modifier \"%1\"").arg(parts[i].trimmed());
            return std::nullopt;
        }
        if (chord.modifiers & bit) {
            *reason = QStringLiteral("modifier \"%1\" given twice").arg(name);
            return std::nullopt;
        }
        chord.modifiers |= bit;
    }
    // The key keeps its case, unlike the modifiers, because X keysym names are case-sensitive.
    chord.key = parts.last().trimmed();
    if (chord.key.isEmpty()) {
        *reason = QStringLiteral("no key");
        return std::nullopt;
    }
    if (chord.key.size() > KeyChordScript::kMaxKeyNameLength) {
        *reason = QStringLiteral("key name too long");
        return std::nullopt;
    }
    for (const QChar c : chord.key) {
        if (!isKeyNameCharacter(c)) {
            *reason = QStringLiteral("\"%1\" is no key name").arg(chord.key);
            return std::nullopt;
        }
    }
    return chord;
}

} // namespace

namespace KeyChordScript {

std::optional<QList<KeyChord>> parse(const QByteArray& script, QString* failure)
{
    QString reason;
    const auto fail = [&](const QString& text) {
        if (failure)
            *failure = text;
        return std::nullopt;
    };
    if (script.size() > kMaxScriptBytes)
        return fail(QStringLiteral("the script is larger than %1 bytes").arg(kMaxScriptBytes));
    const QString text = QString::fromUtf8(script);
    // Decoding puts this character in place of invalid bytes, so a script that really contains
    // U+FFFD is refused as well.
    if (text.contains(QChar::ReplacementCharacter))
        return fail(QStringLiteral("the script is not UTF-8 text"));

    QList<KeyChord> chords;
    const QStringList lines = text.split(u'\n');
    for (qsizetype number = 0; number < lines.size(); ++number) {
        const QString line = lines[number].trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const std::optional<KeyChord> chord = parseChord(line, &reason);
        if (!chord)
            return fail(QStringLiteral("line %1: %2").arg(number + 1).arg(reason));
        // Checked before appending: 64 chords pass and the 65th fails the script.
        if (chords.size() == kMaxChords)
            return fail(QStringLiteral("more than %1 chords").arg(kMaxChords));
        chords.append(*chord);
    }
    if (chords.isEmpty())
        return fail(QStringLiteral("the script presses no key"));
    return chords;
}

} // namespace KeyChordScript
