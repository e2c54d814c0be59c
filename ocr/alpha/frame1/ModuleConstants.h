#pragma once

// What makes one module of the first frame: its recogniser, its classes and how it writes their
// codes, the shape, variant and look-alike lists of its letters, its dictionaries, its trained
// classifier data, how many candidates it keeps and the hooks where its line passes differ. The
// frame's code is the same for every module; a module is one constant record of this type in a
// header of its own, and one row of the table in FirstFrameModules.h.

#include "ocr/alpha/common/ClassTables.h"
#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/common/TouchingSplit.h"
#include "ocr/alpha/common/WordRules.h"
#include "ocr/core/LanguageRows.h"
#include "ocr/core/OcrEngineState.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// The classes a module of the frame starts with, in this order: a-z, A-Z, 0-9 and 32 symbols. A
// module without symbols takes the first 62.
inline constexpr std::u16string_view kLettersDigitsAndSymbols
    = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789`~!@#$%^&*()-_=+[{]};:'\"<,>.?/\\|";
static_assert(kLettersDigitsAndSymbols.size() == 94);

// The character-class selector's bits and the group masks of the shared classes.
inline constexpr uint16_t kSelectLetters = 0x1;
inline constexpr uint16_t kSelectDigits = 0x2;
inline constexpr uint16_t kSelectSymbols = 0x4;

// A module's national letters allowed under one variant: they get the variant's mask 2 << variant,
// or the given mask (a script read under the letters' bit, its signs under the symbols'); the
// module's other national classes get 0.
struct NationalVariantRow {
    int16_t variant;
    std::u16string_view letters;
    uint16_t mask = 0;
};

// National classes that take shape bits beyond the named lists of the record (kShapeFlat ...).
struct NationalShapeRow {
    uint16_t bits;
    std::u16string_view letters;
};

// The national letters the line geometry reads the line's levels from, those a box falls back on,
// and those whose best reading it doubts less for their size; each added to the frame's shared
// ones. Empty: the levels come from the shared letters alone and the size doubt goes to the letters
// same in both cases.
struct GeometryLetters {
    std::u16string_view levelReferences = u"";
    std::u16string_view fallbackReferences = u"";
    std::u16string_view tolerant = u"";
    // A capital whose accent stands apart from its stem (the Greek Ί), doubted more in a narrow
    // x-height cell (none: 0).
    char16_t narrowAccentedCapital = 0;
};

// What the context, letter-shape and dictionary-correction passes read of a module beyond the shared
// classes; a module that names nothing here runs them on the shared classes alone.
struct ContextRules {
    // Classes with a punctuation rule, and letters read for digits or back, beyond the shared ones.
    std::u16string_view morePunctuationRules = u"";
    std::u16string_view moreLetterDigitLookAlikes = u"";
    // Letters whose reading says too little to tell their neighbours' kind, and letters the
    // letter-shape rules count with the consonants and capitals, beyond the shared ones.
    std::u16string_view moreUncertainKinds = u"";
    std::u16string_view moreConsonantsOrCapitals = u"";
    // Accented letters read where a "6" stands when the accent touches the body, and the bars and
    // rings that make a neighbour digit-like for that rule.
    std::u16string_view sixLookAlikes = u"";
    std::u16string_view barsAndRings = u"";
    // Pairs of letters, the first read where the second stands (a circumflex for an acute): the
    // first of a pair, between two cells, takes the second when it is close.
    std::u16string_view accentPairs = u"";
    // A "9" between letters is a "g", and a "5" whose upper rows are open on the left a "3".
    bool nineAndFiveRules = false;
    // National letters that the dictionary correction doubts more for their size or their case.
    std::u16string_view sizeLookAlikes = u"";
    std::u16string_view sameShapeCasePairs = u"";
    // A same-shape case pair that does not fit the cell's place is tried in a word only when the
    // cell's first distance is above this.
    int32_t sameShapeTriedAbove = 2100;
    // Letters whose two cases look alike, settled by their neighbours (capitals, then small ones).
    std::u16string_view caseByNeighboursUpper = u"";
    std::u16string_view caseByNeighboursLower = u"";
    // Pairs of letters, a marked letter of loan words and its plain letter (â and a): the first is
    // read only where it clearly beats the cell's best other candidate (else that candidate) and in
    // a word the dictionary holds (else the plain letter). Noise on a dot or a diaeresis draws a
    // circumflex far more often than loan words hold one.
    std::u16string_view dictionaryOnlyPairs = u"";
    // National capitals read where their small letter stands, settled by their neighbours and, at a
    // word's start, by their height against the next letter.
    std::u16string_view settledCapitals = u"";
    // Every national capital settled so, whatever its height.
    bool settlesEveryNationalCapital = false;
    // Letters read for digits or back, and letters whose reading says too little of their
    // neighbours' kind, named in place of the shared ones (empty: the shared ones).
    std::u16string_view letterDigitLookAlikesInPlace = u"";
    std::u16string_view uncertainKindsInPlace = u"";
    // A "." at least twice as high as wide and above 0.8 of the line's height is this letter when
    // the classifier offered it (the Greek iota); none: the "." rule alone.
    char16_t tallDotLetter = 0;
    // An apostrophe too short for its line (position flag 0x800) is a comma when one was offered.
    bool shortApostropheIsComma = false;
    // National letters the letter-shape rules read as strokes beside "1 I l |" (the slash test, the
    // digit step and the joins with the next cell).
    std::u16string_view moreStrokeLetters = u"";
    // A stroke "I" at x-height stays "I" after one of these letters at x-height (the stem of a "ы"
    // cut off its soft sign) rather than becoming an "i".
    std::u16string_view keepsStrokeAfter = u"";
    // A stroke between two cells of no known kind is a "1" when it is close.
    bool strokeBetweenUnknownsIsOne = false;
    // The letter a "^" that is no small mark stands for.
    char16_t caretLetter = u'A';
    // The letters whose badly read wide cells hold two touching letters, which the later passes cut.
    std::u16string_view wideCutLetters = u"WwMm";
    // The "1"/"7" stem test says nothing of a cell whose lower part has no interior ink (it has no
    // lean to weigh) rather than reading its lean as upright.
    bool exactStemTest = false;
    // The kind re-ranking weighs a double quote by its place (low beside a neighbour, between
    // letters, else) and lets it become an "n"; between digits a "/" gives way to a "7" read almost
    // as close after it.
    bool quoteKindBases = false;
    bool slashYieldsToSeven = false;
    // A capital whose small letter has its shape, between small letters, becomes that small letter
    // when no closer small reading is offered.
    bool smallTwinAmongSmall = false;
};

struct FirstFrameLinePass;

// A pair of cells the first broken-character pass weighs as one: the cells, the classes of the
// joined cell and of each cell, the scores (distances of their first fitting candidates), the gap
// of their inks at the same height and the joined cell's height.
struct BrokenPair {
    const LineNode* left;
    const LineNode* right;
    uint16_t joined;
    uint16_t leftClass;
    uint16_t rightClass;
    uint32_t joinedScore;
    uint32_t leftScore;
    uint32_t rightScore;
    int32_t gap;
    int32_t sameRowGap;
    int32_t joinedHeight;
    int32_t W;
    int32_t H;
};

enum class PairVerdict : uint8_t { Undecided, Refused, Joined };

// Where a module's first broken-character pass departs from the frame's: the classes a well read
// cell may still be the left or right part of a letter in, and its own rules.
struct BrokenMergeRules {
    std::u32string_view leftParts = U"crvILV1`^([]'.|";
    std::u32string_view rightParts = U"lnvIV1`^)[]'<|";
    // Two cells the pass weighs together whatever their gap (two small marks: a double quote).
    bool (*forcedPair)(const FirstFrameLinePass& pass, const LineNode* left, const LineNode* right) = nullptr;
    // A pair weighed whatever its gap and height tests say (a soft sign and a stroke, a tonos and its
    // capital).
    bool (*weighedDespiteGap)(const FirstFrameLinePass& pass, const LineNode* left, const LineNode* right) = nullptr;
    // The module's refusals of a join the frame's rules took, and joins of those they did not
    // (accepted tells which); Undecided leaves the frame's answer.
    PairVerdict (*judge)(const FirstFrameLinePass& pass, const BrokenPair& pair, bool accepted) = nullptr;
    // Pairs weighed whatever their shapes and the third cell say: two stacked high marks (merged as
    // a double quote), two commas or periods, "(" or "L" before ")". The pass then also refuses "7"
    // from a double quote and a stroke, "n" from "r" and "t" far apart, and a period after a run of
    // three w's.
    bool preferredPairs = false;
};

