/*
 * Cuts a text at a limit, letting Qt's grapheme finder move the cut back where it would split a
 * character.
 */
#include "assistant/TextLimits.h"

#include <QTextBoundaryFinder>

namespace TextLimits {

QString cutToLimit(const QString& text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.setPosition(limit);
    // With a limit of 5 and a surrogate pair at units 4 and 5, the cut moves back to 4. The finder
    // returns -1 when it has no earlier boundary, which the max below turns into an empty text.
    const qsizetype end = graphemes.isAtBoundary() ? limit : graphemes.toPreviousBoundary();
    return text.left(std::max<qsizetype>(0, end));
}

} // namespace TextLimits
