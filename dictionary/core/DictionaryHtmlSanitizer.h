#pragma once

// Dictionary entries and translations come from outside (web pages, the translator's replies,
// imported dictionaries) and are shown as part of our own page, so they go in as a fragment that can
// only mark text up:
// - text is escaped: a "<" or ">" that starts no kept tag, and an "&" that starts no character
//   reference, are written as references;
// - the elements of formatted text (divisions, spans, paragraphs, lists, tables, emphasis, fonts,
//   links, line breaks ...) are kept, with only the attributes that style them: class, dir, align,
//   color, size, face, value, colspan, rowspan, lang, title, a style limited to plain colour, font,
//   text and box properties, and an href for links to http or https addresses;
// - every other tag is dropped and its text kept, except scripts, styles, frames, embedded objects,
//   forms and the like, which are dropped with their content; comments and declarations are dropped;
// - end tags close only elements the fragment opened, and the elements still open at its end are
//   closed, so the fragment cannot close or break out of the page around it.
// Plain text comes out escaped and otherwise unchanged. Reentrant; no state.

#include <QString>
#include <QStringView>

namespace DictionaryHtmlSanitizer {

QString sanitizedFragment(QStringView html);

// The text of an entry without its markup: every line break ("<br>") a line feed, the line feeds at
// the end dropped, every other "<...>" removed, then the references of "&", "<", ">" and quotes
// written as those characters, so an escaped entry reads as it was written, line by line.
QString plainText(const QString& html);

} // namespace DictionaryHtmlSanitizer
