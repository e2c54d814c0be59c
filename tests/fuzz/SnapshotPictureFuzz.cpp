// Feeds arbitrary bytes to the snapshot entry as a picture file: the first byte picks the turn and
// whether the file is named as a BMP or a JPEG, the rest is the file. Whatever is read, every box of
// the line list lies in the upright picture, and the list ends within its room.

#include "ocr/assembly/EngineAssembly.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/entry/LineList.h"
#include "ocr/entry/picture/PictureEntryPoints.h"
#include "ocr/entry/picture/PictureFiles.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static const bool assembled = [] {
        InstallOcrEngineStages(ocrEngineState());
        return true;
    }();
    (void)assembled;
    const int turn = 90 * (data[0] & 3);
    const std::string path
        = "/tmp/lorimel-snapshot-fuzz-" + std::to_string(::getpid()) + ((data[0] & 4) != 0 ? ".bmp" : "");
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);
    OwnedBitmap picture;
    const bool readable = ReadPictureFile(path.c_str(), picture) == 0;
    std::vector<OcrCharResult> lines(256);
    const int answer = OcrSnapshotRecognizeFromImageFile(path.c_str(), turn, {-1, 0, 0, 0}, OcrTurkish, lines);
    std::remove(path.c_str());
    if (answer < 0 || !readable)
        return 0;
    const bool quarter = turn == 90 || turn == 270;
    const int32_t width = quarter ? picture.height() : picture.width();
    const int32_t height = quarter ? picture.width() : picture.height();
    for (const OcrCharResult& record : lines) {
        if (record.left < 0 || record.top < 0 || record.right >= width || record.bottom >= height)
            if (!(isLineRecord(record) && record.left == 32767))
                __builtin_trap();
        if (record.count == kLastLineRecordCount)
            return 0;
    }
    __builtin_trap();
}
