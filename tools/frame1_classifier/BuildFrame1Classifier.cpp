// Trains the first frame's classifier values for every module: renders each class from the
// training fonts at several sizes and small distortions, measures the 385 features with the
// engine's own code, fits 64 discriminant axes (LDA), scales them into 16-bit weights whose sums
// cannot overflow, picks up to 10 prototypes per class (k-medians in the engine's own integer
// projection), builds the ascending dequantisation table and writes one file per module of the
// table, under the name its record gives.
// Deterministic: the same fonts give the same bytes.
//
//   build_frame1_classifier <output folder>

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/common/CharFeatures.h"
#include "ocr/alpha/common/ClassifierData.h"
#include "ocr/alpha/frame1/FirstFrameModules.h"
#include "ocr/alpha/frame1/ModuleClassTables.h"
#include "tools/frame1_classifier/GlyphRenderer.h"

#include <Eigen/Dense>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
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

// The distance, after the classifier's shift by 6, that a typical correct match should come near.
constexpr double kTargetMatchDistance = 900.0;
// Largest magnitude of a projected value: leaves room below the 16-bit clamp.
constexpr double kProjectedRange = 30000.0;

struct Sample {
    uint16_t cls;
    CharFeatureVector features;
};

// A small generator of our own: the standard distributions differ between libraries.
struct Lcg {
    uint64_t state;
    uint32_t next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33);
    }
};

std::vector<Sample> renderSamples(const ModuleConstants& module)
{
    std::vector<Sample> samples;
    for (const std::string& path : trainingFontPaths()) {
        std::unique_ptr<FontFace> face = FontFace::open(path);
        if (!face)
            continue;
        for (int32_t cls = 0; cls < module.classCount(); ++cls) {
            const char32_t character = module.classCharacter(static_cast<size_t>(cls));
            if (!face->hasGlyph(character))
                continue;
            for (int size : kSizes) {
                for (RenderStyle style : kStyles) {
                    style.pixelSize = size;
                    GlyphCell cell;
                    NormalisedCharImage grid;
                    if (!face->renderCell(character, style, cell)
                        || !NormaliseCharImage(cell.width, cell.height, cell.pixels.data(), grid))
                        continue;
                    Sample sample {static_cast<uint16_t>(cls), {}};
                    ComputeCharFeatures(grid, cell.width, cell.height, sample.features);
                    samples.push_back(sample);
                }
            }
        }
    }
    return samples;
}

// LDA: the 64 axes that best separate the classes, scaled so that the within-class spread is 1.
Eigen::MatrixXd discriminantAxes(const std::vector<Sample>& samples, int32_t classCount)
{
    const Eigen::Index n = kFeatureLength;
    Eigen::MatrixXd classSums = Eigen::MatrixXd::Zero(n, classCount);
    Eigen::VectorXd classCounts = Eigen::VectorXd::Zero(classCount);
    for (const Sample& s : samples) {
        for (Eigen::Index j = 0; j < n; ++j)
            classSums(j, s.cls) += s.features[static_cast<size_t>(j)];
        classCounts(s.cls) += 1;
    }
    Eigen::MatrixXd means = classSums;
    Eigen::VectorXd total = Eigen::VectorXd::Zero(n);
    for (Eigen::Index c = 0; c < classCount; ++c) {
        if (classCounts(c) > 0)
            means.col(c) /= classCounts(c);
        total += classSums.col(c);
    }
    total /= static_cast<double>(samples.size());
    Eigen::MatrixXd centred(n, static_cast<Eigen::Index>(samples.size()));
    for (size_t i = 0; i < samples.size(); ++i) {
        for (Eigen::Index j = 0; j < n; ++j)
            centred(j, static_cast<Eigen::Index>(i))
                = samples[i].features[static_cast<size_t>(j)] - means(j, samples[i].cls);
    }
    Eigen::MatrixXd within = centred * centred.transpose() / static_cast<double>(samples.size());
    within += Eigen::MatrixXd::Identity(n, n) * (1e-3 * within.trace() / static_cast<double>(n));
    Eigen::MatrixXd between = Eigen::MatrixXd::Zero(n, n);
    for (Eigen::Index c = 0; c < classCount; ++c) {
        if (classCounts(c) == 0)
            continue;
        const Eigen::VectorXd d = means.col(c) - total;
        between += d * d.transpose() / static_cast<double>(classCount);
    }
    Eigen::GeneralizedSelfAdjointEigenSolver<Eigen::MatrixXd> solver(between, within);
    Eigen::MatrixXd axes(n, kProjectedLength);
    for (int k = 0; k < kProjectedLength; ++k) {
        Eigen::VectorXd v = solver.eigenvectors().col(n - 1 - k); // largest first
        // A fixed sign, so that a rerun cannot flip an axis.
        Eigen::Index largest = 0;
        v.cwiseAbs().maxCoeff(&largest);
        if (v(largest) < 0)
            v = -v;
        axes.col(k) = v;
    }
    return axes;
}

