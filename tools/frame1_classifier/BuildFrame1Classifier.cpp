// Trains the alphabetic frames' classifier values for every module of both frames' tables: renders each class (a
// character, or a cluster shaped as one cell) from the training fonts at several sizes and small distortions, measures
// the 385 features with the engine's own code, fits 64 discriminant axes (LDA) on its classes (on its first ones
// alone when signs were added after its letters, so that the letters keep their distances), scales them into 16-bit
// weights whose sums cannot overflow, picks up to 10 prototypes per class (k-medians in the engine's own integer
// projection), builds the ascending dequantisation table and writes one file per data set of each module, under the
// name its record gives (a first-frame module has one set; a second-frame module two, the second drawn at two sizes
// more). The Arabic module's one set is trained on cells cut from drawn words by its own segmentation stages
// (ArabicSamples.h), never on a Noto Arabic face. The Thai module's upright set also learns from loopless
// drawings made from the looped faces (LoopRemoval.h), never from a held-out face, and chooses its
// prototypes a second time without the drawings that lie among another class's (SampleEditing.h).
// Deterministic: the same fonts give the same bytes.
// The generic steps are tools/classifier_training's; the first frame's own (its sampling, the
// shared bare-stroke centre, the calibration of the distances) are here.
//
//   build_frame1_classifier <output folder> [--calibrate-only] [module name ...]
//
// With names, only those modules are trained (a new module's files, without rewriting the others').
// With --calibrate-only, the modules' distance calibrations are fitted again on their written sets,
// which are left as they are.

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/common/CharFeatures.h"
#include "ocr/alpha/common/ClassifierData.h"
#include "ocr/alpha/frame1/FirstFrameModules.h"
#include "ocr/alpha/frame1/ModuleClassTables.h"
#include "ocr/alpha/frame2/SecondFrameModules.h"
#include "ocr/alpha/frame2/SecondFrameTables.h"
#include "ocr/alpha/frame2/arabic/ArabicClassTable.h"
#include "ocr/alpha/frame2/arabic/ArabicLigatures.h"
#include "ocr/alpha/frame2/arabic/ArabicModule.h"
#include "ocr/alpha/frame2/hindi/HindiClassCodes.h"
#include "ocr/alpha/frame2/thai/ThaiClasses.h"
#include "tools/classifier_training/BuiltFile.h"
#include "tools/classifier_training/DiscriminantAxes.h"
#include "tools/classifier_training/KMedians.h"
#include "tools/classifier_training/ProjectionScaling.h"
#include "tools/classifier_training/SampleEditing.h"
#include "tools/classifier_training/SampleSet.h"
#include "tools/classifier_training/ValueTable.h"
#include "tools/frame1_classifier/ArabicSamples.h"
#include "tools/frame1_classifier/ClassShapeFlags.h"
#include "tools/frame1_classifier/DistanceFit.h"
#include "tools/frame1_classifier/HindiSequenceTable.h"
#include "tools/frame1_classifier/LoopRemoval.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kSizes[] = {16, 22, 30, 44};

const RenderStyle kStyles[] = {
    {0, 0.0, 0, 128, true},
    {0, 0.0, 0, 128, false},
    {0, 0.10, 0, 128, true},
    {0, 0.0, 40, 128, true},
    {0, 0.0, -20, 128, true},
    {0, 0.0, 0, 64, true},
    {0, 0.0, 0, 192, true},
};

// The distance, after the classifier's shift by 6, that a typical correct match should come near:
// the second frame's thresholds (1400 to 3300) ask the nearest class of another look-alike group to
// lie beyond 2100, so its matches are scaled a little further apart.
constexpr double kTargetMatchDistance = 900.0;
constexpr double kSecondFrameMatchDistance = 1000.0;
// Largest magnitude of a projected value: leaves room below the 16-bit clamp.
constexpr double kProjectedRange = 30000.0;
// A class gets a prototype for every this many of its samples (at least one).
constexpr size_t kSamplesPerPrototype = 12;
// The second frame's second set reads doubtful cells again over few classes: it is drawn at two
// sizes more, between those of the first, so that its prototypes sit between the first set's.
constexpr int kRefineSizes[] = {16, 19, 22, 30, 36, 44};

