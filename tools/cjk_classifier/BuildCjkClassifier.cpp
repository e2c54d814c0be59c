// Builds the CJK classifiers' recognition data: for each record (a character set with its file
// layout, class codes and code table) renders every class the training fonts draw at several sizes
// and distortions, cuts each to its ink box, measures the 640 raw features with the engine's own
// code, fits 64 discriminant axes (LDA, with cells cut across two characters as classes of their
// own, so that the axes part such cells from characters) into 16-bit weights whose 32-bit sums
// cannot overflow, calibrates their scale so that a typical correct match lands near the
// recognisers' distances, picks exactly the layout's count of prototypes (k-medians per class, the
// common classes first), builds the value table, 256 coarse centres and their class lists, and
// writes the file through the engine's writer, checked by its reader. Deterministic: the same fonts
// give the same bytes, however many threads render. Every Noto CJK face is held out for the tests
// and refused here.
//
//   build_cjk_classifier <code-table folder> <output folder> [file [first class last class]]
//
// The code tables ("tab_b5.dat", "tab_gb.dat", "tab_ks.dat") give each class its Unicode character. With a file
// name only that record is built; with a class range only those classes are drawn (a quick run whose
// file still has the full layout: the prototypes the drawn classes cannot fill repeat the last one).

#include "ocr/cjk/chinese/ChineseClasses.h"
#include "ocr/cjk/common/CjkCharFeatures.h"
#include "ocr/cjk/common/CjkCodeTable.h"
#include "ocr/cjk/common/CjkRecognitionData.h"
#include "ocr/cjk/japanese/JapaneseClasses.h"
#include "ocr/cjk/korean/KoreanClasses.h"
#include "ocr/core/CjkCellImage.h"
#include "ocr/core/OcrEngineState.h"
#include "tools/cjk_classifier/JapaneseLayout.h"
#include "tools/cjk_classifier/KoreanLayout.h"
#include "tools/classifier_training/BuiltFile.h"
#include "tools/classifier_training/CoarseCentres.h"
#include "tools/classifier_training/DiscriminantAxes.h"
#include "tools/classifier_training/KMedians.h"
#include "tools/classifier_training/ProjectionScaling.h"
#include "tools/classifier_training/SampleSet.h"
#include "tools/classifier_training/ValueTable.h"
#include "tools/glyphs/GlyphRenderer.h"
#include "tools/glyphs/StraddlingCell.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// The sizes the classes are drawn at, and the print variations at each: plain and hinted, and a
// heavier stroke without hinting (a darker print or a thicker face). Chosen so that both sets train
// in a few minutes on three threads.
constexpr int kSizes[] = {20, 28, 40};
const RenderStyle kStyles[] = {
    {0, 0.0, 0, 128, true},
    {0, 0.0, 28, 128, false},
    {0, 0.0, -16, 128, true},
    {0, 0.0, 0, 80, false},
};

// The distance, after the classifier's shift by 6, that the median fitting sample's match with its
// own class is scaled to, per set: chosen so that characters of an unseen face read at 32 pixels
// with a median first distance below 900 while cells cut across two characters lie as far beyond the
// reject limit (2,000) as that allows (tests/ocr/cjk/chinese/ChineseAccuracyTest.cpp measures both).
constexpr double kTraditionalMatchDistance = 840.0;
constexpr double kSimplifiedMatchDistance = 870.0;
// The Japanese set's held-out faces read further from their training than the Chinese ones (Noto
// Serif CJK JP 1.6 times the fitting samples' median at 32 pixels), so its target is lower
// (tests/ocr/cjk/japanese/JapaneseAccuracyTest.cpp measures it).
constexpr double kJapaneseMatchDistance = 660.0;
// The Korean set's, for its confident limit of 1,850 (tests/ocr/cjk/korean/KoreanAccuracyTest.cpp).
constexpr double kKoreanMatchDistance = 960.0;
// Largest magnitude of a projected value: leaves room below the 16-bit clamp.
constexpr double kProjectedRange = 30000.0;
// The axes are fitted on at most this many samples of each class, spread over its fonts and sizes.
constexpr size_t kFitSamplesPerClass = 12;
// Pairs of first-level characters cut across for the axes' fit, and where the cuts fall in both
// characters' ink: a line finder's box rarely falls in the middle.
constexpr size_t kCutPairs = 8000;
constexpr double kCutFractions[] = {0.3, 0.4, 0.5, 0.6, 0.7};
// The common classes (first level, symbols, letters, digits, marks) take prototypes up to this
// many each before the rarer classes take more than one.
constexpr size_t kMostPrototypesPerClass = 8;

