/*
 * Runs a Japanese classification from cell to candidate list, in three forms: open, among given
 * codes, and by orientation from a saved feature set. Each builds a local context, lets prepare or
 * the set-up load the data and project the features, then selects, measures and writes its list.
 * The mapped data file and the last nearest centres are shared between calls. Negative results
 * come back before any candidate list is touched.
 */
#include "ocr/cjk/japanese/JapaneseClassifier.h"

#include "ocr/cjk/japanese/JapaneseClassification.h"
#include "ocr/cjk/japanese/JapaneseFeatureTurns.h"

#include <algorithm>

namespace {

CjkDataFile& dataFile()
{
    static CjkDataFile file(JapaneseDataLayout());
    return file;
}

// One object for the whole program: ClassifyJapaneseCharCell overwrites it, and the reference from
// LastJapaneseNearestCentres shows the new contents.
NearestCentres& lastNearest()
{
    static NearestCentres nearest;
    return nearest;
}

std::vector<uint16_t> hintClasses(const uint8_t* hints)
{
    std::vector<uint16_t> classes;
    if (hints == nullptr)
        return classes;
    size_t read = 0;
    // Each pair is a stored code, lead byte first: 0x88, 0x9F forms 0x9F88 and gives class 147. A
    // zero lead byte ends the list; pairs without a class are dropped but still count towards the
    // 36.
    for (const uint8_t* pair = hints; pair[0] != 0 && read < kMaxJapaneseHints; pair += 2, ++read) {
        const int cls = JapaneseCodeToClass(static_cast<uint16_t>(pair[0] | (pair[1] << 8)));
        if (cls >= 0 && static_cast<uint32_t>(cls) < JapaneseClass::Extra)
            classes.push_back(static_cast<uint16_t>(cls));
    }
    return classes;
}

void project(JapaneseClassifierContext& context, const CjkRawFeatures& raw)
{
    ProjectFeatures(raw, context.data->matrix, context.data->means, kCjkProjectionShift, context.projected);
}

// Set-up and features; -2 without data, -1 for a cell without pixels.
int prepare(JapaneseClassifierContext& context, const CjkCellImage& cell, CjkRawFeatures& raw)
{
    // Set-up comes first because the projection reads the matrix and means of the loaded data.
    const int setUp = SetUpJapaneseClassifier(context, cell);
    if (setUp < 0)
        return setUp;
    CjkPlane plane {};
    if (!CjkCellRawFeatures(cell.width, cell.height, cell.pixels, plane, raw))
        return -1;
    project(context, raw);
    return 0;
}

void startList(CandidateList& list)
{
    // Resets the first place as well as the count, so a list that stays empty reads zero there;
    // later places keep their old values.
    list.count = 0;
    list.codes[0] = 0;
    list.dist[0] = 0;
}

} // namespace

int LoadJapaneseRecognitionData(JapaneseClassifierContext& context)
{
    context.data = dataFile().data();
    return context.data != nullptr ? 1 : 0;
}

int SetUpJapaneseClassifier(JapaneseClassifierContext& context, const CjkCellImage& cell)
{
    context.cell = &cell;
    // Either bit of 0x30 turns kana and kanji on together.
    context.kanaKanji = (cell.charClasses & 0x30) != 0;
    context.letters = (cell.charClasses & CjkCellClasses::Letters) != 0;
    context.digits = (cell.charClasses & CjkCellClasses::Digits) != 0;
    ClearJapaneseDataAreas(context);
    if (LoadJapaneseRecognitionData(context) == 0)
        return -2;
    context.level2 = cell.level2 != 0;
    context.restrictedShape = cell.restrictedShape != 0;
    context.shapeFlags = cell.shapeFlags;
    const bool extreme = (cell.shapeFlags & CjkCellShape::Extreme) != 0;
    // The two extremes exclude each other: with both Wide and Tall set, wide wins.
    context.extremelyWide = extreme && (cell.shapeFlags & CjkCellShape::Wide) != 0;
    context.extremelyTall = extreme && !context.extremelyWide && (cell.shapeFlags & CjkCellShape::Tall) != 0;
    // Set-up clears listMode, so callers that want it must set it afterwards, as the two below do.
    context.listMode = false;
    return 0;
}