// Refinements of the frame's shared stages that a module switches on.
struct StageRefinements {
    // The grouping joins every stacked pair that reaches its area test.
    bool joinsEveryStackedPair = false;
    // The grouping joins three flat parts stacked close (the bars of a Ξ).
    bool joinsStackedFlatTriples = false;
    // A narrow cell high in a line with ascenders counts as a high mark.
    bool narrowHighCellsAreMarks = false;
    // The word spaces of an upright line 50 rows high or more pass over the gap before a cell at
    // most 14 columns wide and under a third of the cell before it, unless it is a certain space.
    bool smallCellsJoinTallLines = false;
    // The recheck of joined cells passes over narrow "?" and "!" as over "i" and "j".
    bool recheckSparesNarrowSigns = false;
    // National letters the recheck passes over when narrow, as it does "i" and "j".
    std::u16string_view recheckSparesNarrowLetters = u"";
    // The recheck keeps a cell read as a letter whose mark stands apart whole, whatever its mark
    // weighs.
    bool recheckKeepsMarkedLettersWhole = false;
    // A cell counts as examined by the context pass until the pass finds it a small letter, and so
    // is split only below the higher distance bound.
    bool cellsStartExamined = false;
    // The clean-up of the bands along the line's edges keeps the dots below letters.
    bool keepsDotsBelow = false;
    // The grouping joins a piece hanging a row under a taller part over its columns, however far
    // the two edges stand apart (the tail of a y broken off in small serif print).
    bool joinsBrokenTails = false;
    // Cells at most this many pixels wide and high leave the line before classification, once the
    // dots and accents have joined their letters (0: none).
    int16_t tinyComponentSide = 0;
    // The recheck of joined cells ends, rather than passing on, at a part too light to stand for its
    // cell and at a wide "i" or "j" read closer than 2100 in an italic line.
    bool recheckEndsAtDoubt = false;
    // The part the recheck keeps keeps the columns of its cell, blank ones included.
    bool recheckKeepsCellWidth = false;
    // The letters-and-digits placement of cells against the line's levels (PlacementRule, and the
    // plain factors of the candidate check).
    bool lettersAndDigitsPlacement = false;
    // On a line of wide characters the first splitting stage starts its cut search a quarter, not
    // a half, of a character into the cell.
    bool cutsNearerOnWideLines = false;
    // The merge of broken letters tries a raised "T" "M" pair beside a letter of the line's height
    // as the two pieces of one letter.
    bool mergesRaisedTM = false;
    // The merge of broken letters takes two "v" read as "w" beside a well placed "w" or "W".
    bool mergesVVBesideW = true;
    // The merge by the dictionary's word counts a piece as the merged letter only by its first
    // candidate, not by any of them.
    bool mergeRepeatReadsFirstCandidate = false;
};

