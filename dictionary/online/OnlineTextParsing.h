#pragma once

// The text work the online engines share: cutting a long text into parts an outside translator
// accepts, and pulling tagged stretches out of fetched pages.
//
// Positions and lengths count UTF-16 units. Tags are plain texts matched literally and without regard
// to letter case; an empty tag is never found. A null text or tag is "missing". Stateless and
// reentrant.

#include "platform/core/Range.h"

#include <QString>
#include <QStringList>

namespace OnlineTextParsing {

// Parts of at most maxPartLength units that join to the whole text. A part ends, in this order of
// preference, at a sentence separator of the text's language (the last one in the window for Chinese
// and Japanese, the first full stop for any other language), at the window's last blank, or at the
// window's end. Empty list for a missing or empty text (or a zero maximum).
QStringList divideString(const QString& text, const QString& language, qsizetype maxPartLength);

// The next stretch from startTag (searched inside remainRange) to the first endTag after it (searched
// to the end of the text). With ignoreTag the tags are left out and remainRange moves to the end tag;
// without, they are kept and remainRange moves behind the end tag. Null when either tag is not found
// (remainRange unchanged) or the stretch is empty (remainRange moved). Callers walk every occurrence
// by calling again with the same range, starting with the whole text.
QString parsingString(
    const QString& text, const QString& startTag, const QString& endTag, Range& remainRange, bool ignoreTag);
// The same with an additional tag after the start tag: with ignoreTag the stretch runs from the end of
// the additional tag to the end tag, so "<span id=result_box", ">" and "</span>" give the element's
// content whatever its attributes. A null additional tag behaves as above; otherwise an empty stretch
// is answered as the empty (non-null) text.
QString parsingString(const QString& text, const QString& startTag, const QString& additionalTag, const QString& endTag,
    Range& remainRange, bool ignoreTag);

// The text without the first stretch from startTag to the first endTag after it: with ignoreTag only
// what lies between the tags goes, without it the tags go too. The text itself when nothing matches.
QString removeString(const QString& text, const QString& startTag, const QString& endTag, bool ignoreTag);

// The text with its percent escapes decoded as UTF-8; the text itself when they do not decode.
QString stringByRemovingPercentEncoding(const QString& text);

// The HTML inside "<div dir='rtl'>" and "</div>"; null for null.
QString rtlHtmlTagWithHtml(const QString& html);

} // namespace OnlineTextParsing
