#pragma once

// Key-press scripts: small text files that name the key chords to press in the frontmost window, one
// chord a line, pressed in order. A chord is modifiers and one key joined by "+" ("ctrl+v", "Return",
// "ctrl+shift+Tab"); modifiers are ctrl, shift, alt and super (any case); the key is an X keysym name
// ("v", "Return", "space", "Tab"). Blank lines and lines starting with "#" are skipped.
//
// The files lie in the user's scripts folder, so they are outside input: the reader refuses anything
// it does not understand, with the line that failed, and never presses part of a broken script.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct KeyChord {
    enum Modifier : unsigned { Control = 1, Shift = 2, Alt = 4, Super = 8 };

    unsigned modifiers = 0; // Modifier bits
    QString key; // X keysym name

    bool operator==(const KeyChord& other) const = default;
};

namespace KeyChordScript {

// Larger files are refused unread: a script presses a handful of keys.
constexpr qsizetype kMaxScriptBytes = 4096;
constexpr qsizetype kMaxChords = 64;
constexpr qsizetype kMaxKeyNameLength = 32;

// The chords of a script, or none with the reason in failure (when given).
std::optional<QList<KeyChord>> parse(const QByteArray& script, QString* failure = nullptr);

} // namespace KeyChordScript