struct ClassifierCellInput;
struct LabelMap;
struct NormalisedCharImage;
struct ShapeRuleInput;

// Behaviour that differs by module, called by the line pipeline at fixed points, each after its
// stage. A hook that answers false fails the line; a module leaves a hook empty where it needs none.
struct ModuleHooks {
    bool (*afterClassification)(FirstFrameLinePass& pass) = nullptr;
    bool (*afterSplitting)(FirstFrameLinePass& pass) = nullptr;
    bool (*afterWordPass)(FirstFrameLinePass& pass) = nullptr;
    bool (*afterContextPass)(FirstFrameLinePass& pass) = nullptr;
    // After the last context pass and the false-space filter, before the dictionary correction.
    bool (*beforeWordCorrection)(FirstFrameLinePass& pass) = nullptr;
    // After the dictionary correction and the letter-case pass, while cells still hold classes.
    bool (*afterWordCorrection)(FirstFrameLinePass& pass) = nullptr;
    // After the conversion to codes: the module's word passes on its code page's letters.
    bool (*afterConversion)(FirstFrameLinePass& pass) = nullptr;
    // The module's own first splitting stage, run in place of the frame's.
    bool (*splitTouchingCells)(FirstFrameLinePass& pass) = nullptr;
    // The module's own pass over suspect cells, in place of the frame's; true when it split a cell.
    bool (*splitSuspectCells)(FirstFrameLinePass& pass, int32_t W, int32_t H) = nullptr;
    // Files of the module's own beyond its word files, taken at its first init (a file that cannot
    // be had leaves the module reading without it) and let go at its last release.
    bool (*loadOwnFiles)() = nullptr;
    bool (*releaseOwnFiles)() = nullptr;
    // After the stray dots of a crowded line are gone, before the line is first measured.
    bool (*afterStrayDotRemoval)(FirstFrameLinePass& pass) = nullptr;
    // Before the grouping of a component's parts, which it may do itself; it may also set the stroke
    // continuity the grouping reads.
    bool (*beforeGrouping)(FirstFrameLinePass& pass, LabelMap& labels, uint8_t& continuity) = nullptr;
    // The module's rules for letters the classifier's features confuse, run on every match in place
    // of the frame's.
    void (*refineRanking)(const ClassTables& tables, const NormalisedCharImage& grid, const ClassifierCellInput& cell,
        CellCandidateBlock& block)
        = nullptr;
    // The module's rules of a cell's shape and neighbours, in place of the frame's letter-shape rules
    // in the context passes.
    void (*applyShapeRules)(FirstFrameLinePass& pass, const ShapeRuleInput& in) = nullptr;
    // The module's word spaces, in place of the frame's (W the character width); false without memory.
    bool (*insertWordSpaces)(FirstFrameLinePass& pass, int32_t W) = nullptr;
    // The module's fix of web addresses, in place of the frame's address-line fix.
    void (*fixAddressLine)(FirstFrameLinePass& pass) = nullptr;
    // Offered the part the recheck of joined cells would cut off a cell (its rows first..last of the
    // cell's bitmap), before the recheck decides; it may give the part to a neighbour.
    void (*offerCutPart)(const FirstFrameLinePass& pass, LineNode* cell, int32_t firstRow, int32_t lastRow) = nullptr;
    // The module's joinings of broken letters, in place of the frame's first pass and of its
    // dictionary pass (W, H the character size); false when a merged bitmap cannot be read.
    bool (*joinBrokenCells)(FirstFrameLinePass& pass, int32_t W, int32_t H) = nullptr;
    bool (*joinCellsByDictionary)(FirstFrameLinePass& pass, int32_t W, int32_t H) = nullptr;
    // The module's letter-case pass, in place of the frame's, after the dictionary correction.
    void (*correctLetterCase)(FirstFrameLinePass& pass) = nullptr;
    // The module's check of a cell's candidates against its place, in place of the frame's.
    void (*checkCandidatesByPlace)(const ClassTables& tables, LineNode* cell) = nullptr;
    // The module's context pass, in place of each of the frame's (laterPass as the frame's).
    void (*contextPass)(FirstFrameLinePass& pass, int32_t H, int32_t W, bool laterPass) = nullptr;
    // The module's rule for a sign the frame's context pass would rule on: true when it ruled, with
    // again set when the cell is to be examined again (it merged).
    bool (*signRule)(FirstFrameLinePass& pass, LineNode* cell, const LineNode* previous, bool& again) = nullptr;
    // The module's merge of a cell with the next, in place of the frame's, for the context passes.
    bool (*mergeCells)(FirstFrameLinePass& pass, LineNode* cell, LineNode* next, int32_t H, int32_t W,
        std::u32string_view preferred, bool force, bool requireF)
        = nullptr;
};

