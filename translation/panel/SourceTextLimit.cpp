#include "translation/panel/SourceTextLimit.h"

#include <QTextBoundaryFinder>

namespace SourceTextLimit {

bool isOverLimit(const QString& typed)
{
    // Composition never makes a text longer, so a short typed text needs no normalising.
    return typed.size() > kMaxUnits && typed.normalized(QString::NormalizationForm_C).size() > kMaxUnits;
}

QString cutToLimit(const QString& typed)
{
    if (typed.size() <= kMaxUnits)
        return typed;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, typed);
    graphemes.setPosition(kMaxUnits);
    if (!graphemes.isAtBoundary())
        graphemes.toPreviousBoundary();
    return typed.left(qMax<qsizetype>(graphemes.position(), 0));
}

} // namespace SourceTextLimit
