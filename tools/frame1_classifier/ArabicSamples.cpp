#include "tools/frame1_classifier/ArabicSamples.h"

#include "ocr/alpha/common/CharFeatures.h"
#include "ocr/alpha/frame2/arabic/ArabicClassTable.h"
#include "ocr/alpha/frame2/arabic/ArabicLigatures.h"
#include "ocr/alpha/frame2/arabic/ArabicLineCut.h"
#include "ocr/alpha/frame2/arabic/ArabicLinePipeline.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Words drawn per face, size and style.
constexpr int kWordsPerDrawing = 120;
constexpr int kMostLetters = 6;
// Words drawn for each ligature per face, size and style.
constexpr int kWordsPerLigature = 2;

const RenderStyle kStyles[] = {
    {0, 0.0, 0, 128, true},
    {0, 0.0, 24, 128, true},
    {0, 0.0, 0, 96, false},
};

// Deterministic random numbers (a linear congruential generator).
struct Random {
    uint64_t state;
    uint32_t next(uint32_t bound)
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>((state >> 33) % bound);
    }
};

std::vector<char16_t> letters()
{
    std::vector<char16_t> out;
    for (char16_t c = 0x0621; c <= 0x064A; ++c) {
        if (IsArabicLetter(c))
            out.push_back(c);
    }
    return out;
}

bool joinsOnRight(char16_t c)
{
    return IsArabicLetter(c) && c != 0x0621;
}

// The class of every character of a word by its joining, and the class of a lam-alef on its lam
// (its alef gets none).
std::vector<uint16_t> classesOfWord(const std::u32string& word)
{
    std::vector<uint16_t> out(word.size(), kNoArabicClass);
    auto at = [&](size_t i) { return static_cast<char16_t>(word[i]); };
    auto startsLamAlef = [&](size_t i) {
        return at(i) == 0x0644 && i + 1 < word.size() && LamAlefPresentationCode(at(i + 1), kArabicFinal) != 0;
    };
    for (size_t i = 0; i < word.size(); ++i) {
        if (i > 0 && startsLamAlef(i - 1))
            continue; // the alef of a lam-alef
        const bool right = i > 0 && ArabicJoinsOnLeft(at(i - 1)) && joinsOnRight(at(i));
        if (startsLamAlef(i)) {
            out[i] = CodeToArabicClass(LamAlefPresentationCode(at(i + 1), right ? kArabicFinal : kArabicIsolated));
            continue;
        }
        const bool left = i + 1 < word.size() && ArabicJoinsOnLeft(at(i)) && joinsOnRight(at(i + 1));
        const ArabicForm form = right && left ? kArabicMedial
            : right                           ? kArabicFinal
            : left                            ? kArabicInitial
                                              : kArabicIsolated;
        out[i] = CodeToArabicClass(ArabicPresentationCode(at(i), form));
    }
    return out;
}

void addCell(SampleSet& samples, uint16_t cls, const std::vector<uint8_t>& cell, const LineBox& box)
{
    NormalisedCharImage grid;
    if (!NormaliseCharImage(box.width(), box.height(), cell.data(), grid))
        return;
    CharFeatureVector features {};
    ComputeCharFeatures(grid, box.width(), box.height(), features);
    samples.add(cls, features);
}

using ClusterSpans = std::map<uint32_t, std::pair<int32_t, int32_t>>; // cluster: ink columns

// The ink columns of each cluster of a word that has a class.
ClusterSpans clusterSpans(const std::vector<LineGlyph>& glyphs, const std::vector<uint16_t>& classes)
{
    ClusterSpans spans;
    for (const LineGlyph& g : glyphs) {
        if (g.left < 0 || g.cluster >= classes.size() || classes[g.cluster] == kNoArabicClass)
            continue;
        auto [it, fresh] = spans.try_emplace(g.cluster, g.left, g.right);
        if (!fresh)
            it->second = {std::min(it->second.first, g.left), std::max(it->second.second, g.right)};
    }
    return spans;
}

