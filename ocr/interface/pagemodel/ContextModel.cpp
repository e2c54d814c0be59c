/*
 * Works on a whole page: joins its text, scales points and rectangles between image and view,
 * finds what lies at a point, cuts the page to a rectangle and archives it. Lookups descend from
 * block to line to word, and the overloads taking a view rectangle first convert the point to
 * image pixels, then use the same path. Cutting goes down the same levels through clipBlock and
 * clipLine, changing the model in place. Archiving wraps the object form that encodeWithCoder
 * builds and initWithCoder checks.
 */
#include "ocr/interface/pagemodel/ContextModel.h"

#include "foundation/errors/ErrorCustom.h"
#include "ocr/interface/pagemodel/PageGeometry.h"
#include "ocr/interface/pagemodel/PageModelCoding.h"
#include "platform/core/StringFormat.h"

namespace {

const QString kBlockModels = QStringLiteral("ContextModelKey_BlockModels");
const QString kImageSizeWidth = QStringLiteral("ContextModelKey_ImageSizeWidth");
const QString kImageSizeHeight = QStringLiteral("ContextModelKey_ImageSizeHeight");

// The factors that take a size `from` to a size `to`; none when `from` has no width or height.
std::optional<QPointF> scaleOf(const QSizeF& from, const QSizeF& to)
{
    // Guards the divisions below. From 200 by 100 to 400 by 50 the factors are 2 and 0.5, so the
    // point (10, 20) becomes (20, 10); the axes scale independently.
    if (from.width() == 0 || from.height() == 0)
        return std::nullopt;
    return QPointF(to.width() / from.width(), to.height() / from.height());
}

QPointF scaled(const QPointF& point, const QPointF& scale)
{
    return QPointF(point.x() * scale.x(), point.y() * scale.y());
}

QRectF scaled(const QRectF& rect, const QPointF& scale)
{
    return QRectF(scaled(rect.topLeft(), scale), QSizeF(rect.width() * scale.x(), rect.height() * scale.y()));
}

// Word frames are in image coordinates, not relative to their line, so they must move together
// with the line's frame.
void moveLine(LineModel& line, const QPointF& offset)
{
    line.frame.translate(offset);
    for (WordModel& word : line.wordModels)
        word.frame.translate(offset);
}

// Cuts a line that crosses the block's cut B': only the words within the line's cut L' stay.
// False when no word stays.
bool clipLine(LineModel& line, const QRectF& lineCut, const QPointF& offset)
{
    // Words are tested before anything moves, since lineCut is still in the old coordinates. A
    // word that is only partly inside goes entirely; it is not trimmed.
    line.wordModels.removeIf([&](const WordModel& word) { return !PageGeometry::containsRect(lineCut, word.frame); });
    for (WordModel& word : line.wordModels)
        word.frame.translate(offset);
    // The frame becomes the cut itself and does not shrink to the words left. Clipping to origin
    // (10, 20) and size 100 by 100, a line at (5, 30) sized 40 by 10 has the cut (10, 30) sized 35
    // by 10, which ends up at (0, 10).
    line.frame = lineCut.translated(offset);
    return !line.wordModels.isEmpty();
}

// Cuts a block that crosses the clip rectangle. False when no line stays.
bool clipBlock(BlockModel& block, const QRectF& blockCut, const QPointF& offset)
{
    // The index advances only when a line is kept; after removeAt the next line has slid into
    // position i.
    for (qsizetype i = 0; i < block.lineModels.size();) {
        LineModel& line = block.lineModels[i];
        // Lines are measured against the block's cut, not the clip rectangle, so in a cut block a
        // line reaching beyond the block's own frame is cut too.
        if (PageGeometry::containsRect(blockCut, line.frame)) {
            moveLine(line, offset);
            ++i;
            continue;
        }
        const std::optional<QRectF> lineCut = PageGeometry::intersection(blockCut, line.frame);
        if (lineCut && clipLine(line, *lineCut, offset))
            ++i;
        else
            block.lineModels.removeAt(i);
    }
    // Moved only after the loop's tests, which need blockCut in the old coordinates.
    block.frame = blockCut.translated(offset);
    return !block.lineModels.isEmpty();
}

} // namespace

QString ContextModel::contextString() const
{
    // Each line already ends in a line feed, so blocks need no separator and a text with lines
    // ends in one.
    QString text;
    for (const BlockModel& block : blockModels)
        text += block.blockString();
    return text;
}

bool ContextModel::isVertical() const
{
    // Only the first block counts: if it has no lines the answer is false, even when later blocks
    // are vertical.
    return !blockModels.isEmpty() && blockModels.front().isVertical();
}

std::optional<QPointF> ContextModel::convertPoint(const QPointF& point, const QRectF& toRect) const
{
    // Only the size of toRect is used, so a caller wanting view coordinates must add the
    // rectangle's origin.
    const std::optional<QPointF> scale = scaleOf(imageSize, toRect.size());
    return scale ? std::optional(scaled(point, *scale)) : std::nullopt;
}

std::optional<QPointF> ContextModel::convertPointFromRect(const QPointF& point, const QRectF& fromRect) const
{
    // The sizes swap places compared with convertPoint, which makes this its inverse up to
    // rounding.
    const std::optional<QPointF> scale = scaleOf(fromRect.size(), imageSize);
    return scale ? std::optional(scaled(point, *scale)) : std::nullopt;
}

std::optional<QRectF> ContextModel::convertRect(const QRectF& rect, const QRectF& toRect) const
{
    const std::optional<QPointF> scale = scaleOf(imageSize, toRect.size());
    return scale ? std::optional(scaled(rect, *scale)) : std::nullopt;
}