const TrainingFont kFonts[] = {
    {"/usr/share/fonts/truetype/arphic/uming.ttc", 2, 0, false},
    {"/usr/share/fonts/truetype/arphic/ukai.ttc", 2, 0, false},
    {"/usr/share/fonts/truetype/arphic-bsmi00lp/bsmi00lp.ttf", 0, 0, false},
    {"/usr/share/fonts/truetype/arphic-bkai00mp/bkai00mp.ttf", 0, 0, false},
    {"/usr/share/fonts/truetype/arphic-gbsn00lp/gbsn00lp.ttf", 0, 0, false},
    {"/usr/share/fonts/truetype/arphic-gkai00mp/gkai00mp.ttf", 0, 0, false},
    {"/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", 0, 0, false},
    {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0, 0, false},
    {"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", 0, 0, false},
    {"/usr/share/fonts/truetype/cwtex/cwming.ttf", 0, 0, false},
    {"/usr/share/fonts/truetype/cwtex/cwkai.ttf", 0, 0, false},
    {"/usr/share/fonts/truetype/cwtex/cwheib.ttf", 0, 0, false},
    {"/usr/share/fonts/truetype/cwtex/cwyen.ttf", 0, 0, false},
    {"/usr/share/fonts/truetype/cwtex/cwfs.ttf", 0, 0, false},
    {"/usr/share/fonts/truetype/lxgw-wenkai/LXGWWenKai-Regular.ttf", 0, 0, false},
    {"/usr/share/fonts/truetype/lxgw-wenkai/LXGWWenKai-Bold.ttf", 0, 0, false},
    {"/usr/share/fonts/truetype/lxgw-wenkai/LXGWWenKai-Light.ttf", 0, 0, false},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, 0, true},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", 0, 0, true},
    {"/usr/share/fonts/truetype/freefont/FreeSans.ttf", 0, 0, true},
    {"/usr/share/fonts/truetype/freefont/FreeSerif.ttf", 0, 0, true},
};

// The faces the accuracy tests read: a builder that trained on them would grade itself.
bool heldOut(const FontFace& face)
{
    const std::string family = face.familyName();
    return family.starts_with("Noto") && family.find("CJK") != std::string::npos;
}

// What the builder reads of a character set: its file, the code of each class (stored form,
// 0xFFFF for none) with the character drawn for it (0 for none), and which classes are common.
struct CjkTrainingRecord {
    CjkDataLayout layout;
    uint16_t classSet;
    std::vector<uint16_t> codes;
    std::vector<char32_t> characters;
    std::vector<bool> common;
    double targetDistance;
    std::span<const TrainingFont> fonts = kFonts;
    int shift = kCjkProjectionShift; // the recogniser's shift of the projected sums
    std::vector<uint8_t> tail; // the layout's bytes after the classifier's tables
    std::vector<char32_t> alternates; // a second character drawn for a class, 0 for none

    uint32_t classCount() const { return layout.classCount; }
};

// Private-use values stand for codes a code page leaves to its user, U+25A1 for a code the table
// does not hold: neither can be drawn as the class's character.
bool drawable(uint16_t unicode)
{
    return unicode != 0 && unicode != 0x25A1 && (unicode < 0xE000 || unicode > 0xF8FF);
}

bool isIdeograph(char32_t c)
{
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF);
}

