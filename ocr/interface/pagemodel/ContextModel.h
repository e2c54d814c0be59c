#pragma once

// The object form of a recognised image: its size and its blocks of lines of words, with frames in
// image pixels (rows from the top). It gives its text, converts between the image and a view
// rectangle, finds the block, line or word at a point, draws itself over an image, cuts itself to
// a rectangle, and reads and writes its keyed archive.
//
// Plain data: copies are independent. Not thread-safe: one thread at a time may use a model,
// whichever thread it is; drawing runs wholly on the calling thread. The pointers the
// hit tests answer point into the model and stay valid until it changes.

#include "ocr/interface/pagemodel/BlockModel.h"
#include "platform/core/Error.h"
#include "platform/core/KeyedArchive.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <optional>

struct ContextModel {
    static inline const QString kClassName = QStringLiteral("ContextModel");

    // Bits of the drawing mask. Word texts are drawn whatever the mask.
    enum DrawMask : uint32_t {
        DrawBlockFrames = 0x1, // red, line width 2
        DrawLineFrames = 0x2, // green, line width 1
        DrawWordFrames = 0x4, // yellow, line width 1
        DrawTextBoxes = 0x8, // the box each word's text is fitted into, orange, line width 1
        DrawBlueFill = 0x10, // the fill colour before each text is blue instead of clear
    };

    QSizeF imageSize {0, 0}; // QSizeF() would be -1 by -1
    QList<BlockModel> blockModels;

    bool operator==(const ContextModel& other) const = default;

    // The blocks' texts joined.
    QString contextString() const;
    // The first block's direction; false without blocks.
    bool isVertical() const;

    // A point or rectangle of the image scaled into a view rectangle of another size, or back.
    // Values in the view are relative to the rectangle's origin. None when a size divided by is 0
    // (the image's when converting to the view, the rectangle's when converting from it).
    std::optional<QPointF> convertPoint(const QPointF& point, const QRectF& toRect) const;
    std::optional<QPointF> convertPointFromRect(const QPointF& point, const QRectF& fromRect) const;
    std::optional<QRectF> convertRect(const QRectF& rect, const QRectF& toRect) const;
    std::optional<QRectF> convertRectFromRect(const QRectF& rect, const QRectF& fromRect) const;

    // The first block whose frame holds the image point (left and top edges in, right and bottom
    // edges out); its first such line; that line's first such word. None when any step finds none.
    const BlockModel* hitBlockModelWithPoint(const QPointF& point) const;
    const LineModel* hitLineModelWithPoint(const QPointF& point) const;
    const WordModel* hitWordModelWithPoint(const QPointF& point) const;
    // The same for a point of a view rectangle; none when the rectangle has no area to convert from.
    const BlockModel* hitBlockModelWithPoint(const QPointF& point, const QRectF& fromRect) const;
    const LineModel* hitLineModelWithPoint(const QPointF& point, const QRectF& fromRect) const;
    const WordModel* hitWordModelWithPoint(const QPointF& point, const QRectF& fromRect) const;

    // A copy of the image (as 32-bit RGB) with the model drawn over it; a null image for a null
    // image.
    QImage drawContextImage(const QImage& image, uint32_t mask) const;
    // Draws the model into the image in place, scaled into the rectangle: the frames the mask
    // names, and each word's text centred in its text box, in the system font (Helvetica Neue where
    // installed) sized to the box. Nothing without an image, or for a model of no image size.
    void drawContext(QImage* context, const QRectF& inRect, uint32_t mask) const;

    // Cuts the model to a rectangle of the image, in place: what lies wholly inside is kept, a block
    // or line across the edge is cut to it (keeping only the words of a cut line that lie within the
    // cut), a line or block left empty is removed, and every frame becomes relative to the
    // rectangle, whose size becomes the image size.
    void clipRect(const QRectF& rect);

    // "ContextModel ImageSize(w:%f h:%f)\n" and the blocks' descriptions.
    QString description() const;
    // Keys "ContextModelKey_BlockModels", "ContextModelKey_ImageSizeWidth" and
    // "ContextModelKey_ImageSizeHeight".
    KeyedArchive::Object encodeWithCoder() const;
    static std::optional<ContextModel> initWithCoder(const KeyedArchive::Object& coder);

    // The keyed archive as bytes, and the model read back from them; an archive that cannot be
    // read, or holds no context model, is an error (domain "ContextModel", code 2) that says so.
    QByteArray archivedData() const;
    static std::optional<ContextModel> unarchivedModel(const QByteArray& data, ErrorPtr* error);
};
