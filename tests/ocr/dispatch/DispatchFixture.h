#pragma once

// Recogniser doubles and an engine fixture for the tests of the line dispatch: every seam of the
// engine state is played by a double, the data folder holds empty but well-formed data files of
// every language, and a 1-bit page of 400 x 200 pixels stands for the picture.

#include "ocr/core/CjkLineRecognizer.h"
#include "ocr/core/LayoutServices.h"
#include "ocr/core/LineRecognizerModule.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/core/OcrRecogParams.h"
#include "ocr/dispatch/RecognitionParams.h"
#include "ocr/image/EngineBitmaps.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// What a recogniser reads: a code and a distance, placed in a cell of the line image (or, for the
// CJK double, of the page) given by its left and right columns.
struct CellReading {
    uint16_t code;
    uint16_t distance;
    int16_t left;
    int16_t right;
};

// Readings side by side, each cell 10 pixels wide with no gap.
inline std::vector<CellReading> cellsOf(std::u16string_view text, uint16_t distance = 20, int16_t width = 10)
{
    std::vector<CellReading> cells;
    int16_t left = 0;
    for (const char16_t unit : text) {
        cells.push_back({unit, distance, left, static_cast<int16_t>(left + width - 1)});
        left = static_cast<int16_t>(left + width);
    }
    return cells;
}

// An alphabetic recogniser: records what it is asked and writes its readings over the full height
// of the line image, in the form the language asks for.
class LineModuleDouble : public LineRecognizerModule {
public:
    struct Call {
        uint8_t classByte;
        uint16_t variant;
        int32_t imageWidth;
        int32_t imageHeight;
    };

    int init(uint16_t variant) override
    {
        inits.push_back(variant);
        return initResult;
    }
    void release() override { ++releases; }
    int recognizeLine(LineResultBlock& block, uint8_t classByte, uint16_t variant, BitmapPTR image) override
    {
        calls.push_back({classByte, variant, image.header->width, image.header->height});
        if (answer == 0)
            return 0;
        block.count = static_cast<int16_t>(readings.size());
        const int16_t bottom = static_cast<int16_t>(image.header->height - 1);
        for (size_t i = 0; i < readings.size(); ++i) {
            const CellReading& r = readings[i];
            if (sixField)
                block.sixField[i] = {r.code, r.distance, r.left, r.right, 0, bottom};
            else
                block.fiveField[i]
                    = {static_cast<uint16_t>((r.code & 0xFF) | (r.distance << 8)), r.left, r.right, 0, bottom};
        }
        return 1;
    }

    std::vector<uint16_t> inits;
    int releases = 0;
    int initResult = 1;
    int answer = 1;
    bool sixField = false;
    std::vector<CellReading> readings;
    std::vector<Call> calls;
};

// A CJK recogniser: replaces the line's characters by its readings, in page columns over the line's
// rows.
class CjkDouble : public CjkLineRecognizer {
public:
    int recognizeLine(PageNodePool& pool, PageNode* line, const CjkLineRequest& request, BitmapPTR) override
    {
        requests.push_back(request);
        if (answer == 0)
            return 0;
        while (line->firstChild != nullptr)
            FreePageCharNode(pool, line->firstChild);
        PageNode* previous = nullptr;
        for (const CellReading& r : readings) {
            PageNode* c = InsertPageCharNode(pool, line, previous, nullptr,
                PageTreeFixture::box(r.left, line->box.top, r.right, line->box.bottom), 0);
            if (c == nullptr)
                return 0;
            c->candCount = 1;
            c->candCodes[0] = r.code;
            c->candDist[0] = r.distance;
            previous = c;
        }
        return 1;
    }
    void release() override { ++releases; }

    int answer = 1;
    int releases = 0;
    std::vector<CellReading> readings;
    std::vector<CjkLineRequest> requests;
};