// A second trained set over some of the module's classes (listed in the order of its file), read in
// place of the first by a line whose selector has the set's bit; such a line ends after its first
// classification, and the set answers the module's own class indices.
struct SecondClassifierSet {
    const char* file = nullptr; // below ocr/alpha, as the module's first file
    std::u16string_view classes = u"";
    uint16_t selectorBit = 0;
    uint8_t projectionShift = 7;
    uint8_t prototypesPerClass = 0; // as the module's
};

struct ModuleConstants {
    const char* name;
    EngineRecognizer recognizer; // the seam it is installed behind
    // Its trained classifier values in the format of ClassifierData.h, in the file of this path
    // below ocr/alpha (the module's folder); tools/frame1_classifier writes it there.
    const char* classifierFile;
    // Its classes: the shared ones (kLettersDigitsAndSymbols or the first 62 of it), then its own,
    // then those that stand for several UTF-16 units (a consonant with its vowel sign), which only
    // a UTF-16 module has: such a class's character is kFirstClusterUnit + its index among them.
    std::u16string_view sharedClasses;
    std::u16string_view nationalClasses;
    std::span<const std::u16string_view> clusterClasses = {};
    CodeForm codeForm;
    uint16_t languageCode; // the engine's language code that chooses the code page
    int32_t candidateCapacity; // how many candidates a cell keeps, at most kMaxCandidates
    // National letters of the upper-case kind and national signs (« » №); the others are lower
    // case.
    std::u16string_view nationalUpper;
    std::u16string_view nationalSigns = u"";
    // Letters of the national classes by shape bit (0x001 ... 0x040).
    std::u16string_view nationalSameInBothCases;
    std::u16string_view nationalBodyOnly;
    std::u16string_view nationalCapHeight;
    std::u16string_view nationalDescending;
    std::u16string_view nationalNarrow;
    std::span<const NationalShapeRow> nationalShapes = {};
    GeometryLetters geometryLetters = {};
    // Variants whose selector gets the bit 2 << variant when letters are selected: 2..this.
    int16_t lastSelectorVariant;
    std::span<const NationalVariantRow> variantRows;
    // Look-alike groups of 2 to 4 of its letters, added to the frame's shared groups.
    std::span<const std::u16string_view> lookAlikeGroups;
    // National letters whose mark stands apart from the letter: a joined cell read as one of them
    // keeps its mark when its recheck drops a part.
    std::u16string_view nationalDetachedMarks;
    // National letters drawn with straight strokes, added to the shared slant reference classes.
    std::u16string_view nationalSlantReferences;
    // National letters the word spaces count as strokes (as l I 1 |) and as round letters (as o O).
    std::u16string_view spaceStrokeLetters = u"";
    std::u16string_view spaceRoundLetters = u"";
    // The letters the italic test reads, in place of the shared and national ones (empty: those),
    // and the furthest first distance of a cell it reads.
    std::u16string_view slantReferencesInPlace = u"";
    uint16_t italicStrokeDistance = 1799;
    // A variant's word files are those of the language its recogniser reads with that variant
    // (LanguageRows.h); otherDictionary serves a variant of no language (none: it reads without
    // words). The mapping name of the files.
    const char* otherDictionary;
    const char* mappingName;
    // The longest word of the root-word lists (the root words that end compounds), which some
    // languages map beside their dictionary; a variant whose list cannot be mapped reads without its
    // dictionary too.
    int16_t longestRootWord = 0;
    // True when the frame reads each line on a copy of its image, since its clean-up of a
    // fragmented line rewrites the picture it reads.
    bool readsLineCopy = false;
    WordRules words;
    StageRefinements refinements = {};
    ModuleHooks hooks;
    ContextRules context = {};
    BrokenMergeRules brokenMerge = {};
    // Its splitting stages (cellsStartExamined comes from the refinements).
    SplitRules splitting = {};
    // The small letter of a capital's UTF-16 unit, for a module whose letters lie beyond its code
    // page's folds (none: the code page's small letters).
    char16_t (*smallLetter)(char16_t) = nullptr;
    // Letters a small or flat mark may also be read as in one variant's lines (Italian ordinals'
    // raised a and o); none when empty.
    std::u16string_view raisedLetters = {};
    int16_t raisedLettersVariant = 0;
    // Signs of its own a small or a flat mark may also be read as (typographic quotes, dashes, the
    // ellipsis), after the frame's.
    std::u16string_view moreSmallMarks = u"";
    std::u16string_view moreFlatMarks = u"";
    // The right shift of the projected sums of its first classifier set (the builder scales the
    // weights to it).
    uint8_t projectionShift = 7;
    // How many prototypes the builder draws a class's shapes with (beside the centre the classes
    // drawn as a bare stroke share); 0: one for every dozen samples, up to the most a class keeps.
    uint8_t prototypesPerClass = 0;
    // How many of its first classes the builder fits its projection on (axes, scale, value table);
    // the later ones, signs added after the letters were trained, get prototypes in that projection,
    // so that adding them moves no letter's distances. 0: every class.
    int32_t projectionClassCount = 0;
    SecondClassifierSet secondSet = {};

