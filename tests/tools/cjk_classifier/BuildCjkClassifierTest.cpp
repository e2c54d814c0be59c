// The CJK classifier builder on a few classes: two runs, on one thread and on three, write the same
// bytes, and the file has the set's full layout and passes the engine's reader.

#include "ocr/cjk/chinese/ChineseClasses.h"
#include "ocr/cjk/common/CjkRecognitionData.h"
#include "ocr/cjk/japanese/JapaneseClasses.h"
#include "ocr/cjk/korean/KoreanClasses.h"
#include "ocr/core/CjkCellImage.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The record's file built from the classes first..last alone.
std::vector<uint8_t> buildClasses(
    const std::filesystem::path& folder, int threads, const char* file, uint32_t first, uint32_t last)
{
    // Must come before the command, because the shell opens the log inside this folder.
    std::filesystem::create_directories(folder);
    // The variable set in front applies to this one command, and the quotes keep paths with spaces
    // whole. The builder's output and errors both go to the log.
    const std::string command = "LORIMEL_JOBS=" + std::to_string(threads)
        + " '" LORIMEL_CJK_CLASSIFIER_BUILDER "' '" LORIMEL_RESOURCES_DIR "' '" + folder.string() + "' " + file + " "
        + std::to_string(first) + " " + std::to_string(last) + " > '" + (folder / "log").string() + "' 2>&1";
    // A failed run gives an empty vector, which the callers notice by its size.
    if (std::system(command.c_str()) != 0)
        return {};
    std::ifstream in(folder / file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The last class is inclusive, hence one less than the start of the punctuation.
std::vector<uint8_t> buildDigits(const std::filesystem::path& folder, int threads)
{
    const ChineseClassLayout& layout = *ChineseLayoutOf(CjkCellClasses::Simplified);
    return buildClasses(folder, threads, "cocr_sim", layout.digitsStart(), layout.punctuationStart() - 1);
}

TEST(BuildCjkClassifier, RerunsOnAClassSubsetWriteTheSameBytesThatPassTheReader)
{
    // The process id keeps test processes running at the same time out of each other's folders.
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("lorimel-cjk-builder-" + std::to_string(::getpid()));
    const std::vector<uint8_t> one = buildDigits(folder / "one", 1);
    const std::vector<uint8_t> three = buildDigits(folder / "three", 3);
    const CjkDataLayout& layout = ChineseLayoutOf(CjkCellClasses::Simplified)->file;
    // The size is asserted first because two failed runs would both be empty and compare equal. It
    // is the full size although only the digits were built.
    ASSERT_EQ(one.size(), CjkDataFileSize(layout));
    // Compared as a bool, so a mismatch does not print the contents of both files.
    EXPECT_TRUE(one == three);
    const std::optional<CjkRecognitionData> data = ReadCjkRecognitionData(ByteReader(one.data(), one.size()), layout);
    ASSERT_TRUE(data);
    // Only the digits own prototypes, each its own code; the last digit's last fills the file.
    const ChineseClassLayout& chinese = *ChineseLayoutOf(CjkCellClasses::Simplified);
    // Class cls owns the prototypes from classStarts[cls] up to, but not including,
    // classStarts[cls + 1]. With starts 0, 0, 4 class 0 owns none and class 1 owns 0 to 3.
    for (uint32_t cls = 0; cls < layout.classCount; ++cls) {
        const bool digit = cls >= chinese.digitsStart() && cls < chinese.punctuationStart();
        const uint32_t owned = data->classStarts[cls + 1] - data->classStarts[cls];
        EXPECT_EQ(owned > 0, digit) << cls;
        for (uint32_t p = data->classStarts[cls]; p < data->classStarts[cls + 1]; ++p)
            ASSERT_EQ(data->prototypeCodes[p], ClassToChineseCode(cls, CjkCellClasses::Simplified)) << cls;
    }
    // Reached only when no ASSERT has failed; after a failed one the folder stays, with the
    // builder's logs in it.
    std::filesystem::remove_all(folder);
}

// Builds ten classes, yet checks the tail for syllables outside them: the layouts do not depend on
// which classes were trained.
TEST(BuildCjkClassifier, TheKoreanRecordWritesItsJamoLayoutsBehindTheTables)
{
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("lorimel-korean-builder-" + std::to_string(::getpid()));
    const uint32_t first = KoreanClasses::Digits;
    const std::vector<uint8_t> one = buildClasses(folder / "one", 1, "kocr", first, first + 9);
    const std::vector<uint8_t> three = buildClasses(folder / "three", 3, "kocr", first, first + 9);
    ASSERT_EQ(one.size(), 2161708U);
    EXPECT_TRUE(one == three);
    const std::optional<CjkRecognitionData> data
        = ReadCjkRecognitionData(ByteReader(one.data(), one.size()), kKoreanDataLayout);
    ASSERT_TRUE(data);
    // No class before the digits was built, so the first prototype in the file must belong to the
    // first digit.
    EXPECT_EQ(data->prototypeCodes.front(), '0');
    // 가: two components, the vertical vowel ㅏ after ㄱ; 힝 (the last syllable): ㅎ ㅣ ㅇ.
    const std::vector<uint8_t> ga(data->tail.begin(), data->tail.begin() + 6);
    EXPECT_EQ(ga, (std::vector<uint8_t> {21, 40, 1, 0, 0, 0}));
    // Six bytes are read from each end of the tail, so a shifted or shortened table would show at
    // one of them.
    const std::vector<uint8_t> hing(data->tail.end() - 6, data->tail.end());
    EXPECT_EQ(hing, (std::vector<uint8_t> {33, 53, 2, 47, 0, 0}));
}

// Unlike the Chinese test, this one does not demand that classes outside the range stay empty,
// only that each prototype carries its own class's code.
TEST(BuildCjkClassifier, TheJapaneseRecordRebuildsTheSameBytes)
{
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("lorimel-jocr-builder-" + std::to_string(::getpid()));
    const uint32_t first = JapaneseClass::Digits;
    const uint32_t last = JapaneseClass::Symbols - 1;
    const std::vector<uint8_t> one = buildClasses(folder / "one", 1, "jocr", first, last);
    const std::vector<uint8_t> three = buildClasses(folder / "three", 3, "jocr", first, last);
    const CjkDataLayout& layout = JapaneseDataLayout();
    ASSERT_EQ(one.size(), 891468u);
    EXPECT_TRUE(one == three);
    const std::optional<CjkRecognitionData> data = ReadCjkRecognitionData(ByteReader(one.data(), one.size()), layout);
    ASSERT_TRUE(data);
    // A class without prototypes skips the inner loop, so these loops alone would also pass on a
    // file with no prototypes.
    for (uint32_t cls = 0; cls < layout.classCount; ++cls)
        for (uint32_t p = data->classStarts[cls]; p < data->classStarts[cls + 1]; ++p)
            ASSERT_EQ(data->prototypeCodes[p], JapaneseClassCode(cls)) << cls;
    // Closes that gap: the starts must advance across first..last, which means the built range
    // owns at least one prototype.
    EXPECT_GT(data->classStarts[last + 1], data->classStarts[first]);
    std::filesystem::remove_all(folder);
}

} // namespace