void ClearJapaneseDataAreas(JapaneseClassifierContext& context)
{
    context.data = nullptr;
}

void EndJapaneseClassification(JapaneseClassifierContext&)
{
}

int ClassifyJapaneseCharCell(const CjkCellImage& cell, CandidateList& list, const uint8_t* hints)
{
    JapaneseClassifierContext context;
    CjkRawFeatures raw {};
    const int prepared = prepare(context, cell, raw);
    if (prepared < 0)
        return prepared;
    context.hints = hintClasses(hints);
    // Cleared so that a cell selected by its shape, which skips the search, does not leave the
    // previous cell's centres behind.
    lastNearest() = NearestCentres {};
    startList(list);
    SelectJapanesePrototypes(context, lastNearest());
    MeasureJapanesePrototypes(context);
    BuildJapaneseCandidates(context, list);
    EndJapaneseClassification(context);
    return 0;
}

int ClassifyJapaneseCharAmongCodes(const CjkCellImage& cell, CandidateList& list, const uint16_t* codes)
{
    JapaneseClassifierContext context;
    CjkRawFeatures raw {};
    const int prepared = prepare(context, cell, raw);
    if (prepared < 0)
        return prepared;
    startList(list);
    context.listMode = true;
    // The codes are in stored form and end at a zero; a null pointer counts as an empty list.
    // Neither shape nor request filters apply, and codes without a class are skipped.
    for (const uint16_t* code = codes; code != nullptr && *code != 0; ++code) {
        const int cls = JapaneseCodeToClassAll(*code);
        if (cls >= 0)
            AppendClassPrototypes(context, static_cast<uint32_t>(cls));
    }
    MeasureJapanesePrototypes(context);
    BuildJapaneseCandidates(context, list);
    EndJapaneseClassification(context);
    return 0;
}

// Orientation 0 must run first for a cell: it leaves the raw features in set.saved, and
// orientations 1 to 3 turn those instead of reading the pixels again. The request and shape flags
// come from the cell in every case. The candidates are copied straight from the best prototypes,
// without BuildJapaneseCandidates and its rules.
int ClassifyJapaneseFeatureSet(const CjkCellImage& cell, JapaneseFeatureSet& set, int orientation)
{
    if (orientation < 0 || orientation > 3)
        return -1;
    JapaneseClassifierContext context;
    if (orientation == 0) {
        const int prepared = prepare(context, cell, set.saved);
        if (prepared < 0)
            return prepared;
    } else {
        const int setUp = SetUpJapaneseClassifier(context, cell);
        if (setUp < 0)
            return setUp;
        project(context, TurnJapaneseFeatures(set.saved, orientation));
    }
    context.listMode = true;
    // A local object, so this call leaves the centres reported by LastJapaneseNearestCentres
    // alone.
    NearestCentres nearest;
    SelectJapanesePrototypes(context, nearest);
    MeasureJapanesePrototypes(context);
    CandidateList& list = set.lists[static_cast<size_t>(orientation)];
    list = CandidateList {};
    for (const PrototypeEntry& entry : context.best) {
        if (list.count == kCjkMaxCandidates)
            break;
        list.codes[list.count] = context.data->prototypeCodes[entry.prototype];
        list.dist[list.count] = entry.distance;
        ++list.count;
    }
    SetRejected(list, kJapaneseRejectLimit);
    set.marks[static_cast<size_t>(orientation)] = 0;
    return 0;
}

// Exchanges the codes and leaves the distances in their places, so the order of distances is
// unchanged. A bad index changes nothing and returns the count, which is no valid index: with 5
// candidates, (0, 3) returns 0 and (0, 5) returns 5.
int SwapCandidateCodes(CandidateList& list, int i, int j)
{
    const int count = std::min<int>(list.count, static_cast<int>(kCjkMaxCandidates));
    if (i < 0 || j < 0 || i >= count || j >= count)
        return count;
    std::swap(list.codes[i], list.codes[j]);
    return i;
}

const NearestCentres& LastJapaneseNearestCentres()
{
    return lastNearest();
}

bool JapaneseClassifierDataMapped()
{
    return dataFile().mapped();
}

// A running classification holds a pointer to the file's data, so call this between
// classifications; each new one asks the file for its data again.
void ReleaseJapaneseClassifierData()
{
    dataFile().release();
}
