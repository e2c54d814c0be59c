/*
 * Writes a small recognition file with DataBuilder, reads it back and compares the tables, then
 * damages the bytes one way at a time and expects the reader to refuse each result. The offsets
 * used for the damage follow from the same kLayout that the reader is given, so a change of the
 * layout has to be carried into them.
 */
#include "ocr/cjk/common/CjkRecognitionData.h"

#include "tests/ocr/cjk/common/CjkDataFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace cjkfixture;

// A small layout: 20 classes, 8 prototypes, 40 class-list entries.
constexpr CjkDataLayout kLayout {
    .fileName = "small", .classCount = 20, .prototypeCount = 8, .matrixOffset = 34564 + 80};

std::vector<uint8_t> smallFile()
{
    return DataBuilder(kLayout)
        .add(3, 0x40A4, rectangleCell(8, 8, 0, 3, 7, 4))
        .add(3, 0x40A4, rectangleCell(8, 8, 0, 2, 7, 5))
        .add(7, 'a', rectangleCell(8, 8, 3, 0, 4, 7))
        .bytes();
}

// Stores the low byte first, as the file does.
void putU16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value)
{
    bytes[offset] = static_cast<uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

TEST(CjkRecognitionData, ReadsWhatTheWriterWrote)
{
    const std::vector<uint8_t> bytes = smallFile();
    ASSERT_EQ(bytes.size(), CjkDataFileSize(kLayout));
    const std::optional<CjkRecognitionData> data
        = ReadCjkRecognitionData(ByteReader(bytes.data(), bytes.size()), kLayout);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->classCount(), 20u);
    EXPECT_EQ(data->prototypeCount(), 8u);
    // A class owns the prototypes from its own start up to the next class's start. Class 3 has 0
    // to 2, classes 4 to 6 are empty at 2, and class 7 adds one, so the closing entry is 3
    // although the file has room for 8.
    EXPECT_EQ(data->classStarts[3], 0);
    EXPECT_EQ(data->classStarts[4], 2);
    EXPECT_EQ(data->classStarts[7], 2);
    EXPECT_EQ(data->classStarts[20], 3);
    EXPECT_EQ(data->prototypeCodes[2], 'a');
    ASSERT_EQ(data->classesOfCentre(0).size(), 2u);
    EXPECT_EQ(data->classesOfCentre(0)[1], 7);
    EXPECT_TRUE(data->classesOfCentre(1).empty());
    EXPECT_EQ(data->values[200], 200);
    // Prototype 2 is class 7's post, so the stored bytes must equal a fresh projection of the same
    // cell.
    const CjkProjected post = projectedOf(rectangleCell(8, 8, 3, 0, 4, 7));
    EXPECT_EQ(std::vector<uint8_t>(data->prototype(2), data->prototype(2) + kCjkProjected),
        std::vector<uint8_t>(post.begin(), post.end()));
}

// Each damage makes the file untrustworthy: the reader answers none instead of handing out areas
// that point past the file.
TEST(CjkRecognitionData, RefusesDamagedFiles)
{
    // Comes to 34644 + 81920 + 8 * 66 = 117092. The damages to class starts below step two bytes
    // per entry from here, those to centre entries four bytes from 33536.
    const uint64_t classStarts = kLayout.matrixOffset + 81920 + kLayout.prototypeCount * 66ull;
    // Each wrong value lies just past what is allowed: 41 for 40 list entries, class 20 where 19
    // is the last, 9 for 8 prototypes. The two that fall back put 1 or 0 after an entry of at
    // least 2.
    const std::vector<std::pair<const char*, std::function<void(std::vector<uint8_t>&)>>> damages {
        {"one byte short", [](std::vector<uint8_t>& b) { b.pop_back(); }},
        {"one byte long", [](std::vector<uint8_t>& b) { b.push_back(0); }},
        {"centre entries fall back", [](std::vector<uint8_t>& b) { putU16(b, 33536 + 4 * 5, 1); }},
        {"centre entries pass the class list", [](std::vector<uint8_t>& b) { putU16(b, 33536 + 4 * 256, 41); }},
        {"a class number of K", [](std::vector<uint8_t>& b) { putU16(b, 34564, 20); }},
        {"class starts fall back", [&](std::vector<uint8_t>& b) { putU16(b, classStarts + 2 * 5, 0); }},
        {"class starts pass P", [&](std::vector<uint8_t>& b) { putU16(b, classStarts + 2 * 20, 9); }},
    };
    for (const auto& [name, damage] : damages) {
        // Fresh bytes for every round keep a refusal tied to one damage.
        std::vector<uint8_t> bytes = smallFile();
        damage(bytes);
        EXPECT_FALSE(ReadCjkRecognitionData(ByteReader(bytes.data(), bytes.size()), kLayout)) << name;
    }
}

// Default data has empty tables, which cannot fill a layout of 20 classes; the writer answers with
// no bytes at all.
TEST(CjkRecognitionData, WriterRefusesValuesThatDoNotFitTheLayout)
{
    CjkRecognitionData data;
    EXPECT_TRUE(WriteCjkRecognitionData(data, kLayout).empty());
}

} // namespace
