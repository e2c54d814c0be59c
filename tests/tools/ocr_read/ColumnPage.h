#pragma once

// A page drawn at test time in the held-out font: a heading across the top, then two columns of
// lines, the first half of the lines in the left column. Its lines' boxes and texts are kept in
// reading order (heading, left column, right column), for the tests and the benchmark that read it.

#include <QImage>
#include <QList>
#include <QRect>
#include <QStringList>

#include <optional>

struct ColumnPage {
    QImage image; // 1-bit picture as a QImage, white ground
    QList<QRect> lineBoxes; // ink boxes, rows from the top
    QStringList lineTexts; // in reading order
};

// None when the held-out font is not installed. `face` names one held-out face by a part of its
// file's name ("Serif"); the first one otherwise.
std::optional<ColumnPage> drawColumnPage(
    const QString& heading, const QStringList& lines, int width, int height, int pixelSize, const char* face = nullptr);

// One line of text on a page of its own, a margin of a line's height around it; none as above.
std::optional<QImage> drawLine(const QString& text, int pixelSize, const char* face = nullptr);
