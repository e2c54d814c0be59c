// The facade's phrase at a point on Chinese lines drawn at test time in the held-out faces (Noto
// Sans and Serif CJK: TC for the Big5 mode, SC for the GB mode), made of words of the phrase data:
// a point on a word's first character gives that word, or a longer phrase the line spells there,
// as the first reading. The pictures are read with the interpolation flag, as the application reads
// small text.

#include "foundation/image/ImageAdditions.h"
#include "ocr/interface/CXOCRController.h"
#include "ocr/interface/OcrEngineSetup.h"
#include "tests/ocr/lines/TextPage.h"
#include "tests/support/SkipUnlessInstalled.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

namespace {

struct HeldOutSet {
    const char* name;
    uint32_t mask;
    std::vector<const char16_t*> faces;
    // Lines of words, each word of the set's phrase data.
    std::vector<std::vector<std::u16string>> lines;
};

const std::vector<HeldOutSet>& heldOutSets()
{
    static const std::vector<HeldOutSet> sets {
        {"big5", 0x1001, {u"Noto Sans CJK TC", u"Noto Serif CJK TC"},
            {{u"學生", u"老師", u"銀行", u"經濟", u"發展", u"國家"},
                {u"世界", u"圖書館", u"電腦", u"醫生", u"歷史", u"問題"}}},
        {"gb", 0x1002, {u"Noto Sans CJK SC", u"Noto Serif CJK SC"},
            {{u"学生", u"老师", u"银行", u"经济", u"发展", u"国家"},
                {u"世界", u"图书馆", u"电脑", u"医生", u"历史", u"问题"}}},
    };
    return sets;
}

std::unique_ptr<FontFace> openFamily(const char16_t* family)
{
    for (const char* path : {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
             "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc"})
        for (int index = 0;; ++index) {
            std::unique_ptr<FontFace> face = FontFace::open(path, index);
            if (face == nullptr)
                break;
            if (QString::fromStdString(face->familyName()) == QString::fromStdU16String(family))
                return face;
        }
    return nullptr;
}

struct PointsRead {
    int points = 0;
    int right = 0;
};

// Every word's first character of every line, pointed at in turn.
PointsRead readWords(FontFace& face, const HeldOutSet& set, int cell)
{
    CXOCRController& facade = CXOCRController::sharedInstance();
    PointsRead read;
    for (const std::vector<std::u16string>& words : set.lines) {
        std::u16string text;
        for (const std::u16string& word : words)
            text += word;
        const int32_t margin = 40;
        TextPage page(face, static_cast<int32_t>(text.size()) * cell + 2 * margin, cell + 2 * margin);
        page.addCells(std::u32string(text.begin(), text.end()), cell, margin, margin, false);
        const QImage image = ImageAdditions::imageWithBitmapPTR(&page.image()).convertToFormat(QImage::Format_RGB32);
        size_t at = 0;
        for (const std::u16string& word : words) {
            const QPointF point(margin + static_cast<double>(at) * cell + cell / 2.0, margin + cell / 2.0);
            const auto phrases
                = facade.recognizePhraseWithImage(image, point, QPointF(), set.mask, 1, nullptr, nullptr);
            ++read.points;
            if (phrases && !phrases->isEmpty()) {
                const std::u16string first = phrases->first().phraseString.toStdU16String();
                // The word, or a longer phrase that the line spells from there.
                if (first.size() >= word.size() && text.compare(at, first.size(), first) == 0)
                    ++read.right;
            }
            at += word.size();
        }
    }
    return read;
}

TEST(ChinesePhraseAtPoint, APointOnAWordsFirstCharacterGivesThatWordFirst)
{
    SKIP_UNLESS_INSTALLED(openFamily(u"Noto Sans CJK SC") != nullptr, "fonts-noto-cjk");
    installOcrEngine();
    for (const HeldOutSet& set : heldOutSets()) {
        for (const int cell : {20, 32, 48}) {
            PointsRead all;
            for (const char16_t* family : set.faces) {
                const std::unique_ptr<FontFace> face = openFamily(family);
                ASSERT_NE(face, nullptr);
                const PointsRead read = readWords(*face, set, cell);
                all.points += read.points;
                all.right += read.right;
            }
            const double share = static_cast<double>(all.right) / all.points;
            RecordProperty(std::string(set.name) + "_" + std::to_string(cell) + "px", std::to_string(share));
            if (cell == 32)
                EXPECT_GE(share, 0.9) << set.name;
        }
    }
}

} // namespace
