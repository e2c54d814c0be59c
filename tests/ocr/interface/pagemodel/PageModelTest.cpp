/*
 * Checks the page model, in which a ContextModel holds blocks, blocks hold lines and lines hold
 * words, and CXPhraseInfo, a phrase with its rectangle. Small builders make a page with known
 * coordinates, and the tests take it through text joining, scaling, hit testing, nearest-item
 * search, clipping, archiving and description. Each call of the page builder returns a new model,
 * so a test may change its own freely. Searches return pointers into the model's lists, so a model
 * has to stay alive and unmodified while such a result is compared.
 */
#include "ocr/interface/pagemodel/CXPhraseInfo.h"
#include "ocr/interface/pagemodel/ContextModel.h"

#include <gtest/gtest.h>

namespace {

WordModel word(const char* text, const QRectF& frame)
{
    return WordModel {frame, QString::fromUtf8(text)};
}

// The frame is taken as given and not computed from the words, which lets a test build a line
// whose words stick out of it.
LineModel line(qint64 index, const QRectF& frame, QList<WordModel> words, bool vertical = false)
{
    LineModel model;
    model.index = index;
    model.frame = frame;
    model.vertical = vertical;
    model.wordModels = std::move(words);
    return model;
}

// A block gets no direction of its own here; the tests expect it to follow from its lines.
BlockModel block(qint64 index, const QRectF& frame, QList<LineModel> lines)
{
    BlockModel model;
    model.index = index;
    model.frame = frame;
    model.lineModels = std::move(lines);
    return model;
}

// A page of 1000 x 500: a block of two lines "AB" and "XY" at (100, 100), and a second block of one
// vertical line "Z" at (600, 100).
ContextModel page()
{
    ContextModel model;
    model.imageSize = QSizeF(1000, 500);
    // Many expected values below rest on these numbers. The first block covers x 100 to 300 and y
    // 100 to 200, its lines y 100 to 140 and 150 to 190, and its words x 100 to 140 and 150 to
    // 190, so there are gaps of 10 between lines and between words.
    model.blockModels = {
        block(0, QRectF(100, 100, 200, 100),
            {line(0, QRectF(100, 100, 200, 40),
                 {word("A", QRectF(100, 100, 40, 40)), word("B", QRectF(150, 100, 40, 40))}),
                line(1, QRectF(100, 150, 200, 40),
                    {word("X", QRectF(100, 150, 40, 40)), word("Y", QRectF(150, 150, 40, 40))})}),
        block(1, QRectF(600, 100, 50, 200),
            {line(0, QRectF(600, 100, 50, 200), {word("Z", QRectF(600, 100, 50, 50))}, true)}),
    };
    return model;
}

TEST(PageModelTest, NewModelsStartEmpty)
{
    // A new model has index -1, unlike one decoded from an archive without the key, which has 0.
    EXPECT_EQ(BlockModel().index, -1);
    EXPECT_EQ(LineModel().index, -1);
    EXPECT_TRUE(LineModel().frame.isNull());
    EXPECT_TRUE(LineModel().wordModels.isEmpty());
    EXPECT_TRUE(ContextModel().imageSize.isNull());
    EXPECT_TRUE(ContextModel().contextString().isEmpty());
    EXPECT_FALSE(ContextModel().isVertical());
    // The word is null and not merely empty, a difference that the archive test also relies on.
    EXPECT_TRUE(WordModel().word.isNull());
}

TEST(PageModelTest, TextJoinsWordsAndEndsEachLine)
{
    const ContextModel model = page();
    EXPECT_EQ(model.blockModels[0].lineModels[0].lineString(), QStringLiteral("AB"));
    // Every line ends in a newline, the last one included, and nothing extra marks the step from
    // one block to the next.
    EXPECT_EQ(model.contextString(), QStringLiteral("AB\nXY\nZ\n"));
    EXPECT_FALSE(model.isVertical()) << "the first block's first line is horizontal";
    EXPECT_TRUE(model.blockModels[1].isVertical());
}

TEST(PageModelTest, PointsAndRectanglesScaleBetweenImageAndView)
{
    const ContextModel model = page();
    // Half the image's size on both axes, so image coordinates are multiplied by 0.5 on the way to
    // the view and by 2 on the way back: (200, 100) becomes (100, 50).
    const QRectF view(100, 100, 500, 250);
    EXPECT_EQ(model.convertPoint(QPointF(200, 100), view), QPointF(100, 50)) << "the view's origin is not added";
    EXPECT_EQ(model.convertPointFromRect(QPointF(100, 50), view), QPointF(200, 100));
    // Size scales along with position, 20 x 10 becoming 10 x 5.
    EXPECT_EQ(model.convertRect(QRectF(200, 100, 20, 10), view), QRectF(100, 50, 10, 5));
    EXPECT_EQ(model.convertRectFromRect(QRectF(100, 50, 10, 5), view), QRectF(200, 100, 20, 10));

    EXPECT_FALSE(ContextModel().convertPoint(QPointF(1, 1), view)) << "a model of no size has no scale";
    // The way back divides by the view's size, so a zero width gives no result; the next line
    // shows that a zero height alone is enough too.
    EXPECT_FALSE(model.convertPointFromRect(QPointF(1, 1), QRectF(0, 0, 0, 250)));
    EXPECT_FALSE(model.convertRectFromRect(QRectF(1, 1, 1, 1), QRectF(5, 5, 500, 0)));
    // A hit test through a view without a size finds nothing, as the point cannot be brought into
    // the image.
    EXPECT_EQ(model.hitBlockModelWithPoint(QPointF(1, 1), QRectF(0, 0, 0, 0)), nullptr);
}

TEST(PageModelTest, HitTestsHoldLeftAndTopEdgesOnly)
{
    // Const, so that indexing the lists does not detach them and the addresses taken below stay
    // those of the model's own items.
    const ContextModel model = page();
    const BlockModel& first = model.blockModels[0];
    const LineModel& ab = first.lineModels[0];
    const WordModel& a = ab.wordModels[0];
    // A frame holds left <= x < right and top <= y < bottom. Word "A" covers x 100 to 140, so x =
    // 140 falls into the gap before "B" at 150 and hits the line but no word. Likewise y = 140
    // lies between the two lines and hits only the block.
    const struct {
        const char* label;
        QPointF point;
        const BlockModel* block;
        const LineModel* line;
        const WordModel* word;
    } cases[] = {
        {"top-left corner of block, line and word", {100, 100}, &first, &ab, &a},
        {"just inside the word's bottom-right corner", {139.9, 139.9}, &first, &ab, &a},
        {"the word's right edge", {140, 120}, &first, &ab, nullptr},
        {"the line's bottom edge", {120, 140}, &first, nullptr, nullptr},
        {"the block's right edge", {300, 120}, nullptr, nullptr, nullptr},
        {"the block's bottom edge", {120, 200}, nullptr, nullptr, nullptr},
        {"just inside the block's bottom-right corner", {299.9, 199.9}, &first, nullptr, nullptr},
        {"second line's last word", {189.9, 189.9}, &first, &first.lineModels[1], &first.lineModels[1].wordModels[1]},
        {"outside every block", {50, 50}, nullptr, nullptr, nullptr},
    };
    // The results are compared as addresses, so an equal copy of the right item would not pass.
    for (const auto& c : cases) {
        EXPECT_EQ(model.hitBlockModelWithPoint(c.point), c.block) << c.label;
        EXPECT_EQ(model.hitLineModelWithPoint(c.point), c.line) << c.label;
        EXPECT_EQ(model.hitWordModelWithPoint(c.point), c.word) << c.label;
    }
    // A view of half the image's size: its point (50, 50) is the image's (100, 100).
    EXPECT_EQ(model.hitWordModelWithPoint(QPointF(50, 50), QRectF(7, 7, 500, 250)), &a);
    EXPECT_EQ(model.hitLineModelWithPoint(QPointF(50, 50), QRectF(7, 7, 500, 250)), &ab);
    EXPECT_EQ(model.hitBlockModelWithPoint(QPointF(50, 50), QRectF(7, 7, 500, 250)), &first);

    ContextModel empty = model;
    // The change detaches the copy's list, so the original model keeps its frame.
    empty.blockModels[0].frame = QRectF(100, 100, 0, 100);
    EXPECT_EQ(empty.hitBlockModelWithPoint(QPointF(100, 120)), nullptr) << "an empty frame holds no point";
}

TEST(PageModelTest, NearestLinesAndWordsGoToTheLaterOnATie)
{
    // The lines need no words here, since only their frames are measured.
    BlockModel lines = block(0, QRectF(0, 0, 100, 100),
        {line(0, QRectF(0, 0, 100, 20), {}), line(1, QRectF(0, 40, 100, 20), {}), line(2, QRectF(0, 80, 100, 20), {})});
    // Centres at 10, 50 and 90: the point at 30 lies 20 from the first two.
    EXPECT_EQ(lines.findLineModelWithPoint(QPointF(0, 30)), &lines.lineModels[1]);
    // The distances to the centres are 75, 35 and 5, so the last line wins.
    EXPECT_EQ(lines.findLineModelWithPoint(QPointF(0, 85)), &lines.lineModels[2]);
    EXPECT_EQ(BlockModel().findLineModelWithPoint(QPointF()), nullptr);

    const LineModel words = line(0, QRectF(0, 0, 300, 20),
        {word("a", QRectF(0, 0, 100, 20)), word("b", QRectF(110, 0, 30, 20)), word("c", QRectF(150, 0, 100, 20))});
    // The point lies in the gap between "a", which ends at 100, and "b", which starts at 110, so
    // the choice rests on distance alone.
    const QPointF at(105, 10);
    // The left edges 0, 110 and 150 lie 105, 5 and 45 away.
    EXPECT_EQ(words.findWordModelWithPoint(at, LineModel::FindByLeadingEdge), &words.wordModels[1]) << "left edges";
    // The right edges 100, 140 and 250 lie 5, 35 and 145 away, so the same point now goes to the
    // first word.
    EXPECT_EQ(words.findWordModelWithPoint(at, LineModel::FindByTrailingEdge), &words.wordModels[0]) << "right edges";
    // Without a mode the centres count; they lie 55, 20 and 95 away.
    EXPECT_EQ(words.findWordModelWithPoint(at), &words.wordModels[1]) << "centres 50, 125, 200";
    // Const, so that taking the expected word's address does not detach the copy's list from the
    // original's while the call's result points into it.
    const LineModel column = [&words] {
        LineModel copy = words;
        copy.vertical = true;
        return copy;
    }();
    // All three words start at y = 0, so each distance is 0 and the last word wins the tie.
    EXPECT_EQ(column.findWordModelWithPoint(QPointF(0, 0), LineModel::FindByLeadingEdge), &column.wordModels[2])
        << "a vertical line measures along y, where all three tie";
    EXPECT_EQ(LineModel().findWordModelWithPoint(at), nullptr);
}

TEST(PageModelTest, ClippingKeepsWhatLiesInsideRelativeToTheCut)
{
    ContextModel whole = page();
    // The cut spans x 50 to 950 and y 50 to 450 and holds both blocks whole, so sizes stay and
    // each origin moves by -50 on both axes: the first block goes from (100, 100) to (50, 50).
    whole.clipRect(QRectF(50, 50, 900, 400));
    EXPECT_EQ(whole.imageSize, QSizeF(900, 400));
    ASSERT_EQ(whole.blockModels.size(), 2);
    EXPECT_EQ(whole.blockModels[0].frame, QRectF(50, 50, 200, 100));
    EXPECT_EQ(whole.blockModels[0].lineModels[1].frame, QRectF(50, 100, 200, 40));
    EXPECT_EQ(whole.blockModels[1].lineModels[0].wordModels[0].frame, QRectF(550, 50, 50, 50));

    ContextModel nothing = page();
    nothing.clipRect(QRectF(0, 0, 50, 50));
    EXPECT_TRUE(nothing.blockModels.isEmpty());
    // The image takes the cut's size even when no block is left.
    EXPECT_EQ(nothing.imageSize, QSizeF(50, 50));

    // The cut runs through the first block at x = 170 and y = 120: the line "AB" crosses its top edge
    // and keeps no word, "XY" keeps X but not Y, which crosses its right edge; the vertical block
    // lies outside.
    ContextModel cut = page();
    cut.clipRect(QRectF(0, 120, 170, 200));
    ASSERT_EQ(cut.blockModels.size(), 1);
    const BlockModel& kept = cut.blockModels[0];
    // The block spans x 100 to 300 and y 100 to 200. Within the cut x 100 to 170 and y 120 to 200
    // remain, which is 70 x 80, and subtracting the cut's origin (0, 120) moves the top to 0.
    EXPECT_EQ(kept.frame, QRectF(100, 0, 70, 80)) << "the block becomes its cut";
    ASSERT_EQ(kept.lineModels.size(), 1);
    // A line is trimmed like its block: its width drops from 200 to 70, and its top moves from 150
    // to 30.
    EXPECT_EQ(kept.lineModels[0].frame, QRectF(100, 30, 70, 40));
    EXPECT_EQ(kept.lineModels[0].lineString(), QStringLiteral("X"));
    // Words are not trimmed. "X" ends at 140, inside the cut, and keeps its full 40 x 40, while
    // "Y" runs from 150 to 190 across the edge at 170 and is dropped whole.
    EXPECT_EQ(kept.lineModels[0].wordModels[0].frame, QRectF(100, 30, 40, 40));
}

TEST(PageModelTest, ALineWhollyInsideItsCutBlockKeepsEveryWord)
{
    ContextModel model = page();
    // A word that sticks out of its line: the line lies inside the cut, so the word stays whole.
    model.blockModels[0].lineModels[1].wordModels[1].frame = QRectF(150, 150, 200, 40);
    // The cut covers y 145 to 245. The line "XY" at y 150 to 190 fits inside it, while "AB" ends
    // at 140 and goes.
    model.clipRect(QRectF(0, 145, 1000, 100));
    // "Z" spans y 100 to 150 and so crosses the cut's top at 145. Its line is left without a word,
    // and the block goes with it although its own frame reaches into the cut.
    ASSERT_EQ(model.blockModels.size(), 1) << "the vertical line's only word lies above the cut";
    ASSERT_EQ(model.blockModels[0].lineModels.size(), 1);
    // The word ends at x = 350, past the block's right edge at 300. Testing it against the cut
    // block would drop it; here it only moves up by 145.
    EXPECT_EQ(model.blockModels[0].lineModels[0].wordModels[1].frame, QRectF(150, 5, 200, 40));
}

TEST(PageModelTest, TheArchiveRoundTripsWithItsKeys)
{
    ContextModel model = page();
    // Fractions and a null word are added because whole numbers and plain text would not show
    // rounding or a null turned into an empty string.
    model.blockModels[1].lineModels[0].wordModels.append(WordModel {QRectF(1.5, 2.25, 3, 4), QString()});
    const std::optional<ContextModel> back = ContextModel::unarchivedModel(model.archivedData(), nullptr);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, model);
    // Checked apart from the equality above, since QString compares a null and an empty string as
    // equal.
    EXPECT_TRUE(back->blockModels[1].lineModels[0].wordModels[1].word.isNull());
    EXPECT_EQ(back->description(), model.description());

