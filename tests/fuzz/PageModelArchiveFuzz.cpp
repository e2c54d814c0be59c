// Feeds arbitrary bytes to the reader of the OCR page model's keyed archive, as a file holding a
// recognised page would give them. A damaged archive must be refused with an error; a model that
// reads must archive and read back equal, and its text, hit tests and clipping must hold up.

#include "ocr/interface/pagemodel/ContextModel.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    ErrorPtr error;
    std::optional<ContextModel> model = ContextModel::unarchivedModel(bytes, &error);
    if (!model) {
        if (!error)
            __builtin_trap(); // every refusal says why
        return 0;
    }
    if (ContextModel::unarchivedModel(model->archivedData(), nullptr) != model)
        __builtin_trap();
    (void)model->contextString();
    (void)model->description();
    const QPointF corner(model->imageSize.width() / 2, model->imageSize.height() / 2);
    (void)model->hitWordModelWithPoint(corner, QRectF(0, 0, 100, 100));
    for (const BlockModel& block : model->blockModels)
        if (const LineModel* line = block.findLineModelWithPoint(corner))
            (void)line->findWordModelWithPoint(corner, 1);
    model->clipRect(QRectF(QPointF(), corner));
    return 0;
}