// The character of a double-byte code: the table's own mapping, else its second one (Big5-HKSCS
// beside code page 950, code page 936 beside GB 2312).
char32_t characterOf(const CjkCodeTable& table, uint16_t type, uint16_t classSet, uint16_t code)
{
    if (code == 0xFFFF)
        return 0;
    if (code < 0x80)
        return code;
    const uint16_t second
        = classSet == CjkCellClasses::Traditional ? CjkCellClasses::Simplified : CjkCellClasses::Traditional;
    for (const uint16_t array : {classSet, second}) {
        const uint16_t unicode = table.toUnicode(code, type, array);
        if (drawable(unicode))
            return unicode;
    }
    return 0;
}

// The codes of the extended range: in code order, the double-byte codes outside both hanzi levels
// and the symbols whose own mapping is empty and whose second mapping is an ideograph no class
// holds yet, up to the range's size.
std::vector<uint16_t> extendedCodes(
    const CjkCodeTable& table, uint16_t type, const ChineseClassLayout& layout, const std::set<char32_t>& taken)
{
    std::vector<uint16_t> codes;
    std::set<char32_t> used = taken;
    const size_t wanted = layout.symbolsStart - layout.hanziCount;
    for (uint32_t natural = 0x8140; natural <= 0xFEFE && codes.size() < wanted; ++natural) {
        const auto trail = natural & 0xFF;
        if (trail < 0x40 || trail == 0xFF)
            continue;
        const uint16_t code = storedCode(static_cast<uint16_t>(natural));
        if (ChineseCodeToClass(code, layout.classSet) >= 0
            || std::find(layout.symbols.begin(), layout.symbols.end(), natural) != layout.symbols.end()
            || drawable(table.toUnicode(code, type, layout.classSet)))
            continue;
        const char32_t c = characterOf(table, type, layout.classSet, code);
        if (isIdeograph(c) && used.insert(c).second)
            codes.push_back(code);
    }
    return codes;
}

CjkTrainingRecord chineseRecord(uint16_t classSet, uint16_t codeType, const CjkCodeTable& table)
{
    const ChineseClassLayout& layout = *ChineseLayoutOf(classSet);
    CjkTrainingRecord record {layout.file, classSet, {}, {}, {},
        classSet == CjkCellClasses::Traditional ? kTraditionalMatchDistance : kSimplifiedMatchDistance, kFonts,
        kCjkProjectionShift, {}, {}};
    std::set<char32_t> taken;
    for (uint32_t cls = 0; cls < layout.classCount(); ++cls) {
        record.codes.push_back(ClassToChineseCode(cls, classSet));
        record.characters.push_back(characterOf(table, codeType, classSet, record.codes.back()));
        taken.insert(record.characters.back());
        record.common.push_back(cls < layout.level1Count || cls >= layout.symbolsStart);
    }
    const std::vector<uint16_t> extended = extendedCodes(table, codeType, layout, taken);
    for (size_t i = 0; i < extended.size(); ++i) {
        record.codes[layout.hanziCount + i] = extended[i];
        record.characters[layout.hanziCount + i] = characterOf(table, codeType, classSet, extended[i]);
    }
    std::printf("%s: %zu extended-range codes of %u\n", layout.file.fileName, extended.size(),
        layout.symbolsStart - layout.hanziCount);
    return record;
}

CjkTrainingRecord koreanRecord(const CjkCodeTable& table)
{
    KoreanTrainingSet set = KoreanTraining(table);
    return CjkTrainingRecord {kKoreanDataLayout, 0, std::move(set.codes), std::move(set.characters),
        std::move(set.common), kKoreanMatchDistance, KoreanTrainingFonts(), kKoreanProjectionShift,
        std::move(set.jamoLayouts), {}};
}

CjkTrainingRecord japaneseRecord()
{
    CjkCodeTable table;
    if (!table.load(3)) {
        std::fprintf(stderr, "no Shift-JIS code table in the code-table folder\n");
        std::exit(1);
    }
    CjkTrainingRecord record {JapaneseDataLayout(), 0, {}, {}, {}, kJapaneseMatchDistance, JapaneseTrainingFonts(),
        kCjkProjectionShift, {}, {}};
    for (const JapaneseTrainingClass& cls : JapaneseTrainingClasses(table)) {
        record.codes.push_back(cls.code);
        record.characters.push_back(cls.character);
        record.alternates.push_back(cls.alternate);
        record.common.push_back(cls.common);
    }
    return record;
}