// What the training reads of a module of either frame: its classes' texts and shapes, and the data
// sets it writes with their prototype density.
struct TrainingRecord {
    const char* name;
    std::vector<std::u16string> classTexts;
    std::vector<uint16_t> shapes;
    std::vector<std::pair<const char*, std::span<const int>>> sets; // file, sizes drawn
    double targetDistance;
    int shift = 7; // of the engine's projected sums
    size_t prototypesPerClass = 0; // of a class's shapes; 0: by its samples
    // A module whose cells are cut from drawn words rather than drawn alone has a sampler of its own.
    SampleSet (*sampler)(std::span<const int> sizes) = nullptr;
    size_t mostPrototypes = kMaxPrototypesPerClass;
    int32_t projectionClassCount = 0; // as the module's
    std::vector<std::string> fonts = trainingFontPaths();
    std::vector<RenderStyle> styles {std::begin(kStyles), std::end(kStyles)};
    // Classes [first, end) are drawn again without their stroke loops (LoopRemoval.h), erased and
    // filled, for the loopless faces; those drawings get prototypes of their own, so that a class's
    // looped and loopless forms are not pooled into centres that neither draws.
    std::pair<int32_t, int32_t> looplessClasses {0, 0}; // none
    size_t looplessPrototypes = 0;
    // The centres are chosen again without the samples that lie clearly nearer another class's first
    // centres than their own class's (SampleEditing.h), so that no class reaches into another's.
    bool separateClasses = false;
    // A module whose cells are weighed against the line's levels gets its classes' shape bits,
    // measured on their drawings, as a header of the array named.
    std::pair<const char*, const char*> shapeFlags {nullptr, nullptr}; // file, array
    // A module whose passes weigh distances against fixed thresholds gets a calibration of them,
    // fitted on its first set's training samples, as a header of the constant named.
    struct {
        const char* file = nullptr;
        const char* name = nullptr;
        DistanceTargets targets;
    } calibration {};

    int32_t classCount() const { return static_cast<int32_t>(classTexts.size()); }
    int32_t fittedClassCount() const { return projectionClassCount > 0 ? projectionClassCount : classCount(); }
};

// The Hindi module's word source, the file its sequence table is written to, and its classes' fonts:
// the Devanagari faces of Debian's packages (Noto's are held out for the tests) and the frame's Latin
// faces less Noto, whose digits Noto Devanagari draws as well.
constexpr const char* kHindiWordList = "/usr/share/hunspell/hi_IN.dic";
constexpr const char* kHindiSequenceRows = "frame2/hindi/HindiSequenceRows.h";
constexpr const char* kHindiClassifierFile = "frame2/hindi/hindi_classifier.bin";
constexpr const char* kHindiClassFlagRows = "frame2/hindi/HindiClassFlagRows.h";
constexpr const char* kHindiDistanceCalibration = "frame2/hindi/HindiDistanceCalibration.h";
// The training faces' right readings and nearest wrong classes are mapped a little inside the
// passes' bounds (below 1300, beyond 2100), as unseen faces lie further from the prototypes.
constexpr DistanceTargets kHindiDistanceTargets {850.0, 2100.0};
constexpr int kHindiSizes[] = {18, 26, 36};
constexpr size_t kHindiMostPrototypes = 9;

std::vector<std::string> hindiFontPaths()
{
    std::vector<std::string> fonts = devanagariTrainingFontPaths();
    for (const std::string& path : trainingFontPaths()) {
        if (path.find("/noto/") == std::string::npos)
            fonts.push_back(path);
    }
    return fonts;
}

// The Hindi record, over the sequence table made from the words now (the engine compiles the one
// written beside it); none when the words cannot be read.
std::optional<TrainingRecord> hindiRecord(const std::vector<std::u16string>& sequences)
{
    if (sequences.empty())
        return std::nullopt;
    TrainingRecord r {"Hindi", {}, {}, {{kHindiClassifierFile, kHindiSizes}}, kSecondFrameMatchDistance};
    for (const char16_t c : kHindiSingleCodes)
        r.classTexts.emplace_back(1, c);
    r.classTexts.insert(r.classTexts.end(), sequences.begin(), sequences.end());
    r.shapes.assign(r.classTexts.size(), 0);
    r.mostPrototypes = kHindiMostPrototypes;
    r.fonts = hindiFontPaths();
    r.shapeFlags = {kHindiClassFlagRows, "kHindiClassFlagRows"};
    r.calibration = {kHindiDistanceCalibration, "kHindiDistanceCalibration", kHindiDistanceTargets};
    r.styles = {{0, 0.0, 0, 128, true}, {0, 0.0, 0, 128, false}, {0, 0.08, 0, 128, true}, {0, 0.0, 32, 128, true},
        {0, 0.0, -16, 128, true}};
    return r;
}