    // The encoded fields are inspected directly: a round trip alone would still pass if a key were
    // renamed in both the writer and the reader, yet archives written earlier would no longer
    // load.
    const KeyedArchive::Object coder = model.encodeWithCoder();
    EXPECT_EQ(coder.className, QStringLiteral("ContextModel"));
    EXPECT_EQ(coder.fields.value(QStringLiteral("ContextModelKey_ImageSizeWidth")).toDouble(), 1000);
    const auto blockCoder = coder.fields.value(QStringLiteral("ContextModelKey_BlockModels"))
                                .toList()
                                .front()
                                .value<KeyedArchive::Object>();
    EXPECT_EQ(blockCoder.fields.value(QStringLiteral("BlockModelKey_FrameSizeWidth")).toDouble(), 200);
    const auto lineCoder
        = blockCoder.fields.value(QStringLiteral("BlockModelKey_LineModels")).toList()[1].value<KeyedArchive::Object>();
    EXPECT_EQ(lineCoder.fields.value(QStringLiteral("LineModelKey_Index")).toLongLong(), 1);
    EXPECT_EQ(lineCoder.fields.value(QStringLiteral("LineModelKey_Vertical")).toBool(), false);
    const auto wordCoder
        = lineCoder.fields.value(QStringLiteral("LineModelKey_WordModels")).toList()[0].value<KeyedArchive::Object>();
    // This is the first word of the second line, reached through index 1 above, hence "X" with its
    // top at 150.
    EXPECT_EQ(wordCoder.fields.value(QStringLiteral("WordModelKey_Word")).toString(), QStringLiteral("X"));
    EXPECT_EQ(wordCoder.fields.value(QStringLiteral("WordModelKey_FrameOriginY")).toDouble(), 150);