// The cluster of each stretch of a piece, the one whose ink covers it most (-1 for none); empty when
// the piece's stretches do not fall into the clusters whose ink is mostly in it one after another.
std::vector<int64_t> stretchOwners(const ArabicPiece& piece, const ClusterSpans& spans)
{
    std::vector<int64_t> owner(piece.stretchCount(), -1);
    for (size_t s = 0; s < piece.stretchCount(); ++s) {
        int32_t best = 0;
        for (const auto& [cluster, span] : spans) {
            const int32_t o = std::min<int32_t>(piece.stretchEnd(s), span.second)
                - std::max<int32_t>(piece.cuts[s], span.first) + 1;
            if (o > best) {
                best = o;
                owner[s] = cluster;
            }
        }
    }
    // The clusters whose ink is mostly in the piece must be exactly those the stretches found.
    std::vector<int64_t> inside;
    for (const auto& [cluster, span] : spans) {
        const int32_t centre = (span.first + span.second) / 2;
        if (centre >= piece.box.left && centre <= piece.box.right)
            inside.push_back(cluster);
    }
    std::vector<int64_t> found(owner.begin(), owner.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::sort(found.begin(), found.end());
    if (found != inside || std::adjacent_find(found.begin(), found.end()) != found.end())
        return {};
    return owner;
}

// The cells of one drawn word, each labelled by the cluster whose ink covers it most. A letter
// whose ink the cutting parted into two pieces (a hamza under an alef that stands apart as a body of
// its own) gives no cell: either part, labelled as the whole letter, would teach the classifier to
// read the bare alef or the bare hamza as the hamza carrier.
void addWordCells(SampleSet& samples, const ArabicLineCut& cut, const std::vector<LineGlyph>& glyphs,
    const std::vector<uint16_t>& classes)
{
    const ClusterSpans spans = clusterSpans(glyphs, classes);
    std::vector<std::vector<int64_t>> owners;
    std::map<int64_t, size_t> piecesOfCluster;
    for (const ArabicPiece& piece : cut.pieces) {
        owners.push_back(stretchOwners(piece, spans));
        std::vector<int64_t> clusters = owners.back();
        std::sort(clusters.begin(), clusters.end());
        clusters.erase(std::unique(clusters.begin(), clusters.end()), clusters.end());
        for (const int64_t cluster : clusters)
            ++piecesOfCluster[cluster];
    }
    std::vector<uint8_t> cell;
    for (size_t p = 0; p < cut.pieces.size(); ++p) {
        const ArabicPiece& piece = cut.pieces[p];
        const std::vector<int64_t>& owner = owners[p];
        for (size_t first = 0; first < owner.size();) {
            size_t last = first;
            while (last + 1 < owner.size() && owner[last + 1] == owner[first])
                ++last;
            LineBox box;
            if (last - first < kArabicMostStretchesPerLetter && piecesOfCluster[owner[first]] == 1
                && BuildArabicCell(cut, piece, first, last, cell, box))
                addCell(samples, classes[static_cast<size_t>(owner[first])], cell, box);
            first = last + 1;
        }
    }
}

// The cell of the stretches of a ligature's letters (clusters first to first + letters - 1), when
// they are one run of a piece holding every one of them.
void addLigatureCell(SampleSet& samples, uint16_t ligatureClass, const ArabicLineCut& cut,
    const std::vector<LineGlyph>& glyphs, const std::vector<uint16_t>& classes, uint32_t first, uint32_t letters)
{
    const ClusterSpans spans = clusterSpans(glyphs, classes);
    const auto ours = [&](int64_t c) { return c >= first && c < int64_t {first} + letters; };
    for (const ArabicPiece& piece : cut.pieces) {
        const std::vector<int64_t> owner = stretchOwners(piece, spans);
        const auto begin = std::find_if(owner.begin(), owner.end(), ours);
        if (begin == owner.end())
            continue;
        const auto end = std::find_if_not(begin, owner.end(), ours);
        std::vector<int64_t> run(begin, end);
        run.erase(std::unique(run.begin(), run.end()), run.end());
        if (run.size() != letters || std::find_if(end, owner.end(), ours) != owner.end())
            return;
        std::vector<uint8_t> cell;
        LineBox box;
        if (BuildArabicCell(cut, piece, static_cast<size_t>(begin - owner.begin()),
                static_cast<size_t>(end - owner.begin()) - 1, cell, box))
            addCell(samples, ligatureClass, cell, box);
        return;
    }
}

// A word drawn in a style and cut by the module's own line cutting, with the shaper's glyphs; false
// when it cannot be drawn or cut.
bool drawAndCut(FontFace& face, const std::u32string& word, const RenderStyle& style, std::vector<LineGlyph>& glyphs,
    ArabicLineCut& cut)
{
    BitmapPTR image {};
    if (!face.renderLine(word, style, image, &glyphs))
        return false;
    const bool cutDone = CutArabicLine(image, cut);
    releaseBitmapBlock(image);
    return cutDone;
}

void addWords(SampleSet& samples, FontFace& face, std::span<const int> sizes, Random& random)
{
    const std::vector<char16_t> alphabet = letters();
    for (const int size : sizes) {
        for (RenderStyle style : kStyles) {
            style.pixelSize = size;
            for (int w = 0; w < kWordsPerDrawing; ++w) {
                std::u32string word;
                const uint32_t length = 1 + random.next(kMostLetters);
                for (uint32_t i = 0; i < length; ++i)
                    word += alphabet[random.next(static_cast<uint32_t>(alphabet.size()))];
                // Every fourth word is a lam-alef word, which random letters seldom make.
                if (w % 4 == 0)
                    word.insert(random.next(static_cast<uint32_t>(word.size() + 1)), U"\u0644\u0627");
                std::vector<LineGlyph> glyphs;
                ArabicLineCut cut;
                if (drawAndCut(face, word, style, glyphs, cut))
                    addWordCells(samples, cut, glyphs, classesOfWord(word));
            }
        }
    }
}

// Each ligature drawn in its form: its letters alone (isolated), after a letter joining them on
// the right (final), or before one joining them on the left (initial); the other letters at random.
void addLigatureWords(SampleSet& samples, FontFace& face, std::span<const int> sizes, Random& random)
{
    std::vector<char16_t> joinLeft;
    std::vector<char16_t> joinRight;
    for (const char16_t c : letters()) {
        if (ArabicJoinsOnLeft(c))
            joinLeft.push_back(c);
        if (joinsOnRight(c))
            joinRight.push_back(c);
    }
    const auto base = [](char16_t presentation) { return ArabicBaseCode(CodeToArabicClass(presentation)); };
    for (const int size : sizes) {
        for (RenderStyle style : kStyles) {
            style.pixelSize = size;
            for (uint16_t k = 0; k < kArabicLigatureCount; ++k) {
                const ArabicLigature& ligature = ArabicLigatures()[k];
                for (int w = 0; w < kWordsPerLigature; ++w) {
                    std::u32string word;
                    if (ligature.form == kArabicFinal)
                        word += joinLeft[random.next(static_cast<uint32_t>(joinLeft.size()))];
                    const auto first = static_cast<uint32_t>(word.size());
                    word += base(ligature.right);
                    word += base(ligature.left);
                    if (ligature.third != 0)
                        word += base(ligature.third);
                    const auto count = static_cast<uint32_t>(word.size()) - first;
                    if (ligature.form == kArabicInitial)
                        word += joinRight[random.next(static_cast<uint32_t>(joinRight.size()))];
                    std::vector<LineGlyph> glyphs;
                    ArabicLineCut cut;
                    if (drawAndCut(face, word, style, glyphs, cut))
                        addLigatureCell(samples, k, cut, glyphs, classesOfWord(word), first, count);
                }
            }
        }
    }
}

// Classes drawn alone in the faces that have them.
void addSingles(SampleSet& samples, const std::vector<std::string>& fonts, uint16_t firstClass, uint16_t endClass,
    std::span<const int> sizes)
{
    for (const std::string& path : fonts) {
        std::unique_ptr<FontFace> face = FontFace::open(path);
        if (!face)
            continue;
        for (uint16_t cls = firstClass; cls < endClass; ++cls) {
            const char16_t code = ArabicClassTable()[cls].presentation;
            for (const int size : sizes) {
                for (RenderStyle style : kStyles) {
                    style.pixelSize = size;
                    GlyphCell cell;
                    if (!face->hasGlyph(code) || !face->renderCell(char32_t {code}, style, cell))
                        continue;
                    const LineBox box {
                        0, static_cast<int16_t>(cell.height - 1), static_cast<int16_t>(cell.width - 1), 0};
                    addCell(samples, cls, cell.pixels, box);
                }
            }
        }
    }
}

// The Arabic training faces; the program stops at a held-out one.
std::vector<std::string> trainingFaces()
{
    const std::vector<std::string> fonts = arabicTrainingFontPaths();
    for (const std::string& path : fonts) {
        if (IsHeldOutArabicFace(path)) {
            std::fprintf(stderr, "refusing the held-out face %s\n", path.c_str());
            std::exit(1);
        }
    }
    return fonts;
}

} // namespace

SampleSet RenderArabicSamples(std::span<const int> sizes)
{
    const std::vector<std::string> fonts = trainingFaces();
    SampleSet samples;
    samples.length = kFeatureLength;
    Random random {0xA2AB1C};
    for (const std::string& path : fonts) {
        std::unique_ptr<FontFace> face = FontFace::open(path);
        if (face)
            addWords(samples, *face, sizes, random);
    }
    addSingles(samples, trainingFontPaths(), 0, kArabicFirstLetterClass, sizes);
    addSingles(samples, fonts, kArabicFirstDigitClass, kArabicClassCount, sizes);
    return samples;
}

SampleSet RenderArabicLigatureSamples(std::span<const int> sizes)
{
    SampleSet samples;
    samples.length = kFeatureLength;
    Random random {0x11FDC8};
    for (const std::string& path : trainingFaces()) {
        std::unique_ptr<FontFace> face = FontFace::open(path);
        if (face)
            addLigatureWords(samples, *face, sizes, random);
    }
    return samples;
}
