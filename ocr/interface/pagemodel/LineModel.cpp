/*
 * Answers which word of a line lies under or closest to a point, and turns the line to and from a
 * keyed archive. Both searches scan wordModels in list order and hand back a pointer into that
 * list, so the result lasts only while the line lives and its words are left unchanged. Archiving
 * goes through PageModelCoding, with the same keys for writing and reading.
 */
#include "ocr/interface/pagemodel/LineModel.h"

#include "ocr/interface/pagemodel/PageGeometry.h"
#include "ocr/interface/pagemodel/PageModelCoding.h"
#include "platform/core/StringFormat.h"

namespace {

// The frame helpers append their field names to this, so the x coordinate is stored under
// LineModelKey_FrameOriginX.
const QString kPrefix = QStringLiteral("LineModelKey_");
const QString kWordModels = QStringLiteral("LineModelKey_WordModels");
const QString kIndex = QStringLiteral("LineModelKey_Index");
const QString kVertical = QStringLiteral("LineModelKey_Vertical");

// The coordinate of a word's reference edge along the line.
double referenceOf(const QRectF& frame, bool vertical, qint64 condition)
{
    const double start = vertical ? frame.y() : frame.x();
    const double length = vertical ? frame.height() : frame.width();
    switch (condition) {
    case LineModel::FindByLeadingEdge:
        return start;
    case LineModel::FindByTrailingEdge:
        return start + length;
    // A vertical flag of false, x 40 and width 20 give 40 for the leading edge, 60 for the
    // trailing one and 50 here.
    default:
        return start + length / 2;
    }
}

} // namespace

QString LineModel::lineString() const
{
    QString text;
    for (const WordModel& word : wordModels)
        text += word.word;
    return text;
}

const WordModel* LineModel::hitWordModelWithPoint(const QPointF& point) const
{
    for (const WordModel& word : wordModels)
        if (PageGeometry::containsPoint(word.frame, point))
            return &word;
    return nullptr;
}

const WordModel* LineModel::findWordModelWithPoint(const QPointF& point, qint64 findCondition) const
{
    const WordModel* nearest = nullptr;
    double nearestDistance = 0;
    const double target = vertical ? point.y() : point.x();
    for (const WordModel& word : wordModels) {
        const double distance = referenceOf(word.frame, vertical, findCondition) - target;
        // Squaring makes the side of the target irrelevant. With target 50 and centres at 40 and
        // 60 both squares are 100, and <= lets the second word replace the first.
        if (!nearest || distance * distance <= nearestDistance) {
            nearest = &word;
            nearestDistance = distance * distance;
        }
    }
    return nearest;
}

QString LineModel::description() const
{
    QString text = StringFormat::format(QStringLiteral("LineModel Index:%zd Frame(x:%f y:%f w:%f h:%f)\n"), index,
        frame.x(), frame.y(), frame.width(), frame.height());
    for (const WordModel& word : wordModels)
        text += word.description();
    return text;
}

KeyedArchive::Object LineModel::encodeWithCoder() const
{
    KeyedArchive::Object coder {kClassName, {}};
    coder.fields.insert(kWordModels, PageModelCoding::objectsOf(wordModels));
    coder.fields.insert(kIndex, index);
    coder.fields.insert(kVertical, vertical);
    PageModelCoding::putFrame(coder.fields, kPrefix, frame);
    return coder;
}

std::optional<LineModel> LineModel::initWithCoder(const KeyedArchive::Object& coder)
{
    LineModel model;
    // The first field that cannot be read ends the whole line; the half-filled model is discarded,
    // not returned.
    if (coder.className != kClassName || !PageModelCoding::takeModels(coder.fields, kWordModels, model.wordModels)
        || !PageModelCoding::takeInteger(coder.fields, kIndex, model.index)
        || !PageModelCoding::takeBool(coder.fields, kVertical, model.vertical)
        || !PageModelCoding::takeFrame(coder.fields, kPrefix, model.frame))
        return std::nullopt;
    return model;
}