// The Thai module's two sets: each combined class is drawn as its shaped cluster. Set 0 reads every
// cell and learns from upright faces, its single-code Thai letters and signs also from their loopless
// drawings (the combined classes keep only their looped ones, as their mark is what tells them from
// their consonant); set 1 ("ThaiSlanted") reads slanted lines again and learns from slanted drawings
// of the faces.
constexpr const char* kThaiClassifierFile = "frame2/thai/thai_classifier.bin";
constexpr const char* kThaiSlantedClassifierFile = "frame2/thai/thai_classifier_slanted.bin";
constexpr int kThaiSizes[] = {18, 26, 36};
constexpr int kThaiShift = 6;
// Fongman and the Thai digits, from this class on, keep their loops: without them they are drawn
// as the letters they resemble (๒ as ง, ๏ as ว), which are then read as them.
constexpr uint16_t kThaiFongmanClass = 156;
constexpr size_t kThaiLooplessPrototypes = 4;

std::vector<TrainingRecord> thaiRecords()
{
    std::vector<TrainingRecord> records;
    for (const bool slanted : {false, true}) {
        TrainingRecord r {slanted ? "ThaiSlanted" : "Thai", {}, {},
            {{slanted ? kThaiSlantedClassifierFile : kThaiClassifierFile, kThaiSizes}}, kSecondFrameMatchDistance,
            kThaiShift};
        for (uint16_t cls = 0; cls < kThaiClassCount; ++cls) {
            const std::span<const char16_t> codes = ThaiClassCodes(cls);
            r.classTexts.emplace_back(codes.begin(), codes.end());
        }
        r.shapes.assign(r.classTexts.size(), 0);
        r.fonts = thaiTrainingFontPaths();
        for (const std::string& path : trainingFontPaths())
            r.fonts.push_back(path);
        const double slant = slanted ? 0.2 : 0.0;
        r.styles = {
            {0, slant, 0, 128, true}, {0, slant, 0, 128, false}, {0, slant, 32, 128, true}, {0, slant, -16, 128, true}};
        if (!slanted) {
            r.looplessClasses = {kThaiFirstThaiClass, kThaiFongmanClass};
            r.looplessPrototypes = kThaiLooplessPrototypes;
            r.separateClasses = true;
        }
        records.push_back(std::move(r));
    }
    return records;
}

std::vector<TrainingRecord> trainingRecords()
{
    std::vector<TrainingRecord> records;
    for (const ModuleConstants* module : kFirstFrameModules) {
        TrainingRecord r {module->name, {}, BuildClassTables(*module).shapes, {{module->classifierFile, kSizes}},
            kTargetMatchDistance};
        for (int32_t cls = 0; cls < module->classCount(); ++cls)
            r.classTexts.emplace_back(module->classText(static_cast<size_t>(cls)));
        r.shift = module->projectionShift;
        r.prototypesPerClass = module->prototypesPerClass;
        r.projectionClassCount = module->projectionClassCount;
        records.push_back(std::move(r));
        // A second set is trained over its own classes alone, in its list's order.
        const SecondClassifierSet& second = module->secondSet;
        if (second.file == nullptr)
            continue;
        const ClassTables tables = BuildClassTables(*module);
        TrainingRecord subset {module->name, {}, {}, {{second.file, kSizes}}, kTargetMatchDistance,
            second.projectionShift, second.prototypesPerClass};
        for (const char16_t c : second.classes) {
            subset.classTexts.emplace_back(1, c);
            subset.shapes.push_back(tables.shapes[tables.classOf(c)]);
        }
        records.push_back(std::move(subset));
    }
    for (const SecondFrameConstants* module : kSecondFrameModules) {
        TrainingRecord r {module->name, {}, BuildSecondFrameTables(*module).shapes,
            {{module->classifierFile, kSizes}, {module->refineClassifierFile, kRefineSizes}},
            kSecondFrameMatchDistance};
        for (const char16_t c : module->classes)
            r.classTexts.emplace_back(1, c);
        records.push_back(std::move(r));
    }
    // Arabic: its cells come from words cut by its own segmentation stages; none is a bare stroke shared
    // with others (an alef and a one are told apart by the classifier alone).
    TrainingRecord arabic {"Arabic", {}, std::vector<uint16_t>(kArabicClassCount, kShapeSmallMark),
        {{kArabicClassifierFile, kSizes}}, kSecondFrameMatchDistance};
    for (const ArabicClassCodes& codes : ArabicClassTable())
        arabic.classTexts.emplace_back(1, codes.presentation);
    arabic.sampler = RenderArabicSamples;
    records.push_back(std::move(arabic));
    // Its ligatures, read at the finer shift, one or two prototypes each.
    TrainingRecord ligatures {"ArabicLigatures", {}, std::vector<uint16_t>(kArabicLigatureCount, kShapeSmallMark),
        {{kArabicLigatureFile, kSizes}}, kSecondFrameMatchDistance, kArabicSecondShift};
    for (const ArabicLigature& ligature : ArabicLigatures())
        ligatures.classTexts.emplace_back(1, ligature.code);
    ligatures.sampler = RenderArabicLigatureSamples;
    ligatures.mostPrototypes = 2;
    records.push_back(std::move(ligatures));
    for (TrainingRecord& thai : thaiRecords())
        records.push_back(std::move(thai));
    return records;
}