    constexpr int32_t classCount() const
    {
        return static_cast<int32_t>(sharedClasses.size() + nationalClasses.size() + clusterClasses.size());
    }
    // The one unit that names the class in the tables.
    constexpr char16_t classCharacter(size_t cls) const
    {
        if (cls < sharedClasses.size())
            return sharedClasses[cls];
        cls -= sharedClasses.size();
        if (cls < nationalClasses.size())
            return nationalClasses[cls];
        return static_cast<char16_t>(kFirstClusterUnit + (cls - nationalClasses.size()));
    }
    // The units the class stands for.
    constexpr std::u16string_view classText(size_t cls) const
    {
        if (cls < sharedClasses.size())
            return sharedClasses.substr(cls, 1);
        cls -= sharedClasses.size();
        if (cls < nationalClasses.size())
            return nationalClasses.substr(cls, 1);
        return clusterClasses[cls - nationalClasses.size()];
    }
    constexpr const char* dictionaryFile(int16_t variant) const
    {
        const LanguageRow* row = languageRowOf(recognizer, variant);
        return row != nullptr && row->wordDictionary != nullptr ? row->wordDictionary : otherDictionary;
    }
    // The root-word list of a variant; none when it has none.
    constexpr const char* rootWordFile(int16_t variant) const
    {
        const LanguageRow* row = languageRowOf(recognizer, variant);
        return row != nullptr ? row->rootWordList : nullptr;
    }
};

