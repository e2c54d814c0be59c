/*
 * Lays out and paints the parts of the task table. A row cell holds two labels that its user fills
 * through the accessors, and it places them again at every resize. Its highlight is a flag that
 * the setter stores and the paint event reads. Header and footer share one plate class that paints
 * the white shape; the header adds a title label on top and leaves the painting to the plate.
 */
#include "assistant/CXAIAsistantTaskTableViews.h"

#include "aiservice/AIAsistantTitleKeys.h"
#include "foundation/text/StringAdditions.h"

#include <QPainter>
#include <QPainterPath>

CXAIAsistantTableRowCellView::CXAIAsistantTableRowCellView(QWidget* parent)
    : QWidget(parent)
    , m_imageView(new QLabel(this))
    , m_textField(new QLabel(this))
{
    // The image is stretched to the label's 36-point square, whatever its own size.
    m_imageView->setScaledContents(true);
    reset();
}

void CXAIAsistantTableRowCellView::reset()
{
    QFont titleFont = m_textField->font();
    titleFont.setPointSize(kFontSize);
    m_textField->setFont(titleFont);
    m_textField->adjustSize();
}

void CXAIAsistantTableRowCellView::setHighlighted(bool highlighted)
{
    // Only the flag changes here; update() schedules the repaint that makes it visible.
    m_highlighted = highlighted;
    update();
}

void CXAIAsistantTableRowCellView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Centres the image vertically and keeps its x: in a cell 48 points high, y is (48 - 36) / 2 =
    // 6.
    m_imageView->setGeometry(m_imageView->x(), (height() - kImageSide) / 2, kImageSide, kImageSide);
    const int textHeight = m_textField->sizeHint().height();
    // The text starts at 36 + 20 = 56 and takes the rest of the width. In a cell narrower than 56
    // the width is held at 0 instead of going negative.
    m_textField->setGeometry(kTextX, (height() - textHeight) / 2, std::max(0, width() - kTextX), textHeight);
}

void CXAIAsistantTableRowCellView::paintEvent(QPaintEvent*)
{
    // Without the highlight nothing is painted, so whatever lies behind the cell shows through.
    if (m_highlighted)
        QPainter(this).fillRect(rect(), QColor(QStringLiteral("#F1F1F1")));
}

CXAIAsistantTaskTablePlate::CXAIAsistantTaskTablePlate(bool roundedTop, QWidget* parent)
    : QWidget(parent)
    , m_roundedTop(roundedTop)
{
}

void CXAIAsistantTaskTablePlate::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A rounded rectangle twice the radius taller than the plate, cut by the plate: only the corners
    // on one side show their rounding.
    const QRectF bounds(rect());
    // With radius 10 the overhang is 20. A plate 50 points high gets a shape from 0 to 70 when the
    // top is rounded, so the lower corners begin at 60, out of sight. Otherwise the shape runs
    // from -20 to 50 and the upper corners end at -10.
    const double overhang = 2.0 * kCornerRadius;
    const QRectF shape = m_roundedTop ? bounds.adjusted(0, 0, 0, overhang) : bounds.adjusted(0, -overhang, 0, 0);
    QPainterPath path;
    path.addRoundedRect(shape, kCornerRadius, kCornerRadius);
    painter.setClipRect(bounds);
    painter.fillPath(path, Qt::white);
}

CXAIAsistantTaskTableHeaderView::CXAIAsistantTaskTableHeaderView(QWidget* parent)
    : CXAIAsistantTaskTablePlate(true, parent)
    , m_topicTitleLabel(new QLabel(this))
{
    QFont bold = m_topicTitleLabel->font();
    bold.setPointSize(kTitleFontSize);
    bold.setBold(true);
    m_topicTitleLabel->setFont(bold);
    m_topicTitleLabel->setText(
        StringAdditions::localizedFromTable(QStringLiteral("MLS_Tasks"), AIAsistantTitleKeys::kTable));
    m_topicTitleLabel->adjustSize();
}

void CXAIAsistantTaskTableHeaderView::resizeEvent(QResizeEvent* event)
{
    CXAIAsistantTaskTablePlate::resizeEvent(event);
    const int labelHeight = m_topicTitleLabel->sizeHint().height();
    const int marginTop = (height() - labelHeight) / 2;
    m_topicTitleLabel->setGeometry(kTitleLeft, marginTop, std::max(0, width() - kTitleLeft), labelHeight);
}
