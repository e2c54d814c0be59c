#pragma once

// One recognised block: its index, frame and lines. Plain data: copies are independent.

#include "ocr/interface/pagemodel/LineModel.h"
#include "platform/core/KeyedArchive.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

struct BlockModel {
    static inline const QString kClassName = QStringLiteral("BlockModel");

    qint64 index = -1;
    QRectF frame;
    QList<LineModel> lineModels;

    bool operator==(const BlockModel& other) const = default;

    // Each line's text followed by a line feed.
    QString blockString() const;
    // The first line's direction; false without lines.
    bool isVertical() const;
    // The first line whose frame holds the point; none when none does.
    const LineModel* hitLineModelWithPoint(const QPointF& point) const;
    // The line whose centre lies nearest to the point, across the lines (x for a vertical line, y
    // otherwise, the axis chosen by each later line); ties go to the later line. None without lines.
    const LineModel* findLineModelWithPoint(const QPointF& point) const;

    // "BlockModel Index:%zd Frame(x:%f y:%f w:%f h:%f)\n" and the lines' descriptions.
    QString description() const;
    // Keys "BlockModelKey_LineModels", "BlockModelKey_Index" and the four "BlockModelKey_Frame..."
    // numbers.
    KeyedArchive::Object encodeWithCoder() const;
    static std::optional<BlockModel> initWithCoder(const KeyedArchive::Object& coder);
};
