#pragma once

// StarDict entries as HTML. An entry is plain text, or the XML of a dictionary whose elements carry
// Chinese names (renamed to English ones first), or a WordNet-style entry holding "<word>". Text
// from the dictionary is escaped: only the line breaks made here are markup. Reentrant.

#include <QString>
#include <QStringList>

namespace StarDictEntryFormat {

// Each entry in order, each followed by "<br>": plain text with "<<" and ">>" as "[" and "]" and
// line feeds as "<br>"; an XML entry as the text of each of its leaves followed by "<br>" (nothing
// when it does not parse). The empty text for no entries.
QString htmlOfEntries(const QStringList& entries);

} // namespace StarDictEntryFormat