std::optional<QRectF> ContextModel::convertRectFromRect(const QRectF& rect, const QRectF& fromRect) const
{
    const std::optional<QPointF> scale = scaleOf(fromRect.size(), imageSize);
    return scale ? std::optional(scaled(rect, *scale)) : std::nullopt;
}

const BlockModel* ContextModel::hitBlockModelWithPoint(const QPointF& point) const
{
    for (const BlockModel& block : blockModels)
        if (PageGeometry::containsPoint(block.frame, point))
            return &block;
    return nullptr;
}

const LineModel* ContextModel::hitLineModelWithPoint(const QPointF& point) const
{
    // The search commits to the first block hit: a point between that block's lines gives none,
    // even if an overlapping later block has a line there.
    const BlockModel* block = hitBlockModelWithPoint(point);
    return block ? block->hitLineModelWithPoint(point) : nullptr;
}

const WordModel* ContextModel::hitWordModelWithPoint(const QPointF& point) const
{
    const LineModel* line = hitLineModelWithPoint(point);
    return line ? line->hitWordModelWithPoint(point) : nullptr;
}

const BlockModel* ContextModel::hitBlockModelWithPoint(const QPointF& point, const QRectF& fromRect) const
{
    // A failed conversion ends the search here, so the lookup never runs on a made-up point.
    const std::optional<QPointF> imagePoint = convertPointFromRect(point, fromRect);
    return imagePoint ? hitBlockModelWithPoint(*imagePoint) : nullptr;
}

const LineModel* ContextModel::hitLineModelWithPoint(const QPointF& point, const QRectF& fromRect) const
{
    const std::optional<QPointF> imagePoint = convertPointFromRect(point, fromRect);
    return imagePoint ? hitLineModelWithPoint(*imagePoint) : nullptr;
}

const WordModel* ContextModel::hitWordModelWithPoint(const QPointF& point, const QRectF& fromRect) const
{
    const std::optional<QPointF> imagePoint = convertPointFromRect(point, fromRect);
    return imagePoint ? hitWordModelWithPoint(*imagePoint) : nullptr;
}

void ContextModel::clipRect(const QRectF& rect)
{
    // Moves the rectangle's corner to (0, 0): with a corner at (10, 20), every kept frame shifts
    // by (-10, -20).
    const QPointF offset = -rect.topLeft();
    for (qsizetype i = 0; i < blockModels.size();) {
        BlockModel& block = blockModels[i];
        // A block wholly inside is moved without examining its lines, so it stays even when it has
        // none, while a cut block without lines is removed.
        if (PageGeometry::containsRect(rect, block.frame)) {
            block.frame.translate(offset);
            for (LineModel& line : block.lineModels)
                moveLine(line, offset);
            ++i;
            continue;
        }
        const std::optional<QRectF> blockCut = PageGeometry::intersection(rect, block.frame);
        // Removing blocks does not renumber the rest; each keeps its index value, which may then
        // differ from its place in the list.
        if (blockCut && clipBlock(block, *blockCut, offset))
            ++i;
        else
            blockModels.removeAt(i);
    }
    imageSize = rect.size();
}

QString ContextModel::description() const
{
    QString text = StringFormat::format(
        QStringLiteral("ContextModel ImageSize(w:%f h:%f)\n"), imageSize.width(), imageSize.height());
    for (const BlockModel& block : blockModels)
        text += block.description();
    return text;
}

KeyedArchive::Object ContextModel::encodeWithCoder() const
{
    KeyedArchive::Object coder {kClassName, {}};
    coder.fields.insert(kBlockModels, PageModelCoding::objectsOf(blockModels));
    coder.fields.insert(kImageSizeWidth, imageSize.width());
    coder.fields.insert(kImageSizeHeight, imageSize.height());
    return coder;
}

std::optional<ContextModel> ContextModel::initWithCoder(const KeyedArchive::Object& coder)
{
    ContextModel model;
    double width = 0;
    double height = 0;
    // Short-circuit order matters: the class name is checked before any field is taken, and the
    // first field that fails ends the reading.
    if (coder.className != kClassName || !PageModelCoding::takeModels(coder.fields, kBlockModels, model.blockModels)
        || !PageModelCoding::takeDouble(coder.fields, kImageSizeWidth, width)
        || !PageModelCoding::takeDouble(coder.fields, kImageSizeHeight, height))
        return std::nullopt;
    model.imageSize = QSizeF(width, height);
    return model;
}

QByteArray ContextModel::archivedData() const
{
    // Numbers, texts, flags and nested objects are always archivable.
    return KeyedArchive::archivedData(encodeWithCoder()).value_or(QByteArray());
}

std::optional<ContextModel> ContextModel::unarchivedModel(const QByteArray& data, ErrorPtr* error)
{
    QString reason;
    const std::optional<KeyedArchive::Object> coder = KeyedArchive::unarchivedObject(data, &reason);
    // Two things can fail: the bytes may not unarchive, leaving no coder and an explanation in
    // reason, or the object may be refused by initWithCoder. The error below tells them apart by
    // whether coder is set.
    std::optional<ContextModel> model = coder ? initWithCoder(*coder) : std::nullopt;
    if (!model)
        ErrorCustom::makeError(error, kClassName, ErrorCustom::kCodeParameterInvalidity, __LINE__, QVariant(), false,
            false, QStringLiteral("the page model's archive is damaged: %@"),
            coder ? QStringLiteral("a field holds a value of the wrong kind") : reason);
    return model;
}