    // Missing keys read as an archive written without them: zero, false, no items.
    const std::optional<LineModel> bare = LineModel::initWithCoder({QStringLiteral("LineModel"), {}});
    ASSERT_TRUE(bare);
    // Zero, not the -1 of a new model: a missing key is read as a zero number and does not leave
    // the default in place.
    EXPECT_EQ(bare->index, 0);
    EXPECT_TRUE(bare->wordModels.isEmpty());
}

TEST(PageModelTest, ADamagedArchiveIsAnError)
{
    const QByteArray good = page().archivedData();
    // Each altered archive starts from a fresh encoding, so it carries exactly one kind of damage.
    KeyedArchive::Object wrongKind = page().encodeWithCoder();
    wrongKind.fields.insert(QStringLiteral("ContextModelKey_ImageSizeWidth"), QStringLiteral("wide"));
    KeyedArchive::Object nested = page().encodeWithCoder();
    QVariantList blocks = nested.fields.value(QStringLiteral("ContextModelKey_BlockModels")).toList();
    blocks.append(QStringLiteral("not a block"));
    // The list read above is a copy, so it has to be put back for the added text to reach the
    // archive.
    nested.fields.insert(QStringLiteral("ContextModelKey_BlockModels"), blocks);
    KeyedArchive::Object infinite = page().encodeWithCoder();
    // An infinite number has the right type, so this case needs a check of the value and not only
    // of its kind.
    infinite.fields.insert(QStringLiteral("ContextModelKey_ImageSizeHeight"), qInf());
    // The cases run from bytes that are no complete archive to well-formed archives with the wrong
    // class, type or value. All of them must fail with an error and give no partly filled model.
    const struct {
        const char* label;
        QByteArray data;
    } cases[] = {
        {"empty", QByteArray()},
        {"cut short", good.left(good.size() / 2)},
        {"not an archive", QByteArray("ContextModel")},
        {"another class", *KeyedArchive::archivedData({QStringLiteral("BlockModel"), {}})},
        {"a text for a number", *KeyedArchive::archivedData(wrongKind)},
        {"a text among the blocks", *KeyedArchive::archivedData(nested)},
        {"an infinite height", *KeyedArchive::archivedData(infinite)},
    };
    for (const auto& c : cases) {
        ErrorPtr error;
        EXPECT_FALSE(ContextModel::unarchivedModel(c.data, &error)) << c.label;
        ASSERT_TRUE(error) << c.label;
        EXPECT_EQ(error->domain(), QStringLiteral("ContextModel"));
        // Only the start of the reason is fixed, which leaves room for details after it.
        EXPECT_TRUE(error->localizedFailureReason().startsWith(QStringLiteral("the page model's archive is damaged")))
            << c.label;
    }
}

