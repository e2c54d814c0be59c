// A whole A4 page at 300 dpi read through the OCR facade (layout, line finding and every line's
// recognition), against the same page cut into its known lines, each read through the facade's
// phrase entry point on its own. The two must read the same text; the ratio is what finding the
// layout and the lines costs on top of reading them.
// And the same page scanned 2 degrees askew, read through the page entry, against the page upright:
// the two must read the same lines (the layout may hand the blocks of the columns on in another
// order), all but a hundredth of their characters alike; the ratio is what measuring the skew and
// turning the page cost.

#include "bench/SideBySide.h"
#include "ocr/interface/CXOCRController.h"
#include "ocr/interface/OcrEngineSetup.h"
#include "tests/support/EditDistance.h"
#include "tests/tools/ocr_read/ColumnPage.h"

#include <benchmark/benchmark.h>

#include <QPainter>
#include <QTransform>

namespace {

constexpr uint32_t kTurkish = 0x10;

// Sixty lines of Turkish, two columns of thirty below a heading.
QStringList pageLines()
{
    const QStringList sentences {QStringLiteral("Pijamalı hasta yağız şoföre"),
        QStringLiteral("çabucak güvendi bu sabah"), QStringLiteral("Gökyüzü açık ve ılık"),
        QStringLiteral("Öğrenciler kitap okudu"), QStringLiteral("Şehrin ışıkları yandı"),
        QStringLiteral("Çocuklar bahçede oynadı")};
    QStringList lines;
    for (int i = 0; i < 60; ++i)
        lines.append(sentences[i % sentences.size()]);
    return lines;
}

QString normalized(const QString& text)
{
    return text.simplified().remove(u' ');
}

void BM_PageThroughFacadeVersusKnownLines(benchmark::State& state)
{
    // 32 pixels (about 8 points): the size at which both roads read the same text. The page reads a
    // block at twice its size when its mean character size is below 46, a line alone is doubled
    // when its lines are 45 pixels high or less; at 28, 36 and 42 pixels the two roads differ in a
    // few Turkish letters (r and n, dotless i and t at the end of a word).
    const auto page = drawColumnPage(QStringLiteral("Kalemin Sayfası"), pageLines(), 2480, 3508, 32);
    if (!page) {
        state.SkipWithError("fonts-liberation2 is not installed");
        return;
    }
    installOcrEngine();
    CXOCRController& controller = CXOCRController::sharedInstance();
    QString pageText;
    QString linesText;
    const auto readPage = [&] {
        const auto model = controller.contextModelWithImage(page->image, kTurkish);
        pageText = model ? model->contextString() : QString();
    };
    // Interpolation on: each line is read at the size its text asks for, as the page's blocks are.
    const auto readLines = [&] {
        linesText.clear();
        for (const QRect& box : page->lineBoxes) {
            const auto phrases
                = CXOCRController::recogPhraseWithImage(page->image.copy(box.adjusted(-12, -12, 12, 12)), kTurkish, 1);
            for (const CXPhraseInfo& phrase : phrases.value_or(QList<CXPhraseInfo>()))
                linesText += phrase.phraseString;
        }
    };
    readPage();
    readLines();
    if (pageText.isEmpty()) {
        state.SkipWithError("the engine's page entry point is not installed in this build");
        return;
    }
    if (normalized(pageText) != normalized(linesText)) {
        state.SkipWithError("the page and its lines read differently");
        return;
    }
    runSideBySide(state, readPage, readLines);
    state.counters["lines"] = static_cast<double>(page->lineBoxes.size());
}
BENCHMARK(BM_PageThroughFacadeVersusKnownLines)->Unit(benchmark::kMillisecond)->MinTime(2);

// The page turned about its centre by degrees (counter-clockwise as displayed for a positive angle:
// the lines rise to the right), grey with smooth edges as a scanner gives it, on white.
QImage turnedPage(const QImage& page, double degrees)
{
    QImage turned(page.size(), QImage::Format_Grayscale8);
    turned.fill(Qt::white);
    QPainter painter(&turned);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(page.width() / 2.0, page.height() / 2.0);
    painter.rotate(-degrees);
    painter.drawImage(
        QPointF(-page.width() / 2.0, -page.height() / 2.0), page.convertToFormat(QImage::Format_Grayscale8));
    painter.end();
    return turned;
}

void BM_SkewedPageVersusUpright(benchmark::State& state)
{
    // 11 points, the size of a printed letter.
    const auto page = drawColumnPage(QStringLiteral("Kalemin Sayfası"), pageLines(), 2480, 3508, 46);
    if (!page) {
        state.SkipWithError("fonts-liberation2 is not installed");
        return;
    }
    installOcrEngine();
    CXOCRController& controller = CXOCRController::sharedInstance();
    const QImage upright = page->image.convertToFormat(QImage::Format_Grayscale8);
    const QImage skewed = turnedPage(page->image, 2.0);
    QString skewedText;
    QString uprightText;
    const auto readOf = [&controller](const QImage& image, QString& text) {
        const auto model = controller.contextModelWithImage(image, kTurkish);
        text = model ? model->contextString() : QString();
    };
    const auto readSkewed = [&] { readOf(skewed, skewedText); };
    const auto readUpright = [&] { readOf(upright, uprightText); };
    readSkewed();
    readUpright();
    if (uprightText.isEmpty()) {
        state.SkipWithError("the engine's page entry point is not installed in this build");
        return;
    }
    // The lines read, in one order whatever the blocks' order.
    const auto linesOf = [](const QString& text) {
        QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
        for (QString& line : lines)
            line = normalized(line);
        lines.sort();
        return lines.join(u'\n');
    };
    const size_t differing = editDistance(linesOf(skewedText), linesOf(uprightText));
    if (differing * 100 > static_cast<size_t>(linesOf(uprightText).size())) {
        state.SkipWithError("the skewed page and the upright one read different lines");
        return;
    }
    runSideBySide(state, readSkewed, readUpright);
    state.counters["differing characters"] = static_cast<double>(differing);
}
BENCHMARK(BM_SkewedPageVersusUpright)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