// The record's samples; looplessFlags[i] tells whether sample i is a drawing with its loops removed.
SampleSet renderSamples(const TrainingRecord& module, std::span<const int> sizes, std::vector<bool>& looplessFlags)
{
    if (module.sampler != nullptr) {
        SampleSet samples = module.sampler(sizes);
        looplessFlags.assign(samples.size(), false);
        return samples;
    }
    SampleSet samples;
    samples.length = kFeatureLength;
    const std::vector<std::string> refused = devanagariHeldOutFontPaths();
    for (const std::string& path : module.fonts) {
        // The faces the accuracy tests read are never trained on.
        if (std::find(refused.begin(), refused.end(), path) != refused.end() || IsHeldOutThaiFace(path))
            continue;
        std::unique_ptr<FontFace> face = FontFace::open(path);
        if (!face)
            continue;
        for (int32_t cls = 0; cls < module.classCount(); ++cls) {
            const std::u16string_view text = module.classTexts[static_cast<size_t>(cls)];
            if (!face->drawsAll(text))
                continue;
            for (int size : sizes) {
                for (RenderStyle style : module.styles) {
                    style.pixelSize = size;
                    GlyphCell cell;
                    NormalisedCharImage grid;
                    if (!face->renderCell(text, style, cell)
                        || !NormaliseCharImage(cell.width, cell.height, cell.pixels.data(), grid))
                        continue;
                    CharFeatureVector features {};
                    ComputeCharFeatures(grid, cell.width, cell.height, features);
                    samples.add(static_cast<uint16_t>(cls), features);
                    looplessFlags.push_back(false);
                    if (cls < module.looplessClasses.first || cls >= module.looplessClasses.second)
                        continue;
                    for (const LoopRemoval how : {LoopRemoval::Erase, LoopRemoval::Fill}) {
                        GlyphCell loopless;
                        if (!RemoveStrokeLoops(cell, size, how, loopless)
                            || !NormaliseCharImage(loopless.width, loopless.height, loopless.pixels.data(), grid))
                            continue;
                        ComputeCharFeatures(grid, loopless.width, loopless.height, features);
                        samples.add(static_cast<uint16_t>(cls), features);
                        looplessFlags.push_back(true);
                    }
                }
            }
        }
    }
    return samples;
}

using Point = std::array<int16_t, kProjectedLength>;

// Values of the integer projection as the engine computes it.
std::vector<Point> projectAll(const ClassifierData& data, const SampleSet& samples, int shift)
{
    ClassifierContext context;
    context.data = &data;
    context.shift = static_cast<uint8_t>(shift);
    std::vector<Point> out(samples.size());
    CharFeatureVector features {};
    for (size_t i = 0; i < samples.size(); ++i) {
        const std::span<const uint8_t> values = samples.featuresOf(i);
        std::copy(values.begin(), values.end(), features.begin());
        const std::unique_ptr<int16_t[]> p = ProjectFeatures(context, features);
        std::copy_n(p.get(), kProjectedLength, out[i].begin());
    }
    return out;
}