TEST(PageModelTest, DescriptionsNameEveryLevel)
{
    ContextModel model;
    model.imageSize = QSizeF(10, 20);
    // The block and line indexes differ, so that swapping them in the output would show.
    model.blockModels = {block(3, QRectF(1, 2, 3, 4), {line(7, QRectF(1, 2, 3, 4), {word("w", QRectF(1, 2, 3, 4))})})};
    // Each model writes one line with six decimals and a closing newline, followed by the models
    // it contains.
    EXPECT_EQ(model.description(),
        QStringLiteral("ContextModel ImageSize(w:10.000000 h:20.000000)\n"
                       "BlockModel Index:3 Frame(x:1.000000 y:2.000000 w:3.000000 h:4.000000)\n"
                       "LineModel Index:7 Frame(x:1.000000 y:2.000000 w:3.000000 h:4.000000)\n"
                       "WordModel:w Frame(x:1.000000 y:2.000000 w:3.000000 h:4.000000)\n"));
}

TEST(PhraseInfoTest, SerialisesToItsPropertyListForm)
{
    const CXPhraseInfo info(QStringLiteral("cat"), QRectF(1.5, 2, 30, 0.1));
    const QVariantMap serialized = info.serialize();
    // The property-list form writes numbers as short as they go, so 0.1 stays "0.1", whereas the
    // description below rounds to one decimal and writes 2 as "2.0".
    EXPECT_EQ(serialized.value(QStringLiteral("phraseRect")).toString(), QStringLiteral("{{1.5, 2}, {30, 0.1}}"));
    EXPECT_EQ(serialized.value(QStringLiteral("phraseString")).toString(), QStringLiteral("cat"));
    EXPECT_EQ(CXPhraseInfo::initWithSerialization(serialized), info);
    EXPECT_EQ(info.description(), QStringLiteral("x:1.5 y:2.0 w:30.0 h:0.1 (Phrase:cat)"));

    // Signs and exponents are accepted, 4e2 being 400. A missing number, missing braces, a nan or
    // an empty text gives a null rectangle as a whole, never one filled in part.
    const struct {
        const char* text;
        QRectF rect;
    } rects[] = {
        {"{{-3, 4e2}, {5.25, 6}}", QRectF(-3, 400, 5.25, 6)},
        {"{{1, 2}, {3}}", QRectF()},
        {"1, 2, 3, 4", QRectF()},
        {"{{1, 2}, {3, nan}}", QRectF()},
        {"", QRectF()},
    };
    for (const auto& r : rects)
        EXPECT_EQ(CXPhraseInfo::initWithSerialization({{QStringLiteral("phraseString"), QStringLiteral("x")},
                                                          {QStringLiteral("phraseRect"), QString::fromLatin1(r.text)}})
                      .phraseRect,
            r.rect)
            << r.text;

    // Because of this rule, infos without a string have to be checked field by field, as is done
    // with the empty one below.
    EXPECT_FALSE(CXPhraseInfo(QString(), QRectF()) == CXPhraseInfo(QString(), QRectF()))
        << "infos without strings are never equal";
    // A difference of 1e-10 in the height is enough to make two infos unequal.
    EXPECT_FALSE(CXPhraseInfo(QStringLiteral("a"), QRectF(0, 0, 1, 1))
        == CXPhraseInfo(QStringLiteral("a"), QRectF(0, 0, 1, 1.0000000001)));
    const CXPhraseInfo none = CXPhraseInfo::initWithSerialization({});
    EXPECT_TRUE(none.phraseString.isNull());
    // A null string leaves its key out, so reading the map back gives null again and not an empty
    // string.
    EXPECT_FALSE(none.serialize().contains(QStringLiteral("phraseString")));
}

} // namespace
