#pragma once

// One word's text to be drawn by a painter: the text centred in its rectangle, wrapped at word
// breaks and clipped to it, in the painter's default text colour.

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

class DrawWordModel {
public:
    // The painter is not owned and must outlive the object.
    DrawWordModel(QPainter* context, QFont font, const QRectF& rect, QString word);

    QPainter* context() const { return m_context; }
    QRectF rect() const { return m_rect; }
    const QFont& font() const { return m_font; }
    const QString& word() const { return m_word; }

    // Draws on the calling thread; false, drawing nothing, without a painter, for an empty rectangle
    // or for an empty word.
    bool draw() const;

private:
    QPainter* const m_context;
    const QFont m_font;
    const QRectF m_rect;
    const QString m_word;
};