// A cell drawn as a solid block of ink (a bare stroke: l, I, the dotless i in most sans faces) has
// the same grid as every other; only its proportions differ, and they differ as much between faces
// and weights as between these letters. The classes drawn so share one centre for it, the median
// of all their bare strokes, so that a bare stroke ties among them and the line's geometry and
// context choose; a centre of a class's own would win or lose by the faces it was drawn from.
bool isBareBar(std::span<const uint8_t> features)
{
    return std::all_of(features.begin() + kBlockInkFeatures, features.begin() + kDirectionFeatures,
        [](uint8_t ink) { return ink == 64; });
}

// Median distance of each training sample to its own class's nearest prototype, after the shift by 6.
double medianOwnDistance(const ClassifierData& data, const std::vector<Point>& projected, const SampleSet& samples)
{
    ClassifierContext context;
    context.data = &data;
    std::vector<uint32_t> distances;
    for (size_t i = 0; i < samples.size(); i += 7) {
        const uint16_t cls = samples.classes[i];
        distances.push_back(PrototypeDistance(context, projected[i].data(), data.prototypesOf(cls),
                                data.prototypeCounts[cls], kProjectedLength)
            >> 6);
    }
    std::nth_element(
        distances.begin(), distances.begin() + static_cast<std::ptrdiff_t>(distances.size() / 2), distances.end());
    return distances[distances.size() / 2];
}

// The samples of the classes below count, in their order.
SampleSet samplesBelow(const SampleSet& samples, int32_t count)
{
    SampleSet below;
    below.length = samples.length;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (samples.classes[i] < count)
            below.add(samples.classes[i], samples.featuresOf(i));
    }
    return below;
}

// Each class's centres (a class's bare-stroke centre shared, its loopless drawings' own, then k-medians of
// its other samples) over the samples kept (all when kept is empty); their counts go to the data.
std::vector<Centre> chooseCentres(const TrainingRecord& module, const SampleSet& samples,
    const std::vector<Point>& projected, const std::vector<bool>& loopless, const std::vector<bool>& kept,
    bool listBars, ClassifierData& data)
{
    const int32_t classCount = module.classCount();
    Lcg random {0x5EED};
    std::vector<Centre> centres;
    data.prototypeCounts.assign(static_cast<size_t>(classCount), 0);
    std::vector<std::vector<TrainingPoint>> shapes(static_cast<size_t>(classCount));
    std::vector<std::vector<TrainingPoint>> bars(static_cast<size_t>(classCount));
    std::vector<std::vector<TrainingPoint>> looplessShapes(static_cast<size_t>(classCount));
    // A class whose every looped drawing was left out keeps them all.
    std::vector<bool> keepsLooped(static_cast<size_t>(classCount), kept.empty());
    for (size_t i = 0; i < samples.size(); ++i) {
        if (!loopless[i] && !kept.empty() && kept[i])
            keepsLooped[samples.classes[i]] = true;
    }
    for (size_t i = 0; i < samples.size(); ++i) {
        if (!kept.empty() && !kept[i] && (loopless[i] || keepsLooped[samples.classes[i]]))
            continue;
        auto& kind = loopless[i] ? looplessShapes : isBareBar(samples.featuresOf(i)) ? bars : shapes;
        kind[samples.classes[i]].push_back(projected[i]);
    }
    // The classes drawn as a bare stroke in a fair share of their samples, and the one centre
    // they share for it. Marks keep theirs: a dot or an apostrophe is told from the others by
    // its place and size, and the marks beside a letter (the caron of ť) by its own centres.
    std::vector<bool> drawnAsBar(static_cast<size_t>(classCount), false);
    std::vector<TrainingPoint> allBars;
    for (size_t cls = 0; cls < drawnAsBar.size(); ++cls) {
        drawnAsBar[cls] = (module.shapes[cls] & (kShapeSmallMark | kShapeFlat)) == 0
            && 8 * bars[cls].size() >= bars[cls].size() + shapes[cls].size();
        if (drawnAsBar[cls])
            allBars.insert(allBars.end(), bars[cls].begin(), bars[cls].end());
        else
            shapes[cls].insert(shapes[cls].end(), bars[cls].begin(), bars[cls].end());
    }
    if (listBars) {
        std::printf("%s: classes sharing the bare-stroke centre:", module.name);
        for (size_t cls = 0; cls < drawnAsBar.size(); ++cls) {
            if (drawnAsBar[cls])
                std::printf(" %zu", cls);
        }
        std::printf("\n");
    }
    for (int32_t cls = 0; cls < classCount; ++cls) {
        const auto c = static_cast<size_t>(cls);
        if (shapes[c].empty() && !drawnAsBar[c]) {
            std::fprintf(stderr, "%s: no font draws class %d\n", module.name, cls);
            std::exit(1);
        }
        std::vector<Centre> classCentresFound;
        if (drawnAsBar[c])
            classCentresFound.push_back(CoordinateMedian(allBars));
        const std::vector<Centre> looplessCentres
            = KMedians(looplessShapes[c], std::min(module.looplessPrototypes, looplessShapes[c].size()), random);
        if (!shapes[c].empty()) {
            const size_t most = module.mostPrototypes - classCentresFound.size() - looplessCentres.size();
            const size_t wanted = module.prototypesPerClass > 0
                ? module.prototypesPerClass
                : std::max<size_t>(1, shapes[c].size() / kSamplesPerPrototype);
            const size_t count = std::min(most, wanted);
            const std::vector<Centre> found = KMedians(shapes[c], count, random);
            classCentresFound.insert(classCentresFound.end(), found.begin(), found.end());
        }
        classCentresFound.insert(classCentresFound.end(), looplessCentres.begin(), looplessCentres.end());
        data.prototypeCounts[static_cast<size_t>(cls)] = static_cast<uint8_t>(classCentresFound.size());
        centres.insert(centres.end(), classCentresFound.begin(), classCentresFound.end());
    }
    return centres;
}