// Values of the integer projection as the engine computes it.
std::vector<std::array<int16_t, kProjectedLength>> projectAll(
    const ClassifierData& data, const std::vector<Sample>& samples)
{
    ClassifierContext context;
    context.data = &data;
    std::vector<std::array<int16_t, kProjectedLength>> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        const std::unique_ptr<int16_t[]> p = ProjectFeatures(context, samples[i].features);
        std::copy_n(p.get(), kProjectedLength, out[i].begin());
    }
    return out;
}

// Weights and means for the axes at scale s: weight = round(128 s v), mean from the integer weights.
void fillProjection(ClassifierData& data, const Eigen::MatrixXd& axes, double scale, const std::vector<Sample>& samples)
{
    data.weights.assign(static_cast<size_t>(kProjectedLength) * kFeatureLength, 0);
    data.means.assign(kProjectedLength, 0);
    std::vector<double> featureMean(kFeatureLength, 0.0);
    for (const Sample& s : samples) {
        for (int j = 0; j < kFeatureLength; ++j)
            featureMean[static_cast<size_t>(j)] += s.features[static_cast<size_t>(j)];
    }
    for (double& m : featureMean)
        m /= static_cast<double>(samples.size());
    for (int i = 0; i < kProjectedLength; ++i) {
        double mean = 0.0;
        for (int j = 0; j < kFeatureLength; ++j) {
            const double w = std::clamp(std::round(128.0 * scale * axes(j, i)), -32767.0, 32767.0);
            data.weights[static_cast<size_t>(i) * kFeatureLength + static_cast<size_t>(j)] = static_cast<int16_t>(w);
            mean += w * featureMean[static_cast<size_t>(j)];
        }
        data.means[static_cast<size_t>(i)] = static_cast<int32_t>(std::lround(mean / 128.0));
    }
}

// The largest scale at which no weight leaves 16 bits, no axis sum of 385 bytes leaves 31 bits and
// the projected training values stay inside the range.
double largestSafeScale(const Eigen::MatrixXd& axes, const std::vector<Sample>& samples)
{
    double scale = 1e9;
    std::vector<double> featureMean(kFeatureLength, 0.0);
    for (const Sample& s : samples) {
        for (int j = 0; j < kFeatureLength; ++j)
            featureMean[static_cast<size_t>(j)] += s.features[static_cast<size_t>(j)];
    }
    for (double& m : featureMean)
        m /= static_cast<double>(samples.size());
    for (int i = 0; i < kProjectedLength; ++i) {
        const double largestWeight = axes.col(i).cwiseAbs().maxCoeff();
        scale = std::min(scale, 32000.0 / (128.0 * largestWeight));
        scale = std::min(scale, 2.0e9 / (255.0 * 128.0 * axes.col(i).cwiseAbs().sum()));
        double extreme = 0.0;
        for (const Sample& s : samples) {
            double y = 0.0;
            for (int j = 0; j < kFeatureLength; ++j)
                y += axes(j, i) * (s.features[static_cast<size_t>(j)] - featureMean[static_cast<size_t>(j)]);
            extreme = std::max(extreme, std::abs(y));
        }
        scale = std::min(scale, kProjectedRange / extreme);
    }
    return scale;
}

using Point = std::array<int16_t, kProjectedLength>;

uint32_t l1(const Point& a, const std::array<double, kProjectedLength>& b)
{
    double d = 0.0;
    for (int j = 0; j < kProjectedLength; ++j)
        d += std::abs(a[static_cast<size_t>(j)] - b[static_cast<size_t>(j)]);
    return static_cast<uint32_t>(d);
}

// A cell drawn as a solid block of ink (a bare stroke: l, I, the dotless i in most sans faces) has
// the same grid as every other; only its proportions differ, and they differ as much between faces
// and weights as between these letters. The classes drawn so share one centre for it, the median
// of all their bare strokes, so that a bare stroke ties among them and the line's geometry and
// context choose; a centre of a class's own would win or lose by the faces it was drawn from.
bool isBareBar(const Sample& sample)
{
    return std::all_of(sample.features.begin() + kBlockInkFeatures, sample.features.begin() + kDirectionFeatures,
        [](uint8_t ink) { return ink == 64; });
}

