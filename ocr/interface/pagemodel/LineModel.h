#pragma once

// One recognised line: its index, frame, direction and words. Plain data: copies are independent.

#include "ocr/interface/pagemodel/WordModel.h"
#include "platform/core/KeyedArchive.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

struct LineModel {
    static inline const QString kClassName = QStringLiteral("LineModel");

    // Which edge of a word findWordModelWithPoint measures from.
    enum FindCondition : qint64 { FindByCentre = 0, FindByLeadingEdge = 1, FindByTrailingEdge = 2 };

    qint64 index = -1;
    QRectF frame;
    bool vertical = false; // the line runs top to bottom
    QList<WordModel> wordModels;

    bool operator==(const LineModel& other) const = default;

    // The words' texts joined with nothing between them.
    QString lineString() const;
    // The first word whose frame holds the point; none when none does.
    const WordModel* hitWordModelWithPoint(const QPointF& point) const;
    // The word nearest to the point along the line (y on a vertical line, x otherwise), measured
    // from each word's leading edge (top or left), trailing edge or, for any other condition, its
    // centre; ties go to the later word. None without words.
    const WordModel* findWordModelWithPoint(const QPointF& point, qint64 findCondition = FindByCentre) const;

    // "LineModel Index:%zd Frame(x:%f y:%f w:%f h:%f)\n" and the words' descriptions.
    QString description() const;
    // Keys "LineModelKey_WordModels", "LineModelKey_Index", "LineModelKey_Vertical" and the four
    // "LineModelKey_Frame..." numbers.
    KeyedArchive::Object encodeWithCoder() const;
    static std::optional<LineModel> initWithCoder(const KeyedArchive::Object& coder);
};
