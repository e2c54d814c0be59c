#pragma once

// Reader of the platform's string tables (<Table>.strings): "key" = "value"; entries with
// /* block */ and  // line comments, the escapes \" \' \\ \n \r \t \a \b \f \v, \Uhhhh (one to
// four hexadecimal digits, a UTF-16 unit), octal \ooo, and unquoted words of letters, digits and
// _$+/:.- as keys or values. An entry "key"; maps the key to itself. The whole table may stand in
// braces. Bytes are UTF-8 (with or without a byte-order mark) or UTF-16 with a byte-order mark.
//
// A table that breaks off with a syntax error keeps the entries read before the error and says
// where it broke, so that one bad line costs its own texts and not the whole table's.
// Stateless and reentrant.

#include <QByteArray>
#include <QHash>
#include <QString>

namespace StringsFile {

struct Table {
    QHash<QString, QString> entries;
    QString error; // empty when the whole table was read
    int errorLine = 0; // 1-based line of the error, 0 without an error
};

Table parse(const QByteArray& bytes);

} // namespace StringsFile