// The most classes a module may have (the largest, Vietnamese, has 230).
inline constexpr size_t kMaxModuleClasses = 1024;

// True when every class is there once, every letter its lists name is one of its classes, its
// variant masks fit 16 bits and its candidate capacity fits the cells (the table checks each module).
constexpr bool IsWellFormedModule(const ModuleConstants& module)
{
    const auto count = static_cast<size_t>(module.classCount());
    if (count == 0 || count > kMaxModuleClasses)
        return false;
    // A cluster is written as its units, which only six-field records of UTF-16 units can carry.
    if (!module.clusterClasses.empty() && module.codeForm != CodeForm::Utf16)
        return false;
    for (const std::u16string_view cluster : module.clusterClasses) {
        if (cluster.size() < 2 || cluster.size() > kMaxClusterUnits)
            return false;
    }
    // Sorted, so that a repeat is a neighbour and a look-up a binary search: compilers bound the
    // steps of a constant evaluation.
    std::array<char16_t, kMaxModuleClasses> sorted {};
    for (size_t cls = 0; cls < count; ++cls)
        sorted[cls] = module.classCharacter(cls);
    std::sort(sorted.begin(), sorted.begin() + static_cast<ptrdiff_t>(count));
    if (std::adjacent_find(sorted.begin(), sorted.begin() + static_cast<ptrdiff_t>(count))
        != sorted.begin() + static_cast<ptrdiff_t>(count))
        return false;
    auto allClasses = [&](std::u16string_view letters) {
        for (const char16_t c : letters) {
            if (!std::binary_search(sorted.begin(), sorted.begin() + static_cast<ptrdiff_t>(count), c))
                return false;
        }
        return true;
    };
    for (const NationalVariantRow& row : module.variantRows) {
        if (row.variant < 0 || row.variant > 14 || !allClasses(row.letters))
            return false;
    }
    for (const std::u16string_view group : module.lookAlikeGroups) {
        if (!allClasses(group))
            return false;
    }
    for (const NationalShapeRow& row : module.nationalShapes) {
        if (!allClasses(row.letters))
            return false;
    }
    return module.candidateCapacity > 0 && module.candidateCapacity <= kMaxCandidates
        && allClasses(module.nationalUpper) && allClasses(module.nationalSigns)
        && allClasses(module.nationalSameInBothCases) && allClasses(module.nationalBodyOnly)
        && allClasses(module.nationalCapHeight) && allClasses(module.nationalDescending)
        && allClasses(module.nationalNarrow) && allClasses(module.nationalSlantReferences)
        && allClasses(module.nationalDetachedMarks) && allClasses(module.refinements.recheckSparesNarrowLetters)
        && allClasses(module.spaceStrokeLetters) && allClasses(module.spaceRoundLetters)
        && allClasses(module.geometryLetters.levelReferences) && allClasses(module.geometryLetters.fallbackReferences)
        && allClasses(module.geometryLetters.tolerant)
        && (module.geometryLetters.narrowAccentedCapital == 0
            || allClasses(std::u16string_view(&module.geometryLetters.narrowAccentedCapital, 1)))
        && allClasses(module.context.morePunctuationRules) && allClasses(module.context.moreLetterDigitLookAlikes)
        && allClasses(module.context.moreUncertainKinds) && allClasses(module.context.moreConsonantsOrCapitals)
        && allClasses(module.context.sixLookAlikes) && allClasses(module.context.barsAndRings)
        && allClasses(module.context.accentPairs) && module.context.accentPairs.size() % 2 == 0
        && allClasses(module.context.dictionaryOnlyPairs) && module.context.dictionaryOnlyPairs.size() % 2 == 0
        && allClasses(module.context.sizeLookAlikes) && allClasses(module.context.sameShapeCasePairs)
        && allClasses(module.context.caseByNeighboursUpper) && allClasses(module.context.caseByNeighboursLower)
        && allClasses(module.context.settledCapitals) && allClasses(module.raisedLetters)
        && allClasses(module.moreSmallMarks) && allClasses(module.moreFlatMarks) && allClasses(module.secondSet.classes)
        && allClasses(module.context.letterDigitLookAlikesInPlace) && allClasses(module.context.uncertainKindsInPlace)
        && allClasses(module.slantReferencesInPlace) && allClasses(module.context.moreStrokeLetters)
        && allClasses(module.context.keepsStrokeAfter) && allClasses(module.context.wideCutLetters)
        && (module.context.tallDotLetter == 0 || allClasses(std::u16string_view(&module.context.tallDotLetter, 1)))
        && (module.secondSet.file == nullptr) == module.secondSet.classes.empty() && module.projectionClassCount >= 0
        && module.projectionClassCount <= module.classCount();
}
