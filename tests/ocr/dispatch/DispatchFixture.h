#pragma once

// An engine fixture for the tests of the line dispatch: every recogniser seam of the engine state
// is played by a double, the data folder holds empty but well-formed data files of every language,
// and a 1-bit page of 400 x 200 pixels stands for the picture.

#include "ocr/core/OcrEngineState.h"
#include "ocr/core/OcrRecogParams.h"
#include "ocr/dispatch/RecognitionParams.h"
#include "ocr/image/EngineBitmaps.h"
#include "tests/ocr/support/PageTreeFixture.h"
#include "tests/ocr/support/SeamDoubles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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
        recognizers.install(ocrEngineState());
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

    LineModuleDouble& module(EngineRecognizer recognizer) { return recognizers.module(recognizer); }
    CjkRecognizerDouble& cjkOf(EngineRecognizer recognizer) { return recognizers.cjkOf(recognizer); }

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
    RecognizerDoubles recognizers;
    PageTreeFixture tree {4096, 4096, 100};
    BitmapPTR page {};
    std::vector<OcrCharResult> results = std::vector<OcrCharResult>(512);
};
