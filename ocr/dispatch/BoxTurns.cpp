/*
 * Wraps the box with a code of 0 for the layout services to turn; only the box is copied back.
 */
#include "ocr/dispatch/BoxTurns.h"

#include "ocr/core/LayoutServices.h"
#include "ocr/core/OcrEngineState.h"

bool TransformPageBox(PageBox& box, int type, int32_t firstSize, int32_t secondSize)
{
    LayoutServices* layout = ocrEngineState().values.layout;
    if (layout == nullptr)
        return false;
    PageBoxWithCode withCode {box, 0};
    layout->transformBox(withCode, type, firstSize, secondSize);
    box = withCode.box;
    return true;
}
