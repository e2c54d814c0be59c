// The drawing of ContextModel: frames and texts over an image, on the calling thread.

#include "foundation/image/FontPixel.h"
#include "ocr/interface/pagemodel/ContextModel.h"
#include "ocr/interface/pagemodel/DrawWordModel.h"
#include "ocr/interface/pagemodel/PageGeometry.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

const QString kTextFamily = QStringLiteral("Helvetica Neue");

// A text box rises above its word's frame by a sixth and a bit of its height.
constexpr double kTextBoxRise = 6.666699;

// A frame of the image in the drawing's rectangle.
QRectF placed(const QRectF& frame, const QPointF& scale, const QPointF& origin)
{
    return QRectF(frame.x() * scale.x() + origin.x(), frame.y() * scale.y() + origin.y(), frame.width() * scale.x(),
        frame.height() * scale.y());
}

void stroke(QPainter& painter, const QRectF& rect, const QColor& colour, double width)
{
    painter.save();
    painter.setPen(QPen(colour, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
    painter.restore();
}

// The system font for the pixel height, or Helvetica Neue at its size where installed. Its sizes
// are taken as pixels, as on the platform the text layout was made for, whatever the image's
// resolution.
QFont textFont(double height, const QPaintDevice& device)
{
    QFont font = FontPixel::systemFontOfPixel(height);
    if (QFontDatabase::hasFamily(kTextFamily))
        font.setFamily(kTextFamily);
    font.setPointSizeF(font.pointSizeF() * 72.0 / device.logicalDpiY());
    return font;
}

void drawWord(QPainter& painter, const WordModel& word, const QRectF& frame, uint32_t mask)
{
    if ((mask & ContextModel::DrawWordFrames) && !PageGeometry::isEmpty(frame))
        stroke(painter, frame, Qt::yellow, 1);
    // The text box: at least as tall as the word is wide (and 3 more), centred on the frame, raised.
    double top = frame.y();
    double height = frame.height();
    if (frame.width() + 3 > height) {
        top -= (frame.width() + 3 - height) / 2;
        height = frame.width() + 3;
    }
    top -= std::floor(height / kTextBoxRise) + 1;
    const QRectF box(frame.x(), top, frame.width(), height);
    if ((mask & ContextModel::DrawTextBoxes) && !PageGeometry::isEmpty(box))
        stroke(painter, box, QColor(255, 128, 0), 1);
    painter.setBrush((mask & ContextModel::DrawBlueFill) ? QBrush(Qt::blue) : QBrush(Qt::NoBrush));

    const QFont font = textFont(height, *painter.device());
    const QFontMetricsF metrics(font, painter.device());
    // The box centred on the font's line height.
    const double grow = (metrics.ascent() + metrics.descent() - height) / 2;
    DrawWordModel(&painter, font, QRectF(box.x(), box.y() - grow, box.width(), height + 2 * grow), word.word).draw();
}

} // namespace

void ContextModel::drawContext(QImage* context, const QRectF& inRect, uint32_t mask) const
{
    // A model of no size has no scale into the rectangle.
    if (!context || context->isNull() || imageSize.width() == 0 || imageSize.height() == 0)
        return;
    const QPointF scale(inRect.width() / imageSize.width(), inRect.height() / imageSize.height());
    const QPointF origin = inRect.topLeft();
    QPainter painter(context);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    for (const BlockModel& block : blockModels) {
        const QRectF blockFrame = placed(block.frame, scale, origin);
        if ((mask & DrawBlockFrames) && !PageGeometry::isEmpty(blockFrame))
            stroke(painter, blockFrame, Qt::red, 2);
        for (const LineModel& line : block.lineModels) {
            if (mask & DrawLineFrames)
                stroke(painter, placed(line.frame, scale, origin), Qt::green, 1);
            for (const WordModel& word : line.wordModels)
                drawWord(painter, word, placed(word.frame, scale, origin), mask);
        }
    }
}

QImage ContextModel::drawContextImage(const QImage& image, uint32_t mask) const
{
    if (image.isNull())
        return QImage();
    QImage canvas = image.convertToFormat(QImage::Format_RGB32);
    if (canvas.isNull())
        return QImage();
    drawContext(&canvas, QRectF(0, 0, canvas.width(), canvas.height()), mask);
    return canvas;
}
