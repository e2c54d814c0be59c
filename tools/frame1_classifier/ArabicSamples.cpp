#include "tools/frame1_classifier/ArabicSamples.h"

#include "ocr/alpha/common/CharFeatures.h"
#include "ocr/alpha/frame2/arabic/ArabicClassTable.h"
#include "ocr/alpha/frame2/arabic/ArabicLigatures.h"
#include "ocr/alpha/frame2/arabic/ArabicLineChildren.h"
#include "ocr/alpha/frame2/arabic/ArabicLineStages.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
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

// A word drawn in a style and cut by the module's own stages, with the shaper's glyphs.
struct StageCutWord {
    LineWorkArea area;
    LabelMap labels;
    ArabicStageMeasures measures;
    LineNode* line = nullptr;
    std::vector<LineGlyph> glyphs;

    StageCutWord(FontFace& face, const std::u32string& word, const RenderStyle& style)
    {
        BitmapPTR image {};
        if (face.renderLine(word, style, image, &glyphs))
            line = CutArabicLineIntoPieces(image, area, labels, measures);
        releaseBitmapBlock(image);
    }
    ~StageCutWord() { ReleaseLineWorkArea(area); }
    StageCutWord(const StageCutWord&) = delete;
    StageCutWord& operator=(const StageCutWord&) = delete;
};

// Whether a cluster's ink makes up a piece: it covers at least half of the piece's body columns.
bool makesUp(const LineNode* piece, const std::pair<int32_t, int32_t>& span)
{
    const int32_t overlap = std::min<int32_t>(piece->arabic.ownRight, span.second)
        - std::max<int32_t>(piece->arabic.ownLeft, span.first) + 1;
    return 2 * overlap >= piece->arabic.ownRight - piece->arabic.ownLeft + 1;
}

bool centredIn(const LineNode* piece, const std::pair<int32_t, int32_t>& span)
{
    const int32_t centre = (span.first + span.second) / 2;
    return centre >= piece->arabic.ownLeft && centre <= piece->arabic.ownRight;
}

void addPieceCell(SampleSet& samples, uint16_t cls, const LineNode* piece)
{
    const std::vector<uint8_t> cell(
        piece->cellBitmap, piece->cellBitmap + static_cast<ptrdiff_t>(piece->box.width()) * piece->box.height());
    addCell(samples, cls, cell, piece->box);
}

// Whether the dots the piece's marks make are the letter's, where both are known: a dot the cutting
// gave to the next letter would teach the classifier the letter with the wrong dots.
bool dotsAgree(const LineNode* piece, uint16_t cls)
{
    const std::optional<ArabicDots> dots = ArabicLetterDots(ArabicBaseCode(cls));
    return !dots.has_value() || piece->arabic.dotsAbove < 0
        || *dots == ArabicDots {piece->arabic.dotsAbove, piece->arabic.dotsBelow};
}

// The cells of one cut word, each labelled by the shaper's cluster centred in its piece and making it
// up. A piece with two letters' centres, and a letter that makes up two pieces (a seen cut at a
// tooth, a hamza under an alef standing apart), give no cell: labelled as the whole letter, either
// part would teach the classifier to read a fragment as it.
void addWordCells(SampleSet& samples, const StageCutWord& cut, const std::vector<uint16_t>& classes)
{
    const ClusterSpans spans = clusterSpans(cut.glyphs, classes);
    std::map<uint32_t, int> piecesMadeUp;
    for (const LineNode* p = cut.line->firstChild; p != nullptr; p = p->next)
        if (IsArabicPiece(p))
            for (const auto& [cluster, span] : spans)
                piecesMadeUp[cluster] += makesUp(p, span) ? 1 : 0;
    for (const LineNode* p = cut.line->firstChild; p != nullptr; p = p->next) {
        if (!IsArabicPiece(p) || p->cellBitmap == nullptr)
            continue;
        int centred = 0;
        uint32_t owner = 0;
        for (const auto& [cluster, span] : spans) {
            if (centredIn(p, span)) {
                ++centred;
                owner = cluster;
            }
        }
        if (centred == 1 && makesUp(p, spans.at(owner)) && piecesMadeUp[owner] == 1 && dotsAgree(p, classes[owner]))
            addPieceCell(samples, classes[owner], p);
    }
}

// The cell of a ligature's letters (clusters first to first + letters - 1): the one piece holding
// all their centres and no other letter's, or the pieces each made up of one of them, side by side.
void addLigatureCell(SampleSet& samples, uint16_t ligatureClass, const StageCutWord& cut,
    const std::vector<uint16_t>& classes, uint32_t first, uint32_t letters)
{
    const ClusterSpans spans = clusterSpans(cut.glyphs, classes);
    const auto ours = [&](uint32_t c) { return c >= first && c < first + letters; };
    std::vector<const LineNode*> pieces;
    std::map<uint32_t, bool> held; // each of its letters: whether a piece taken holds it
    for (const auto& [cluster, span] : spans)
        if (ours(cluster))
            held[cluster] = false;
    for (const LineNode* p = cut.line->firstChild; p != nullptr; p = p->next) {
        if (!IsArabicPiece(p) || p->cellBitmap == nullptr)
            continue;
        bool mine = false, others = false;
        for (const auto& [cluster, span] : spans) {
            if (centredIn(p, span) || makesUp(p, span)) {
                (ours(cluster) ? mine : others) = true;
                if (ours(cluster))
                    held[cluster] = true;
            }
        }
        if (mine && others)
            return;
        if (mine)
            pieces.push_back(p);
    }
    // A letter the cutting left between pieces is missing from the cell: the rest would teach the
    // ligature the shape of its other letters alone (a final yeh read as noon-yeh).
    if (pieces.empty() || std::any_of(held.begin(), held.end(), [](const auto& h) { return !h.second; }))
        return;
    LineBox box = pieces.front()->box;
    for (const LineNode* p : pieces) {
        box.left = std::min(box.left, p->box.left);
        box.right = std::max(box.right, p->box.right);
        box.top = std::max(box.top, p->box.top);
        box.bottom = std::min(box.bottom, p->box.bottom);
    }
    const int32_t w = box.width();
    std::vector<uint8_t> cell(static_cast<size_t>(w) * static_cast<size_t>(box.height()), 255);
    for (const LineNode* p : pieces)
        for (int32_t y = 0; y < p->box.height(); ++y)
            for (int32_t x = 0; x < p->box.width(); ++x)
                if (p->cellBitmap[y * p->box.width() + x] == 0)
                    cell[static_cast<size_t>((y + p->box.bottom - box.bottom) * w + (x + p->box.left - box.left))] = 0;
    addCell(samples, ligatureClass, cell, box);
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
                const StageCutWord cut(face, word, style);
                if (cut.line != nullptr)
                    addWordCells(samples, cut, classesOfWord(word));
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
                    const StageCutWord cut(face, word, style);
                    if (cut.line != nullptr)
                        addLigatureCell(samples, k, cut, classesOfWord(word), first, count);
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
