/*
 * Paints one word's text into its rectangle with a borrowed painter; draw() checks its inputs
 * first, then brackets its font and pen changes with save and restore, so the caller's painter
 * state survives.
 */
#include "ocr/interface/pagemodel/DrawWordModel.h"

#include "ocr/interface/pagemodel/PageGeometry.h"

#include <QPainter>

#include <utility>

DrawWordModel::DrawWordModel(QPainter* context, QFont font, const QRectF& rect, QString word)
    : m_context(context)
    , m_font(std::move(font))
    , m_rect(rect)
    , m_word(std::move(word))
{
}

bool DrawWordModel::draw() const
{
    if (!m_context || PageGeometry::isEmpty(m_rect) || m_word.isEmpty())
        return false;
    m_context->save();
    m_context->setFont(m_font);
    m_context->setPen(Qt::black);
    m_context->drawText(m_rect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_word);
    m_context->restore();
    return true;
}
