#pragma once

// Readers of what the engine's entry points write into the facade's buffers, turning it into the
// facade's objects. Every reader stays within its span and within its step limit, whatever the
// buffer holds. Boxes {left, top, right, bottom} become rectangles with origin (left, top) and
// size (right - left, bottom - top), rows from the top of the image.

#include "ocr/core/OcrCharResult.h"
#include "ocr/interface/OcrRecognitionEntries.h"
#include "ocr/interface/pagemodel/CXPhraseInfo.h"
#include "ocr/interface/pagemodel/ContextModel.h"
#include "ocr/interface/pagemodel/LineModel.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace OcrResultReaders {

// A rectangle of a result turned a quarter: {x, y, w, h} becomes {y, H - x - w, h, w}.
QRectF transposed(const QRectF& rect, double imageHeight);

// Character records {code, left, top, right, bottom} up to the first code 0: one phrase each, its
// text the code's text, its rectangle transposed for an image of the given height when one is given.
QList<CXPhraseInfo> phrasesOfCharRecords(std::span<const uint16_t> records, std::optional<double> transposeHeight,
    const std::function<QString(char16_t)>& textOfCode);

// A PhraseList: phrases in list order, their texts taken as they are; stops at 0xFFFE, at the end
// of the span or after maxSteps phrases and skipped 0xFFFF units.
QList<CXPhraseInfo> phrasesOfPhraseList(std::span<const uint16_t> list, size_t maxSteps);

// A context-model array: blocks of lines of one-character words appended to the model (a line is
// vertical when it is not wider than high); a count of 0 or less adds nothing, and an array cut off
// by its span keeps what was whole.
void readContextModel(std::span<const uint16_t> array, ContextModel& model);

// A line list: a LineModel per line record, holding the character records before it as words;
// count -2 ends the list, and a line the span cuts off is dropped.
QList<LineModel> linesOfLineList(std::span<const OcrCharResult> list);

// The user info of the progress notification of a record; none for kind 1.
std::optional<QVariantMap> progressUserInfo(const OcrProgressRecord& record);

} // namespace OcrResultReaders
