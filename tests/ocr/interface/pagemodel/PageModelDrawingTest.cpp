#include "ocr/interface/pagemodel/ContextModel.h"
#include "ocr/interface/pagemodel/DrawWordModel.h"
#include "tests/support/SkipUnlessInstalled.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QPainter>

#include <chrono>
#include <future>

namespace {

// A white page of 200 x 100 with one block of one line of one word "W" (10 wide, 20 high).
class PageModelDrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_INSTALLED(!QFontDatabase::families().isEmpty(), "a font (fonts-dejavu-core)");
        page.fill(Qt::white);
        LineModel line;
        line.frame = QRectF(40, 30, 100, 40);
        line.wordModels = {WordModel {kWordFrame, QStringLiteral("W")}};
        BlockModel block;
        block.frame = QRectF(20, 20, 160, 60);
        block.lineModels = {line};
        model.imageSize = QSizeF(200, 100);
        model.blockModels = {block};
    }

    // The smallest rectangle around the pixels in which two drawings differ; empty when none do.
    static QRect changed(const QImage& a, const QImage& b)
    {
        QRect box;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y))
                    box |= QRect(x, y, 1, 1);
        return box;
    }

    static constexpr QRectF kWordFrame {50, 40, 10, 20};
    QImage page {200, 100, QImage::Format_RGB32};
    ContextModel model;
};

TEST_F(PageModelDrawingTest, TextsAreDrawnWhateverTheMask)
{
    const QImage drawn = model.drawContextImage(page, 0);
    ASSERT_EQ(drawn.size(), page.size());
    const QRect ink = changed(page.convertToFormat(QImage::Format_RGB32), drawn);
    ASSERT_FALSE(ink.isEmpty()) << "the word's text is drawn";
    // The text box is the frame raised by floor(20 / 6.666699) + 1 = 3, grown to the font's height.
    EXPECT_TRUE(QRect(30, 0, 50, 70).contains(ink))
        << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
}

TEST_F(PageModelDrawingTest, TheMaskAddsEachKindOfFrame)
{
    // Without its text, which would cover the word's strokes, the word's box stays visible.
    ContextModel bare = model;
    bare.blockModels[0].lineModels[0].wordModels[0].word.clear();
    EXPECT_EQ(bare.drawContextImage(page, 0), page) << "nothing but text is drawn without a mask";
    const struct {
        uint32_t mask;
        QRect frame; // where the stroke lies
        QColor colour;
    } cases[] = {
        {ContextModel::DrawBlockFrames, QRect(20, 20, 160, 60), Qt::red},
        {ContextModel::DrawLineFrames, QRect(40, 30, 100, 40), Qt::green},
        {ContextModel::DrawWordFrames, QRect(50, 40, 10, 20), Qt::yellow},
        {ContextModel::DrawTextBoxes, QRect(50, 37, 10, 20), QColor(255, 128, 0)}, // the word frame raised by 3
    };
    for (const auto& c : cases) {
        const QImage framed = bare.drawContextImage(page, c.mask);
        const QRect stroke = changed(page, framed);
        EXPECT_LE(std::abs(stroke.left() - c.frame.left()), 1) << c.mask;
        EXPECT_LE(std::abs(stroke.top() - c.frame.top()), 1) << c.mask;
        EXPECT_LE(std::abs(stroke.right() - (c.frame.left() + c.frame.width())), 1) << c.mask;
        EXPECT_LE(std::abs(stroke.bottom() - (c.frame.top() + c.frame.height())), 1) << c.mask;
        // The stroke's colour, where it crosses the middle of the frame's left edge (a thin stroke
        // there is blended half with the white page).
        const QColor left = framed.pixelColor(c.frame.left(), c.frame.top() + c.frame.height() / 2);
        EXPECT_EQ(left.red() >= 192, c.colour.red() >= 192) << c.mask;
        EXPECT_EQ(left.green() >= 160, c.colour.green() >= 64) << c.mask;
        EXPECT_LT(left.blue(), 160) << c.mask;
    }
    const QRect all = changed(page, bare.drawContextImage(page, 0x1F));
    EXPECT_LE(all.left(), 20);
    EXPECT_GE(all.right(), 180);
}

TEST_F(PageModelDrawingTest, DrawingScalesIntoTheRectangleInPlace)
{
    QImage canvas(400, 400, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    const QImage blank = canvas;
    // Twice the size, 100 pixels down.
    model.drawContext(&canvas, QRectF(0, 100, 400, 200), ContextModel::DrawBlockFrames);
    const QRect stroke = changed(blank, canvas);
    EXPECT_LE(std::abs(stroke.left() - 40), 1);
    EXPECT_LE(std::abs(stroke.top() - 140), 1);
    EXPECT_LE(std::abs(stroke.right() - 360), 1);
    EXPECT_LE(std::abs(stroke.bottom() - 260), 1);
}

TEST_F(PageModelDrawingTest, NothingIsDrawnWithoutAScaleOrAnImage)
{
    ContextModel sizeless = model;
    sizeless.imageSize = QSizeF(0, 100);
    const QImage copy = sizeless.drawContextImage(page, 0x1F);
    EXPECT_TRUE(changed(page, copy).isEmpty()) << "a model of no width has no scale into the image";
    EXPECT_TRUE(model.drawContextImage(QImage(), 0x1F).isNull());
    model.drawContext(nullptr, QRectF(0, 0, 10, 10), 0x1F);

    QImage canvas = page;
    QPainter painter(&canvas);
    EXPECT_FALSE(DrawWordModel(nullptr, QFont(), QRectF(0, 0, 10, 10), QStringLiteral("W")).draw());
    EXPECT_FALSE(DrawWordModel(&painter, QFont(), QRectF(0, 0, 0, 10), QStringLiteral("W")).draw());
    EXPECT_FALSE(DrawWordModel(&painter, QFont(), QRectF(0, 0, 10, 10), QString()).draw());
    EXPECT_TRUE(DrawWordModel(&painter, QFont(), QRectF(0, 0, 50, 50), QStringLiteral("W")).draw());
}

TEST_F(PageModelDrawingTest, AnotherThreadDrawsWhileTheMainThreadWaits)
{
    const QImage onMain = model.drawContextImage(page, 0x1F);
    // The main thread blocks on the result: drawing that needed it would never finish.
    std::future<QImage> drawing = std::async(std::launch::async, [&] { return model.drawContextImage(page, 0x1F); });
    ASSERT_EQ(drawing.wait_for(std::chrono::minutes(2)), std::future_status::ready);
    EXPECT_EQ(drawing.get(), onMain);
}

} // namespace