ClassifierData trainModule(const TrainingRecord& module, const SampleSet& samples, const std::vector<bool>& loopless)
{
    const int32_t classCount = module.classCount();
    std::printf("%s: %zu samples of %d classes\n", module.name, samples.size(), classCount);
    const int32_t fittedCount = module.fittedClassCount();
    const SampleSet fitted = samplesBelow(samples, fittedCount);
    const Eigen::MatrixXd axes = DiscriminantAxes(fitted, fittedCount, kProjectedLength);

    ClassifierData data;
    data.classCount = classCount;
    // A first pass at scale 1 measures the distance scale; the second puts typical matches near the
    // target distance, as far as the 16-bit ranges allow.
    double scale = LargestSafeScale(axes, fitted, kProjectedRange, module.shift);
    for (int pass = 0; pass < 2; ++pass) {
        IntegerProjection projection = ScaleProjection(axes, scale, fitted, module.shift);
        data.weights = std::move(projection.weights);
        data.means = std::move(projection.means);
        const std::vector<Point> projected = projectAll(data, samples, module.shift);
        std::vector<Centre> centres = chooseCentres(module, samples, projected, loopless, {}, pass == 0, data);
        if (module.separateClasses && pass == 1) {
            // The centres again, without the samples that lie among another class's.
            std::vector<TrainingPoint> points(projected.begin(), projected.end());
            std::vector<uint16_t> centreClasses;
            for (size_t cls = 0; cls < data.prototypeCounts.size(); ++cls)
                centreClasses.insert(centreClasses.end(), data.prototypeCounts[cls], static_cast<uint16_t>(cls));
            const std::vector<bool> kept
                = PointsNearTheirOwnCentres(points, samples.classes, centres, centreClasses, classCount);
            std::printf("%s: %zd of %zu samples lie among another class's\n", module.name,
                std::count(kept.begin(), kept.end(), false), kept.size());
            centres = chooseCentres(module, samples, projected, loopless, kept, false, data);
        }
        std::vector<double> coordinates;
        const size_t fittedCentres
            = std::accumulate(data.prototypeCounts.begin(), data.prototypeCounts.begin() + fittedCount, size_t {0});
        for (size_t i = 0; i < fittedCentres; ++i)
            coordinates.insert(coordinates.end(), centres[i].begin(), centres[i].end());
        data.dequantisation = QuantileValueTable(coordinates);
        data.prototypes.clear();
        data.firstPrototype.assign(static_cast<size_t>(classCount), 0);
        uint32_t first = 0;
        for (int32_t cls = 0; cls < classCount; ++cls) {
            data.firstPrototype[static_cast<size_t>(cls)] = first;
            first += data.prototypeCounts[static_cast<size_t>(cls)];
        }
        for (const Centre& c : centres) {
            for (double v : c)
                data.prototypes.push_back(NearestTableEntry(data.dequantisation, v));
        }
        const double median = medianOwnDistance(data, projectAll(data, fitted, module.shift), fitted);
        std::printf("%s: scale %.4f, median distance of a correct match %.0f\n", module.name, scale, median);
        if (pass == 0 && median > 0)
            scale = std::min(
                scale * module.targetDistance / median, LargestSafeScale(axes, fitted, kProjectedRange, module.shift));
    }
    return data;
}