// The coordinate-wise median (the L1 centre). On points of one line, such as the bare strokes, it is
// the point of the median proportions.
std::array<double, kProjectedLength> median(const std::vector<const Point*>& points)
{
    std::array<double, kProjectedLength> centre {};
    std::vector<int16_t> values;
    for (int j = 0; j < kProjectedLength; ++j) {
        values.clear();
        for (const Point* p : points)
            values.push_back((*p)[static_cast<size_t>(j)]);
        std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
        centre[static_cast<size_t>(j)] = values[values.size() / 2];
    }
    return centre;
}

// Up to the given number of centres of a class's points: k-medians (the L1 centre), seeded by farthest points from a
// fixed first choice.
std::vector<std::array<double, kProjectedLength>> classCentres(
    const std::vector<const Point*>& points, size_t most, Lcg& random)
{
    const size_t k = std::min<size_t>(most, std::max<size_t>(1, points.size() / 12));
    std::vector<std::array<double, kProjectedLength>> centres;
    auto asCentre = [](const Point& p) {
        std::array<double, kProjectedLength> c {};
        std::copy(p.begin(), p.end(), c.begin());
        return c;
    };
    centres.push_back(asCentre(*points[random.next() % points.size()]));
    while (centres.size() < k) {
        size_t farthest = 0;
        uint32_t best = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            uint32_t nearest = UINT32_MAX;
            for (const auto& c : centres)
                nearest = std::min(nearest, l1(*points[i], c));
            if (nearest > best) {
                best = nearest;
                farthest = i;
            }
        }
        centres.push_back(asCentre(*points[farthest]));
    }
    std::vector<size_t> assignment(points.size(), 0);
    for (int iteration = 0; iteration < 15; ++iteration) {
        for (size_t i = 0; i < points.size(); ++i) {
            uint32_t nearest = UINT32_MAX;
            for (size_t c = 0; c < centres.size(); ++c) {
                const uint32_t d = l1(*points[i], centres[c]);
                if (d < nearest) {
                    nearest = d;
                    assignment[i] = c;
                }
            }
        }
        for (size_t c = 0; c < centres.size(); ++c) {
            std::vector<const Point*> members;
            for (size_t i = 0; i < points.size(); ++i) {
                if (assignment[i] == c)
                    members.push_back(points[i]);
            }
            if (!members.empty())
                centres[c] = median(members);
        }
    }
    return centres;
}

// 256 ascending values at the quantiles of all centre coordinates.
std::array<int16_t, 256> dequantisationTable(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    std::array<int16_t, 256> table {};
    for (size_t i = 0; i < 256; ++i) {
        const size_t at = std::min(values.size() - 1, (i * (values.size() - 1) + 127) / 255);
        table[i] = static_cast<int16_t>(std::clamp(std::lround(values[at]), -32767L, 32767L));
        if (i > 0 && table[i] <= table[i - 1])
            table[i] = static_cast<int16_t>(std::min(32767, table[i - 1] + 1));
    }
    return table;
}

uint8_t nearestEntry(const std::array<int16_t, 256>& table, double value)
{
    const auto it = std::lower_bound(table.begin(), table.end(), value);
    if (it == table.begin())
        return 0;
    if (it == table.end())
        return 255;
    const auto hi = static_cast<size_t>(it - table.begin());
    return value - table[hi - 1] <= table[hi] - value ? static_cast<uint8_t>(hi - 1) : static_cast<uint8_t>(hi);
}

// Median distance of each training sample to its own class's nearest prototype, after the shift by 6.
double medianOwnDistance(
    const ClassifierData& data, const std::vector<Point>& projected, const std::vector<Sample>& samples)
{
    ClassifierContext context;
    context.data = &data;
    std::vector<uint32_t> distances;
    for (size_t i = 0; i < samples.size(); i += 7) {
        const uint16_t cls = samples[i].cls;
        distances.push_back(PrototypeDistance(context, projected[i].data(), data.prototypesOf(cls),
                                data.prototypeCounts[cls], kProjectedLength)
            >> 6);
    }
    std::nth_element(
        distances.begin(), distances.begin() + static_cast<std::ptrdiff_t>(distances.size() / 2), distances.end());
    return distances[distances.size() / 2];
}

