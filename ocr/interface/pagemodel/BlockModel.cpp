/*
 * Answers questions about one block from its list of lines, and turns the block into an archive
 * object and back. Text, direction and description follow the lines in list order. The point
 * lookups compare line frames only and return pointers into lineModels, which changing that list
 * can leave dangling. Encoding and decoding share the key constants below, so the two sides must
 * change together.
 */
#include "ocr/interface/pagemodel/BlockModel.h"

#include "ocr/interface/pagemodel/PageGeometry.h"
#include "ocr/interface/pagemodel/PageModelCoding.h"
#include "platform/core/StringFormat.h"

namespace {

// Existing archives hold these names, so altering one would leave the fields of older archives
// unfound.
const QString kPrefix = QStringLiteral("BlockModelKey_");
const QString kLineModels = QStringLiteral("BlockModelKey_LineModels");
const QString kIndex = QStringLiteral("BlockModelKey_Index");

// The distance of a frame's centre from the point along one axis.
double centreOffset(const QRectF& frame, const QPointF& point, bool alongX)
{
    return alongX ? frame.x() + frame.width() / 2 - point.x() : frame.y() + frame.height() / 2 - point.y();
}

} // namespace

QString BlockModel::blockString() const
{
    QString text;
    for (const LineModel& line : lineModels)
        text += line.lineString() + u'\n';
    return text;
}

bool BlockModel::isVertical() const
{
    return !lineModels.isEmpty() && lineModels.front().vertical;
}

const LineModel* BlockModel::hitLineModelWithPoint(const QPointF& point) const
{
    for (const LineModel& line : lineModels)
        if (PageGeometry::containsPoint(line.frame, point))
            return &line;
    return nullptr;
}

const LineModel* BlockModel::findLineModelWithPoint(const QPointF& point) const
{
    // A single line skips the loop and is the answer however far away the point lies.
    const LineModel* nearest = lineModels.isEmpty() ? nullptr : &lineModels.front();
    for (qsizetype i = 1; i < lineModels.size(); ++i) {
        const LineModel& line = lineModels[i];
        // Both are measured along the axis of the later line's direction.
        const double offset = centreOffset(line.frame, point, line.vertical);
        // The kept line is measured again on each pass because the axis may have changed since; a
        // stored distance could set an x offset against a y offset.
        const double nearestOffset = centreOffset(nearest->frame, point, line.vertical);
        // Squares drop the sign. Horizontal lines centred at y 10 and 30 with a point at y 20 give
        // offsets -10 and 10, so 100 <= 100 and the second line wins.
        if (offset * offset <= nearestOffset * nearestOffset)
            nearest = &line;
    }
    return nearest;
}

QString BlockModel::description() const
{
    QString text = StringFormat::format(QStringLiteral("BlockModel Index:%zd Frame(x:%f y:%f w:%f h:%f)\n"), index,
        frame.x(), frame.y(), frame.width(), frame.height());
    for (const LineModel& line : lineModels)
        text += line.description();
    return text;
}

KeyedArchive::Object BlockModel::encodeWithCoder() const
{
    KeyedArchive::Object coder {kClassName, {}};
    coder.fields.insert(kLineModels, PageModelCoding::objectsOf(lineModels));
    coder.fields.insert(kIndex, index);
    PageModelCoding::putFrame(coder.fields, kPrefix, frame);
    return coder;
}

std::optional<BlockModel> BlockModel::initWithCoder(const KeyedArchive::Object& coder)
{
    // Fields are read into a local model, so a failure part way through never hands out a
    // half-filled block.
    BlockModel model;
    if (coder.className != kClassName || !PageModelCoding::takeModels(coder.fields, kLineModels, model.lineModels)
        || !PageModelCoding::takeInteger(coder.fields, kIndex, model.index)
        || !PageModelCoding::takeFrame(coder.fields, kPrefix, model.frame))
        return std::nullopt;
    return model;
}
