#include "ocr/image/barcode/BarcodeMultiScan.h"
#include "ocr/image/barcode/BarcodeRows.h"
#include "tests/ocr/image/barcode/SymbolPictures.h"
#include "tests/ocr/image/barcode/ZintRuns.h"

#include <gtest/gtest.h>

namespace {

GreyCanvas besideEachOther(const GreyCanvas& left, const GreyCanvas& right)
{
    GreyCanvas out;
    out.width = left.width + right.width;
    out.height = std::max(left.height, right.height);
    out.pixels.assign(static_cast<size_t>(out.width) * out.height, 255);
    for (int32_t y = 0; y < out.height; ++y) {
        for (int32_t x = 0; x < out.width; ++x) {
            const GreyCanvas& part = x < left.width ? left : right;
            const int32_t partX = x < left.width ? x : x - left.width;
            if (y < part.height)
                out.at(x, y) = part.at(partX, y);
        }
    }
    return out;
}

GreyCanvas aboveEachOther(const GreyCanvas& top, const GreyCanvas& bottom, int32_t gap)
{
    GreyCanvas out;
    out.width = std::max(top.width, bottom.width);
    out.height = top.height + gap + bottom.height;
    out.pixels.assign(static_cast<size_t>(out.width) * out.height, 255);
    for (int32_t y = 0; y < top.height; ++y)
        std::copy_n(&top.pixels[static_cast<size_t>(y) * top.width], top.width, &out.at(0, y));
    for (int32_t y = 0; y < bottom.height; ++y)
        std::copy_n(
            &bottom.pixels[static_cast<size_t>(y) * bottom.width], bottom.width, &out.at(0, top.height + gap + y));
    return out;
}

SymbolDrawing wideQuietZones()
{
    SymbolDrawing drawing = drawingAt(3);
    drawing.quietModules = 16;
    return drawing;
}

std::string scanAll(const GreyCanvas& canvas, int32_t depth, int32_t& count)
{
    const OwnedPicture picture = pictureOfCanvas(canvas, depth);
    std::string text;
    count = ScanImageForBarcodes(picture.bitmap(), text, kBarcodeAllSymbologies);
    return text;
}

TEST(BarcodeMultiScan, ReadsCodesSideBySideAndOneAboveAnother)
{
    const GreyCanvas code128 = drawModules(zintRows("CODE128", "LEFT-128"), wideQuietZones());
    const GreyCanvas ean13 = drawModules(zintRows("EANX", "590123412345"), wideQuietZones());
    for (const int32_t depth : {1, 8, 24}) {
        int32_t count = 0;
        EXPECT_EQ(scanAll(besideEachOther(code128, ean13), depth, count), "LEFT-128\n5901234123457") << depth;
        EXPECT_EQ(count, 2);
        // Rows are read from the bottom of the picture up.
        EXPECT_EQ(scanAll(aboveEachOther(code128, ean13, 30), depth, count), "5901234123457\nLEFT-128") << depth;
        EXPECT_EQ(count, 2);
        EXPECT_EQ(scanAll(code128, depth, count), "LEFT-128") << depth;
        EXPECT_EQ(count, 1);
    }
}

TEST(BarcodeMultiScan, UpcEOfNumberSystemOneStandsWhenNoLongerSymbolReadsItsRuns)
{
    // 8 digits of number system 1 could be a piece of a longer symbol, but nothing longer is here.
    const GreyCanvas upcE = drawModules(zintRows("UPCE", "1234567"), wideQuietZones());
    for (const int32_t depth : {1, 8, 24}) {
        int32_t count = 0;
        EXPECT_EQ(scanAll(upcE, depth, count), "12345670") << depth;
        EXPECT_EQ(count, 1);
    }
    // An EAN-13 symbol still reads as itself, not as a UPC-E piece of it.
    int32_t count = 0;
    EXPECT_EQ(scanAll(drawModules(zintRows("EANX", "400638133393"), wideQuietZones()), 8, count), "4006381333931");
    EXPECT_EQ(count, 1);
}

TEST(BarcodeMultiScan, UpcEReadFromAPieceOfAnEan13IsDroppedWhereItsBarsGoOnBeside)
{
    // An EAN-13's start guard, left half and centre guard with the right half's first bar are a
    // UPC-E of number system 1 whose check digit holds: a row that leaves a turned EAN-13's bars
    // after its centre reads one, with light after it and perhaps print farther on. In the rows
    // beside, the right half goes on past the piece's end.
    const std::string ean13 = zintRows("EANX", "400638133393").at(0);
    ASSERT_EQ(ean13.size(), 95u);
    const std::string mark = std::string(16, '0') + "11";
    const std::string piece = ean13.substr(0, 51) + std::string(44, '0') + mark;
    const std::string rightHalf = std::string(51, '0') + ean13.substr(51) + std::string(mark.size(), '0');
    const std::string light(piece.size(), '0');
    SymbolDrawing drawing = wideQuietZones();
    drawing.rowHeights = {6, 1, 6};
    int32_t count = 0;
    EXPECT_EQ(scanAll(drawModules({light, piece, light}, drawing), 8, count), "10063814") << "nothing beside it";
    EXPECT_EQ(count, 1);
    EXPECT_EQ(scanAll(drawModules({rightHalf, piece, rightHalf}, drawing), 8, count), "");
    EXPECT_EQ(count, 0);
}

TEST(BarcodeMultiScan, PostnetIsAddedAfterTheRows)
{
    const GreyCanvas code39 = drawModules(zintRows("CODE39", "ABCDE"), wideQuietZones());
    const GreyCanvas postnet = drawModules(zintRows("POSTNET", "12345"), postnetDrawing(3));
    int32_t count = 0;
    EXPECT_EQ(scanAll(aboveEachOther(postnet, code39, 30), 1, count), "ABCDE\n12345");
    EXPECT_EQ(count, 2);
}

TEST(BarcodeMultiScan, NothingReadGivesAnEmptyText)
{
    GreyCanvas blank;
    blank.width = 100;
    blank.height = 10;
    blank.pixels.assign(1000, 255);
    int32_t count = -1;
    EXPECT_EQ(scanAll(blank, 8, count), "");
    EXPECT_EQ(count, 0);
}

TEST(BarcodeMultiScan, RowsAreCutAtWideRuns)
{
    // 4-pixel runs with 300-pixel ones at the given places.
    const auto row = [](int32_t count, std::initializer_list<int32_t> wide) {
        std::vector<int32_t> runs(static_cast<size_t>(count), 4);
        for (const int32_t at : wide)
            runs[static_cast<size_t>(at)] = 300;
        return runs;
    };
    const auto next = [](const std::vector<int32_t>& runs, int32_t position) {
        const std::optional<RunStretch> stretch
            = NextRunSegment(runs.data(), static_cast<int32_t>(runs.size()), position);
        return stretch ? std::to_string(stretch->start) + "-" + std::to_string(stretch->end) : "done";
    };
    // Two symbols with a quiet zone between them: the runs before it, then those after it.
    const std::vector<int32_t> two = row(121, {59});
    EXPECT_EQ(next(two, 0), "0-59");
    EXPECT_EQ(next(two, 59), "60-121");
    EXPECT_EQ(next(two, 121), "done");
    // Wide bars near the start and further on: a stretch begins after the space that follows one.
    const std::vector<int32_t> framed = row(181, {4, 90});
    EXPECT_EQ(next(framed, 0), "6-90");
    EXPECT_EQ(next(framed, 90), "92-181");
    EXPECT_EQ(next(framed, 150), "done"); // fewer than 41 runs left
    // A short row is read whole once; narrow runs cannot show quiet zones.
    EXPECT_EQ(next(row(30, {10}), 0), "0-30");
    EXPECT_EQ(next(row(30, {10}), 11), "done");
    std::vector<int32_t> narrow(100, 2);
    narrow[50] = 30;
    EXPECT_EQ(next(narrow, 0), "0-100");
    EXPECT_EQ(next(narrow, 50), "done");
}

TEST(BarcodeMultiScan, ACodeWithoutACheckCharacterCountsOnceTwoRowsReadIt)
{
    // One pixel row of bars: a misread row of Matrix 2 of 5 would look the same, so it is not
    // listed; Code 128's check character vouches for its single row.
    SymbolDrawing oneRow = wideQuietZones();
    oneRow.rowHeight = 1;
    SymbolDrawing twoRows = oneRow;
    twoRows.rowHeight = 2;
    const std::vector<std::string> matrix = zintRows("C25STANDARD", "20240517");
    int32_t count = 0;
    EXPECT_EQ(scanAll(drawModules(matrix, oneRow), 8, count), "");
    EXPECT_EQ(count, 0);
    EXPECT_EQ(scanAll(drawModules(matrix, twoRows), 8, count), "20240517");
    EXPECT_EQ(count, 1);
    EXPECT_EQ(scanAll(drawModules(zintRows("CODE128", "LEFT-128"), oneRow), 8, count), "LEFT-128");
    EXPECT_EQ(count, 1);
}

TEST(BarcodeMultiScan, TheSweepsBelowTheThresholdReadGreyAndColourPicturesOnly)
{
    // A 1-bit picture has no lower threshold and no greys: nothing is left to sweep.
    const GreyCanvas drawing = drawModules(zintRows("CODE128", "LEFT-128"), wideQuietZones());
    for (const int32_t depth : {1, 8, 24}) {
        const OwnedPicture picture = pictureOfCanvas(drawing, depth);
        BarcodePicture grey;
        BarcodePicture prepared;
        ASSERT_TRUE(PrepareBarcodeGreyAndTwoLevels(picture.bitmap(), grey, prepared));
        const std::vector<BarcodeTextSlot> codes
            = ListBarcodesBelowThreshold(picture.bitmap(), grey, prepared, kBarcodeAllSymbologies, SweepRows::Sparse);
        EXPECT_EQ(codes.empty() ? std::string("(none)") : textOf(codes.front()), depth == 1 ? "(none)" : "LEFT-128")
            << depth << " bits";
    }
}

} // namespace
