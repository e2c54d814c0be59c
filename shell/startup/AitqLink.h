#pragma once

// The "aitq:" links that open a chat room ("aitq://?roomId=<room>&testapi=<flag>"), as the desktop
// hands them to the program. A link is outside input: it is read with a URL parser, and only a room
// identifier of letters, digits and '-' is taken, so that it cannot change the room page's address.
//
// Pure functions; callable from any thread.

#include <QString>

#include <optional>

struct AitqLink {
    QString roomID;
    bool testApi = false;

    bool operator==(const AitqLink&) const = default;
};

namespace AitqLinks {

inline const QString kScheme = QStringLiteral("aitq");

// The room and the test flag of a link; none for another scheme, a missing "roomId" or "testapi", or a
// room identifier with other characters.
std::optional<AitqLink> parse(const QString& text);
// The platform's reading of a text as a flag: after leading blanks, signs and zeros, true when it
// starts with Y, y, T, t or a digit 1 to 9.
bool boolValue(const QString& text);

} // namespace AitqLinks
