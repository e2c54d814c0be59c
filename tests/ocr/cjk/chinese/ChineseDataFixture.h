/*
 * Writes small Chinese data files into a fresh temporary folder and points the engine at it for
 * the length of one test. chineseData builds the bytes for a set from the drawn cells, and
 * writeData stores them under the file name that the set's layout gives. SetUp leaves the folder
 * empty, so a test calls writeData for each set it needs before it reads with that set.
 */
#pragma once

// A data folder with made-up Chinese recognition data: a few classes of each set own prototypes
// made from drawn cells (tests/ocr/cjk/common/CjkDataFixture.h).

#include "ocr/cjk/chinese/ChineseClasses.h"
#include "ocr/core/CjkCellImage.h"
#include "ocr/core/OcrEngineState.h"
#include "tests/ocr/cjk/common/CjkDataFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace chinesefixture {

using namespace cjkfixture;

inline std::filesystem::path freshFolder(const std::string& name)
{
    // The process id keeps test processes that run side by side apart, and the counter keeps the
    // folders of one process apart.
    static std::atomic<int> counter {0};
    const std::filesystem::path folder = std::filesystem::temp_directory_path()
        / (name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // A process id can come round again, so a folder left by an earlier run may have this name; it
    // is removed to start empty.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

inline void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    // The stream is a temporary, so the file is flushed and closed when this statement ends and
    // can be read right after the call.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline const Cell& barCell()
{
    static const Cell cell = rectangleCell(24, 24, 0, 10, 23, 13);
    return cell;
}

inline const Cell& postCell()
{
    static const Cell cell = rectangleCell(24, 24, 10, 0, 13, 23);
    return cell;
}

inline const Cell& boxCell()
{
    static const Cell cell = cellOf({
        "##########",
        "#........#",
        "#........#",
        "#........#",
        "##########",
    });
    return cell;
}

// Classes: 一 (class 0) a bar; 的 (1,030, the most frequent) a box, listed under no centre; 七
// (class 3) a bar listed under no centre; "l", "I" and "1" posts; "-" and "~" bars.
inline std::vector<uint8_t> chineseData(uint16_t set)
{
    // The set must be one that has a layout, since the result is dereferenced at once.
    const ChineseClassLayout& layout = *ChineseLayoutOf(set);
    const auto codeOf = [set](uint32_t cls) { return ClassToChineseCode(cls, set); };
    const uint32_t letters = layout.lettersStart;
    const uint32_t marks = layout.punctuationStart();
    DataBuilder builder(layout.file);
    // Letters count from "a" with the capitals after the small ones: 11 is "l" and 26 + 8 = 34 is
    // "I".
    for (uint32_t cls : {0u, letters + 11, letters + 34, layout.digitsStart() + 1, marks + 12, marks + 1})
        builder.add(static_cast<uint16_t>(cls), codeOf(cls), cls == 0 || cls >= marks ? barCell() : postCell());
    builder.add(1030, codeOf(1030), boxCell(), false);
    builder.add(3, codeOf(3), barCell(), false);
    return builder.bytes();
}

class ChineseDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ocrEngineState().reset();
        folder = freshFolder("ocr-chinese");
        ASSERT_EQ(OcrSetDataFolder(folder.c_str()), 1);
    }
    void TearDown() override
    {
        // The engine state is reset while the folder still exists, and the folder goes only
        // afterwards.
        ocrEngineState().reset();
        std::filesystem::remove_all(folder);
    }

    void writeData(uint16_t set) { writeBytes(folder / ChineseLayoutOf(set)->file.fileName, chineseData(set)); }

    std::filesystem::path folder;
};

} // namespace chinesefixture