ClassifierData trainModule(const ModuleConstants& module)
{
    const int32_t classCount = module.classCount();
    const std::vector<Sample> samples = renderSamples(module);
    const ClassTables tables = BuildClassTables(module);
    std::printf("%s: %zu samples of %d classes\n", module.name, samples.size(), classCount);
    const Eigen::MatrixXd axes = discriminantAxes(samples, classCount);

    ClassifierData data;
    data.classCount = classCount;
    // A first pass at scale 1 measures the distance scale; the second puts typical matches near the
    // target distance, as far as the 16-bit ranges allow.
    double scale = largestSafeScale(axes, samples);
    for (int pass = 0; pass < 2; ++pass) {
        fillProjection(data, axes, scale, samples);
        const std::vector<Point> projected = projectAll(data, samples);
        Lcg random {0x5EED};
        std::vector<std::array<double, kProjectedLength>> centres;
        data.prototypeCounts.assign(static_cast<size_t>(classCount), 0);
        std::vector<std::vector<const Point*>> shapes(static_cast<size_t>(classCount));
        std::vector<std::vector<const Point*>> bars(static_cast<size_t>(classCount));
        for (size_t i = 0; i < samples.size(); ++i)
            (isBareBar(samples[i]) ? bars : shapes)[samples[i].cls].push_back(&projected[i]);
        // The classes drawn as a bare stroke in a fair share of their samples, and the one centre
        // they share for it. Marks keep theirs: a dot or an apostrophe is told from the others by
        // its place and size, and the marks beside a letter (the caron of ť) by its own centres.
        std::vector<bool> drawnAsBar(static_cast<size_t>(classCount), false);
        std::vector<const Point*> allBars;
        for (size_t cls = 0; cls < drawnAsBar.size(); ++cls) {
            drawnAsBar[cls] = (tables.shapes[cls] & (kShapeSmallMark | kShapeFlat)) == 0
                && 8 * bars[cls].size() >= bars[cls].size() + shapes[cls].size();
            if (drawnAsBar[cls])
                allBars.insert(allBars.end(), bars[cls].begin(), bars[cls].end());
            else
                shapes[cls].insert(shapes[cls].end(), bars[cls].begin(), bars[cls].end());
        }
        if (pass == 0) {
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
            std::vector<std::array<double, kProjectedLength>> classCentresFound;
            if (drawnAsBar[c])
                classCentresFound.push_back(median(allBars));
            if (!shapes[c].empty()) {
                const auto found = classCentres(shapes[c], kMaxPrototypesPerClass - classCentresFound.size(), random);
                classCentresFound.insert(classCentresFound.end(), found.begin(), found.end());
            }
            data.prototypeCounts[static_cast<size_t>(cls)] = static_cast<uint8_t>(classCentresFound.size());
            centres.insert(centres.end(), classCentresFound.begin(), classCentresFound.end());
        }
        std::vector<double> coordinates;
        for (const auto& c : centres)
            coordinates.insert(coordinates.end(), c.begin(), c.end());
        data.dequantisation = dequantisationTable(coordinates);
        data.prototypes.clear();
        data.firstPrototype.assign(static_cast<size_t>(classCount), 0);
        uint32_t first = 0;
        for (int32_t cls = 0; cls < classCount; ++cls) {
            data.firstPrototype[static_cast<size_t>(cls)] = first;
            first += data.prototypeCounts[static_cast<size_t>(cls)];
        }
        for (const auto& c : centres) {
            for (double v : c)
                data.prototypes.push_back(nearestEntry(data.dequantisation, v));
        }
        const double median = medianOwnDistance(data, projected, samples);
        std::printf("%s: scale %.4f, median distance of a correct match %.0f\n", module.name, scale, median);
        if (pass == 0 && median > 0)
            scale = std::min(scale * kTargetMatchDistance / median, largestSafeScale(axes, samples));
    }
    return data;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    if (trainingFontPaths().empty()) {
        std::fprintf(stderr, "no training fonts found (fonts-dejavu-core, fonts-noto-core, fonts-freefont-ttf)\n");
        return 1;
    }
    for (const ModuleConstants* module : kFirstFrameModules) {
        const std::vector<uint8_t> bytes = SerializeClassifierData(trainModule(*module));
        const std::string path = std::string(argv[1]) + "/" + module->classifierFile;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("wrote %s (%zu bytes)\n", path.c_str(), bytes.size());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("done in %.1f s\n", seconds);
    return 0;
}