// A set written before, for a calibration fitted again without training; none when it cannot be read.
std::optional<ClassifierData> readClassifierFile(const std::string& path, int32_t classCount)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::optional<ClassifierData> data = ParseClassifierData(bytes, classCount);
    if (!data)
        std::fprintf(stderr, "cannot read the classifier file %s\n", path.c_str());
    return data;
}

// About this many training samples are measured against every class for the calibration.
constexpr size_t kCalibrationSamples = 4000;

bool writeCalibration(
    const TrainingRecord& module, const ClassifierData& data, const SampleSet& samples, const std::string& folder)
{
    if (module.calibration.file == nullptr)
        return true;
    const DistanceCalibration fit = FitDistanceCalibration(
        data, module.shift, samples, samples.size() / kCalibrationSamples, module.calibration.targets);
    return WriteDistanceCalibration(fit, module.calibration.name, folder + "/" + module.calibration.file);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder> [--calibrate-only] [module name ...]\n", argv[0]);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    if (trainingFontPaths().empty()) {
        std::fprintf(stderr, "no training fonts found (fonts-dejavu-core, fonts-noto-core, fonts-freefont-ttf)\n");
        return 1;
    }
    std::vector<std::string_view> chosen(argv + 2, argv + argc);
    const auto calibrateFlag = std::find(chosen.begin(), chosen.end(), "--calibrate-only");
    const bool calibrateOnly = calibrateFlag != chosen.end();
    if (calibrateOnly)
        chosen.erase(calibrateFlag);
    std::vector<TrainingRecord> records = trainingRecords();
    if (chosen.empty() || std::find(chosen.begin(), chosen.end(), "Hindi") != chosen.end()) {
        const std::vector<std::u16string> sequences = BuildHindiSequenceTable(kHindiWordList);
        std::optional<TrainingRecord> hindi = hindiRecord(sequences);
        if (!hindi || !WriteHindiSequenceRows(sequences, std::string(argv[1]) + "/" + kHindiSequenceRows)) {
            std::fprintf(stderr, "cannot make the Hindi sequence table from %s (hunspell-hi)\n", kHindiWordList);
            return 1;
        }
        records.push_back(std::move(*hindi));
    }
    for (const TrainingRecord& module : records) {
        if (!chosen.empty() && std::find(chosen.begin(), chosen.end(), module.name) == chosen.end())
            continue;
        if (calibrateOnly && module.calibration.file == nullptr)
            continue;
        const auto [flagsFile, flagsArray] = module.shapeFlags;
        if (flagsFile != nullptr && !calibrateOnly
            && !WriteClassShapeFlagRows(MeasureClassShapeFlags(module.classTexts, module.fonts), flagsArray,
                std::string(argv[1]) + "/" + flagsFile))
            return 1;
        for (const auto& [file, sizes] : module.sets) {
            std::vector<bool> loopless;
            const SampleSet samples = renderSamples(module, sizes, loopless);
            const std::string path = std::string(argv[1]) + "/" + file;
            std::optional<ClassifierData> data;
            if (calibrateOnly)
                data = readClassifierFile(path, module.classCount());
            else
                data = trainModule(module, samples, loopless);
            if (!data || (!calibrateOnly && !WriteBuiltFile(path, SerializeClassifierData(*data))))
                return 1;
            if (file == module.sets.front().first && !writeCalibration(module, *data, samples, argv[1]))
                return 1;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("done in %.1f s\n", seconds);
    return 0;
}