std::vector<CjkTrainingRecord> trainingRecords()
{
    std::vector<CjkTrainingRecord> records;
    const std::pair<uint16_t, uint16_t> sets[] = {{CjkCellClasses::Traditional, 1}, {CjkCellClasses::Simplified, 2}};
    for (const auto& [classSet, codeType] : sets) {
        CjkCodeTable table;
        if (!table.load(codeType)) {
            std::fprintf(stderr, "no code table of type %u in the code-table folder\n", codeType);
            std::exit(1);
        }
        records.push_back(chineseRecord(classSet, codeType, table));
    }
    records.push_back(japaneseRecord());
    CjkCodeTable korean;
    if (!korean.load(4)) {
        std::fprintf(stderr, "no code table of type 4 in the code-table folder\n");
        std::exit(1);
    }
    records.push_back(koreanRecord(korean));
    return records;
}

unsigned threadCount()
{
    const char* jobs = std::getenv("LORIMEL_JOBS");
    const int n = jobs != nullptr ? std::atoi(jobs) : 3;
    return static_cast<unsigned>(std::clamp(n, 1, 64));
}

// Runs work(i) for i = 0..count-1 on the threads, each i once; work(i) must touch only its own
// results, so that the order the threads take them in changes nothing.
void parallelFor(size_t count, const std::function<void(unsigned thread, size_t i)>& work)
{
    std::atomic<size_t> next {0};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < threadCount(); ++t) {
        threads.emplace_back([&, t] {
            for (size_t i = next++; i < count; i = next++)
                work(t, i);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
}

using FaceSet = std::vector<std::pair<std::unique_ptr<FontFace>, bool>>; // face, Latin only

FaceSet openFaces(const CjkTrainingRecord& record)
{
    FaceSet faces;
    for (const TrainingFont& font : record.fonts) {
        std::unique_ptr<FontFace> face = FontFace::open(
            font.path, record.classSet == CjkCellClasses::Traditional ? font.traditionalFace : font.simplifiedFace);
        if (!face)
            continue;
        if (heldOut(*face)) {
            std::fprintf(stderr, "%s is held out for the accuracy tests\n", font.path);
            std::exit(1);
        }
        faces.emplace_back(std::move(face), font.latinOnly);
    }
    return faces;
}

// The raw features of every drawing of each class, by class; a class outside first..last draws none.
std::vector<std::vector<CjkRawFeatures>> renderSamples(const CjkTrainingRecord& record, uint32_t first, uint32_t last)
{
    std::vector<FaceSet> faces;
    for (unsigned t = 0; t < threadCount(); ++t)
        faces.push_back(openFaces(record));
    if (faces.front().empty()) {
        std::fprintf(stderr, "no training fonts found (tools/deps.sh installs them)\n");
        std::exit(1);
    }
    std::vector<std::vector<CjkRawFeatures>> samples(record.classCount());
    parallelFor(record.classCount(), [&](unsigned thread, size_t cls) {
        if (record.characters[cls] == 0 || cls < first || cls > last)
            return;
        const char32_t alternate = record.alternates.empty() ? 0 : record.alternates[cls];
        for (const char32_t character : {record.characters[cls], alternate}) {
            for (const auto& [face, latinOnly] : faces[thread]) {
                if (character == 0 || (latinOnly && character >= 0x80) || !face->hasGlyph(character))
                    continue;
                for (int size : kSizes) {
                    for (RenderStyle style : kStyles) {
                        style.pixelSize = size;
                        GlyphCell cell;
                        if (!face->renderCell(character, style, cell))
                            continue;
                        const std::vector<uint8_t> ink = InkRowsFromTop(cell);
                        CjkPlane plane {};
                        CjkRawFeatures raw {};
                        if (CjkCellRawFeatures(cell.width, cell.height, ink.data(), plane, raw))
                            samples[cls].push_back(raw);
                    }
                }
            }
        }
    });
    return samples;
}

// Cells cut across two characters of the first level, each pair a class of its own in the axes'
// fit (never a prototype): the axes then also part such cells from the characters, which puts them
// further from every class. Pairs of the drawn characters by a seeded generator, kCutPairs for the
// whole first level (a run on a few classes takes its share); each cut at one of kCutFractions of
// both characters' ink, at one of kSizes, in every training face that draws both. Answers the
// number of pair classes added after the record's own.
int32_t addCutCells(
    const CjkTrainingRecord& record, const std::vector<std::vector<CjkRawFeatures>>& samples, SampleSet& fit)
{
    std::vector<char32_t> level1;
    size_t level1Count = 0;
    for (size_t cls = 0; cls < record.classCount(); ++cls) {
        if (!record.common[cls] || record.characters[cls] < 0x3400)
            continue;
        ++level1Count;
        if (!samples[cls].empty())
            level1.push_back(record.characters[cls]);
    }
    if (level1.empty())
        return 0;
    std::vector<std::pair<char32_t, char32_t>> pairs(std::max<size_t>(1, kCutPairs * level1.size() / level1Count));
    Lcg random {0xC075};
    for (auto& [a, b] : pairs) {
        a = level1[random.next() % level1.size()];
        b = level1[random.next() % level1.size()];
    }
    std::vector<FaceSet> faces;
    for (unsigned t = 0; t < threadCount(); ++t)
        faces.push_back(openFaces(record));
    std::vector<std::vector<CjkRawFeatures>> cuts(pairs.size());
    parallelFor(pairs.size(), [&](unsigned thread, size_t p) {
        RenderStyle style;
        style.pixelSize = kSizes[p % std::size(kSizes)];
        const double fraction = kCutFractions[p / std::size(kSizes) % std::size(kCutFractions)];
        for (const auto& [face, latinOnly] : faces[thread]) {
            InkCell cell;
            if (latinOnly || !face->hasGlyph(pairs[p].first) || !face->hasGlyph(pairs[p].second)
                || !RenderStraddlingCell(*face, pairs[p].first, pairs[p].second, style, fraction, cell))
                continue;
            CjkPlane plane {};
            CjkRawFeatures raw {};
            if (CjkCellRawFeatures(cell.width, cell.height, cell.ink.data(), plane, raw))
                cuts[p].push_back(raw);
        }
    });
    for (size_t p = 0; p < cuts.size(); ++p)
        for (const CjkRawFeatures& raw : cuts[p])
            fit.add(static_cast<uint16_t>(record.classCount() + p), raw);
    return static_cast<int32_t>(pairs.size());
}

// Up to kFitSamplesPerClass samples of each class, spread evenly over its drawings.
SampleSet fitSamples(const std::vector<std::vector<CjkRawFeatures>>& samples)
{
    SampleSet fit;
    fit.length = kCjkRawFeatures;
    for (size_t cls = 0; cls < samples.size(); ++cls) {
        const size_t n = samples[cls].size();
        const size_t take = std::min(n, kFitSamplesPerClass);
        for (size_t k = 0; k < take; ++k)
            fit.add(static_cast<uint16_t>(cls), samples[cls][k * n / take]);
    }
    return fit;
}

using Point = std::array<int16_t, kCjkProjected>;

std::vector<std::vector<Point>> projectSamples(
    const std::vector<std::vector<CjkRawFeatures>>& samples, const IntegerProjection& projection, int shift)
{
    std::array<int32_t, kCjkProjected> means {};
    std::copy(projection.means.begin(), projection.means.end(), means.begin());
    std::vector<std::vector<Point>> points(samples.size());
    parallelFor(samples.size(), [&](unsigned, size_t cls) {
        for (const CjkRawFeatures& raw : samples[cls]) {
            CjkProjected projected {};
            ProjectFeatures(raw, projection.weights, means, shift, projected);
            points[cls].push_back(projected);
        }
    });
    return points;
}

std::vector<TrainingPoint> asTrainingPoints(const std::vector<Point>& points)
{
    std::vector<TrainingPoint> out;
    for (const Point& p : points)
        out.emplace_back(p.data(), p.size());
    return out;
}

// Median distance (after the shift by 6) of the fitting samples to the nearest of two centres of
// their own class, at the projection's scale.
double medianOwnDistance(const SampleSet& fit, const IntegerProjection& projection, int shift)
{
    std::vector<std::vector<CjkRawFeatures>> byClass;
    for (size_t i = 0; i < fit.size(); ++i) {
        if (fit.classes[i] >= byClass.size())
            byClass.resize(size_t {fit.classes[i]} + 1);
        CjkRawFeatures raw {};
        const std::span<const uint8_t> features = fit.featuresOf(i);
        std::copy(features.begin(), features.end(), raw.begin());
        byClass[fit.classes[i]].push_back(raw);
    }
    const std::vector<std::vector<Point>> points = projectSamples(byClass, projection, shift);
    std::vector<uint32_t> distances;
    for (size_t cls = 0; cls < points.size(); ++cls) {
        const std::vector<TrainingPoint> own = asTrainingPoints(points[cls]);
        Lcg random {0x5EED + cls};
        const std::vector<Centre> centres = KMedians(own, 2, random);
        for (const TrainingPoint& p : own) {
            uint32_t best = UINT32_MAX;
            for (const Centre& c : centres)
                best = std::min(best, L1Distance(p, c));
            distances.push_back(best >> 6);
        }
    }
    if (distances.empty())
        return 0.0;
    std::nth_element(
        distances.begin(), distances.begin() + static_cast<std::ptrdiff_t>(distances.size() / 2), distances.end());
    return distances[distances.size() / 2];
}

// How many prototypes each class owns: one for every drawn class, then the common classes up to
// kMostPrototypesPerClass, one more each round in class order, then the others likewise, never
// more than a class has samples, until total are given. Answers the counts; what is left over
// (a run on a few classes) is the padding.
std::vector<uint32_t> prototypeCounts(
    const CjkTrainingRecord& record, const std::vector<std::vector<Point>>& points, uint32_t& left)
{
    std::vector<uint32_t> counts(record.classCount(), 0);
    left = record.layout.prototypeCount;
    for (size_t cls = 0; cls < counts.size() && left > 0; ++cls) {
        if (!points[cls].empty()) {
            counts[cls] = 1;
            --left;
        }
    }
    for (const bool common : {true, false}) {
        for (uint32_t round = 2; left > 0; ++round) {
            bool any = false;
            for (size_t cls = 0; cls < counts.size() && left > 0; ++cls) {
                if (record.common[cls] != common || points[cls].size() < round
                    || (common && round > kMostPrototypesPerClass))
                    continue;
                ++counts[cls];
                --left;
                any = true;
            }
            if (!any)
                break;
        }
    }
    return counts;
}

// The projection of the fitted axes at the scale that puts the median fitting sample's match with
// its own class at the record's target distance. Measured where no weight passes 16 bits and no
// fitting sample leaves the 16-bit range; the calibrated scale may pass both, but not the bound of
// the 32-bit sums: the few largest weights then stop at the 16-bit bound (ScaleProjection holds
// them) and a few outlying drawings at the ends of the range, as the engine clamps them, while the
// classes keep the distances the thresholds expect.
IntegerProjection calibratedProjection(
    const CjkTrainingRecord& record, const std::vector<std::vector<CjkRawFeatures>>& samples, const SampleSet& fit)
{
    SampleSet withCuts = fit;
    const int32_t cutClasses = addCutCells(record, samples, withCuts);
    const Eigen::MatrixXd axes
        = DiscriminantAxes(withCuts, static_cast<int32_t>(record.classCount()) + cutClasses, kCjkProjected);
    const double measureScale = LargestSafeScale(axes, fit, kProjectedRange, record.shift);
    const double measured
        = medianOwnDistance(fit, ScaleProjection(axes, measureScale, fit, record.shift), record.shift);
    const double bound = LargestSumSafeScale(axes, record.shift);
    const double scale = measured > 0 ? std::min(bound, measureScale * record.targetDistance / measured) : measureScale;
    IntegerProjection projection = ScaleProjection(axes, scale, fit, record.shift);
    const auto heldWeights = std::count_if(
        projection.weights.begin(), projection.weights.end(), [](int16_t w) { return w == 32767 || w == -32767; });
    std::printf("%s: median own distance %.0f at scale %.4f; scale %.4f (bound %.4f), %td weights held at 16 bits\n",
        record.layout.fileName, measured, measureScale, scale, bound, heldWeights);
    return projection;
}

// The prototypes of each class (k-medians of its projected drawings, as many as prototypeCounts
// gives it). A run on a few classes: the last drawn class's last prototype fills the file, padding
// times.
std::vector<std::vector<Centre>> fitPrototypes(
    const CjkTrainingRecord& record, const std::vector<std::vector<Point>>& points, uint32_t& padding)
{
    const std::vector<uint32_t> counts = prototypeCounts(record, points, padding);
    std::vector<std::vector<Centre>> prototypes(record.classCount());
    parallelFor(record.classCount(), [&](unsigned, size_t cls) {
        if (counts[cls] == 0)
            return;
        Lcg random {0x5EED + cls};
        prototypes[cls] = KMedians(asTrainingPoints(points[cls]), counts[cls], random);
    });
    for (size_t cls = record.classCount(); padding > 0 && cls-- > 0;) {
        if (!prototypes[cls].empty()) {
            prototypes[cls].insert(prototypes[cls].end(), padding, prototypes[cls].back());
            break;
        }
    }
    return prototypes;
}

// The prototypes of the classes in the recognition data: value table, bytes, codes and class
// starts. Answers the prototypes' values as stored with their classes, the padding left out (it would
// only weigh down the coarse centres).
std::vector<Point> storePrototypes(const CjkTrainingRecord& record, const std::vector<std::vector<Centre>>& prototypes,
    uint32_t padding, CjkRecognitionData& data, std::vector<uint8_t>& bytes, std::vector<uint16_t>& classes)
{
    std::vector<double> coordinates;
    for (const std::vector<Centre>& list : prototypes)
        for (const Centre& c : list)
            coordinates.insert(coordinates.end(), c.begin(), c.end());
    data.values = QuantileValueTable(coordinates);
    std::vector<Point> stored;
    const size_t total = data.prototypeCodes.size() + coordinates.size() / kCjkProjected;
    for (uint32_t cls = 0; cls < record.classCount(); ++cls) {
        data.classStarts.push_back(static_cast<uint16_t>(data.prototypeCodes.size()));
        for (const Centre& c : prototypes[cls]) {
            Point value {};
            for (size_t i = 0; i < c.size(); ++i) {
                bytes.push_back(NearestTableEntry(data.values, c[i]));
                value[i] = data.values[bytes.back()];
            }
            if (data.prototypeCodes.size() < total - padding) {
                stored.push_back(value);
                classes.push_back(static_cast<uint16_t>(cls));
            }
            data.prototypeCodes.push_back(record.codes[cls]);
        }
    }
    data.classStarts.push_back(static_cast<uint16_t>(data.prototypeCodes.size()));
    data.prototypes = bytes;
    return stored;
}

// 256 k-medians centres over the stored prototypes, each listing its prototypes' classes and then,
// up to the class-list area's size, the classes whose drawings lie nearest it.
void storeCoarseCentres(const CjkTrainingRecord& record, std::span<const Point> prototypes,
    std::span<const uint16_t> classes, const std::vector<std::vector<Point>>& points, CjkRecognitionData& data)
{
    Lcg random {0xC0A75E};
    std::vector<Point> own(prototypes.begin(), prototypes.end());
    CoarseCentres coarse = BuildCoarseCentres(asTrainingPoints(own), classes, kCjkCentres, random);
    // A run on fewer prototypes than centres repeats the last centre, which lists nothing.
    coarse.classes.resize(kCjkCentres);
    while (coarse.centres.size() < kCjkCentres)
        coarse.centres.push_back(coarse.centres.back());
    const size_t capacity = (record.layout.matrixOffset - 34564u) / 2;
    std::vector<TrainingPoint> allPoints;
    std::vector<uint16_t> allClasses;
    for (size_t cls = 0; cls < points.size(); ++cls) {
        for (const Point& p : points[cls]) {
            allPoints.emplace_back(p.data(), p.size());
            allClasses.push_back(static_cast<uint16_t>(cls));
        }
    }
    WidenClassLists(coarse, allPoints, allClasses, capacity);
    for (const std::vector<int16_t>& centre : coarse.centres)
        data.centres.insert(data.centres.end(), centre.begin(), centre.end());
    for (const std::vector<uint16_t>& list : coarse.classes) {
        data.centreStarts.push_back(static_cast<uint32_t>(data.classList.size()));
        data.classList.insert(data.classList.end(), list.begin(), list.end());
    }
    data.centreStarts.push_back(static_cast<uint32_t>(data.classList.size()));
    std::printf("%s: %zu prototypes, %zu class-list entries of %zu\n", record.layout.fileName,
        data.prototypeCodes.size(), data.classList.size(), capacity);
    data.classList.resize(capacity, 0);
}

std::vector<uint8_t> trainRecord(const CjkTrainingRecord& record, uint32_t first, uint32_t last)
{
    const char* name = record.layout.fileName;
    const std::vector<std::vector<CjkRawFeatures>> samples = renderSamples(record, first, last);
    size_t sampleCount = 0;
    size_t drawn = 0;
    for (const auto& s : samples) {
        sampleCount += s.size();
        drawn += s.empty() ? 0 : 1;
    }
    std::printf("%s: %zu samples of %zu classes drawn (of %u)\n", name, sampleCount, drawn, record.classCount());
    if (drawn == 0) {
        std::fprintf(stderr, "%s: no class drawn\n", name);
        std::exit(1);
    }
    const IntegerProjection projection = calibratedProjection(record, samples, fitSamples(samples));
    const std::vector<std::vector<Point>> points = projectSamples(samples, projection, record.shift);
    uint32_t padding = 0;
    const std::vector<std::vector<Centre>> prototypes = fitPrototypes(record, points, padding);

    CjkRecognitionData data;
    std::copy(projection.means.begin(), projection.means.end(), data.means.begin());
    data.matrix = projection.weights;
    std::vector<uint8_t> prototypeBytes;
    std::vector<uint16_t> prototypeClasses;
    const std::vector<Point> stored
        = storePrototypes(record, prototypes, padding, data, prototypeBytes, prototypeClasses);
    storeCoarseCentres(record, stored, prototypeClasses, points, data);
    data.tail = record.tail;
    std::vector<uint8_t> bytes = WriteCjkRecognitionData(data, record.layout);
    if (bytes.empty() || !ReadCjkRecognitionData(ByteReader(bytes.data(), bytes.size()), record.layout)) {
        std::fprintf(stderr, "%s: the data do not fit the layout\n", name);
        std::exit(1);
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4 && argc != 6) {
        std::fprintf(
            stderr, "usage: %s <code-table folder> <output folder> [file [first class last class]]\n", argv[0]);
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const auto start = std::chrono::steady_clock::now();
    OcrSetDataFolder(argv[1]);
    const std::string_view only = argc >= 4 ? argv[3] : "";
    const uint32_t first = argc == 6 ? static_cast<uint32_t>(std::strtoul(argv[4], nullptr, 10)) : 0;
    const uint32_t last = argc == 6 ? static_cast<uint32_t>(std::strtoul(argv[5], nullptr, 10)) : UINT32_MAX;
    bool built = false;
    for (const CjkTrainingRecord& record : trainingRecords()) {
        if (!only.empty() && only != record.layout.fileName)
            continue;
        const std::vector<uint8_t> bytes = trainRecord(record, first, last);
        if (!WriteBuiltFile(std::string(argv[2]) + "/" + record.layout.fileName, bytes))
            return 1;
        built = true;
    }
    if (!built) {
        std::fprintf(stderr, "no record named %s\n", std::string(only).c_str());
        return 2;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("done in %.1f s\n", seconds);
    return 0;
}