// The quarter turns of the layout stage, as it makes them.
class LayoutDouble : public LayoutServices {
public:
    void transformBox(PageBoxWithCode& b, int type, int first, int second) override
    {
        const PageBox o = b.box;
        if (type == 1)
            b.box = PageTreeFixture::box(o.bottom, first - 1 - o.left, o.top, first - 1 - o.right);
        else if (type == 2)
            b.box = PageTreeFixture::box(
                first - 1 - o.right, second - 1 - o.bottom, first - 1 - o.left, second - 1 - o.top);
        else
            b.box = PageTreeFixture::box(second - 1 - o.top, o.right, second - 1 - o.bottom, o.left);
    }
    int32_t getLineSkew(BitmapPTR, void*, int, int*, LineBoxRecord*, int, uint16_t) override { return -1; }
    void resegmentLines(BitmapPTR, OcrModeMask) override { }
    void eraseLargeComponentsInStrip(BitmapPTR, OcrModeMask, PageBox&) override { }
};

class DispatchFixture : public ::testing::Test {
protected:
    static constexpr int32_t kPageWidth = 400;
    static constexpr int32_t kPageHeight = 200;

    void SetUp() override
    {
        ocrEngineState().reset();
        folder = std::filesystem::temp_directory_path() / ("dispatch-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        for (uint16_t code = 0; code < kLanguageTableSize; ++code) {
            writeZeros(languageEntry(code).wordDictionary, 124);
            writeZeros(languageEntry(code).rootWordList, 124);
        }
        for (const char* name :
            {"phbig30.dat", "phgbk30.dat", "phjis30.dat", "phksc30.dat", "ksc_grammar.dat", "ksc_rootword.dat"})
            writeZeros(name, 8); // no slots, no words
        for (const char* name : {"tab_b5.dat", "tab_gb.dat", "tab_jp.dat", "tab_ks.dat"})
            writeZeros(name, 80000);
        ASSERT_EQ(OcrSetDataFolder(folder.c_str()), 1);
        OcrEngineState::Values& values = ocrEngineState().values;
        for (size_t i = 0; i < modules.size(); ++i)
            values.lineModules[i] = &modules[i];
        for (size_t i = 0; i < cjk.size(); ++i)
            values.cjkRecognizers[i] = &cjk[i];
        values.layout = &layout;
        ASSERT_EQ(AllocDib(page, kPageWidth, kPageHeight, 1, 300, 300), 1);
    }
    void TearDown() override
    {
        ReleaseBitmapPtrBlock(&page);
        ocrEngineState().reset();
        std::filesystem::remove_all(folder);
    }

    void writeZeros(const char* name, size_t size)
    {
        if (name == nullptr)
            return;
        const std::vector<char> bytes(size, 0);
        std::ofstream(folder / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
    }

    LineModuleDouble& module(EngineRecognizer recognizer) { return modules[static_cast<size_t>(recognizer)]; }
    CjkDouble& cjkOf(EngineRecognizer recognizer) { return cjk[static_cast<size_t>(recognizer)]; }

    static OcrRecogParams paramsOf(OcrModeMask mask)
    {
        OcrRecogParams params {};
        BuildRecognitionParams(mask, params);
        return params;
    }

    // A line of the page tree in a block of its own: n unread characters 10 pixels wide over rows
    // bottom to top.
    PageNode* pageLine(int n, int top = 60, int bottom = 41)
    {
        std::vector<uint16_t> codes(static_cast<size_t>(n), 0);
        PageNode* line = tree.addLine(tree.addBlock());
        for (int i = 0; i < n; ++i)
            tree.addChar(line, PageTreeFixture::box(10 * i, top, 10 * i + 9, bottom));
        line->box = PageTreeFixture::box(0, top, n > 0 ? 10 * n - 1 : 0, bottom);
        return line;
    }

    static std::u16string firstCodes(const PageNode* line)
    {
        std::u16string text;
        for (const PageNode* c = line->firstChild; c != nullptr; c = c->next)
            text += static_cast<char16_t>(c->candCodes[0]);
        return text;
    }

    static std::u16string codesOf(const std::vector<OcrCharResult>& results)
    {
        std::u16string text;
        for (const OcrCharResult& r : results) {
            if (r.isEnd())
                break;
            text += static_cast<char16_t>(r.codes[0]);
        }
        return text;
    }

    std::filesystem::path folder;
    std::array<LineModuleDouble, OcrEngineState::kRecognizerCount> modules;
    std::array<CjkDouble, OcrEngineState::kCjkRecognizerCount> cjk;
    LayoutDouble layout;
    PageTreeFixture tree {4096, 4096, 100};
    BitmapPTR page {};
    std::vector<OcrCharResult> results = std::vector<OcrCharResult>(512);
};
