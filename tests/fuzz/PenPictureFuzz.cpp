// Feeds arbitrary bytes to the pen-camera entries, as JPEG data and as a camera frame: the first
// bytes give the frame's width, the pen point, the turn and the mode, the rest is the picture.
// Whatever is read, the phrase list ends within its room.

#include "ocr/assembly/EngineAssembly.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/entry/PhraseList.h"
#include "ocr/entry/picture/PhraseRecords.h"
#include "ocr/entry/picture/PictureEntryPoints.h"

#include <vector>

namespace {

void trapUnlessEnded(const std::vector<uint16_t>& list)
{
    const std::vector<PhraseRecordView> records = ListPhraseRecords(list, false);
    const size_t end = records.empty() ? 0 : records.back().end + 1;
    if (end >= list.size() || list[end] != kPhraseListEnd)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 6)
        return 0;
    static const bool assembled = [] {
        InstallOcrEngineStages(ocrEngineState());
        return true;
    }();
    (void)assembled;
    const int32_t width = 1 + data[0];
    const PenPhraseRequest request {90 * (data[3] & 3), data[1], data[2], (data[3] & 4) != 0 ? -2 : data[1] + 20,
        OcrTurkish | (static_cast<OcrModeMask>(data[4] & 3) << 20) | (static_cast<OcrModeMask>(data[5] & 3) << 12)};
    const std::span<const uint8_t> picture(data + 6, size - 6);
    std::vector<uint16_t> list(512, 0x1234);
    PhraseRect rect {};
    OcrPenCameraPhraseFromJpegMemory(picture, request, list, &rect);
    trapUnlessEnded(list);
    const auto height = static_cast<int32_t>(picture.size() / static_cast<size_t>(width));
    if (height > 0) {
        std::fill(list.begin(), list.end(), uint16_t {0x1234});
        OcrPenCameraPhraseFromCameraBuffer(picture.data(), width, height, request, list, &rect);
        trapUnlessEnded(list);
    }
    return 0;
}
