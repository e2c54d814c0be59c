/*
 * Runs Thai line recognition on state shared by the whole process: two classifier data sets, the
 * look-alike tables and a mapped dictionary. Each line gets its own pair of contexts and its own
 * work area, so candidates and nodes from one line do not reach the next. The pipeline fills the
 * area, the text line in it is turned into result records, and only then is the area released. The
 * contexts point into the module's data sets and must not outlive the module.
 */
#include "ocr/alpha/frame2/thai/ThaiModule.h"

#include "foundation/core/DataFileMapper.h"
#include "ocr/alpha/common/WordDictionary.h"
#include "ocr/alpha/frame2/ClassifierFiles.h"
#include "ocr/alpha/frame2/LineResults.h"
#include "ocr/alpha/frame2/thai/ThaiCellClassification.h"
#include "ocr/alpha/frame2/thai/ThaiLinePipeline.h"
#include "ocr/words/ThaiWords.h"

#include <new>
#include <vector>

namespace {

constexpr const char* kClassifierFile = "frame2/thai/thai_classifier.bin";
constexpr const char* kSlantedClassifierFile = "frame2/thai/thai_classifier_slanted.bin";
constexpr const char* kDictionaryFile = "dict_th.dat";
constexpr const char* kMappingName = "CLS82";
constexpr uint8_t kThaiShift = 6;

// The candidate array holds exactly the number of entries announced as its capacity, so change
// both together. The data is borrowed, not copied.
bool createContext(ClassifierContext& context, const ClassifierData& data)
{
    context.candidates.reset(new (std::nothrow) ClassDistance[kThaiCandidates]);
    if (context.candidates == nullptr)
        return false;
    context.classCount = kThaiClassCount;
    context.candidateCapacity = kThaiCandidates;
    context.shift = kThaiShift;
    context.data = &data;
    return true;
}

} // namespace

ThaiModule::ThaiModule()
    : m_cellSet([] { return ParseClassifierData(EmbeddedSecondFrameClassifierFile(kClassifierFile), kThaiClassCount); })
    , m_slantedSet([] {
        return ParseClassifierData(EmbeddedSecondFrameClassifierFile(kSlantedClassifierFile), kThaiClassCount);
    })
{
    initTables();
}

ThaiModule::~ThaiModule()
{
    unloadDictionary();
}

void ThaiModule::initTables()
{
    BuildThaiConfusableGroups(m_groups, m_groupCounts);
}

int ThaiModule::init(uint16_t /*variant*/)
{
    // The result is dropped on purpose of the contract: init answers 1 even when no dictionary
    // could be mapped.
    loadDictionary(kThaiDictionaryVariant);
    initTables();
    return 1;
}

void ThaiModule::release()
{
    unloadDictionary();
}

int ThaiModule::loadDictionary(int16_t variant)
{
    // Only variant 14 names a file; the others have nothing defined to map.
    if (variant != kThaiDictionaryVariant || m_dictionary.mapped())
        return 1;
    // The mapping stays in a local until its header passes the check, so the member never holds a
    // rejected file. Unmapping must come before the local is cleared, since clearing loses the
    // base address and size.
    MappedDataFile file = MapWordFile(kDictionaryFile, kMappingName, static_cast<int16_t>(kLongestThaiWord));
    if (file.mapped() && !IsValidThaiDictionary(file.reader())) {
        unmapDataFile(const_cast<uint8_t*>(file.base), nullptr, file.size);
        file = {};
    }
    m_dictionary = file;
    return m_dictionary.mapped() ? 1 : 0;
}

void ThaiModule::unloadDictionary()
{
    if (m_dictionary.mapped())
        unmapDataFile(const_cast<uint8_t*>(m_dictionary.base), nullptr, m_dictionary.size);
    // Clearing the member makes a second call do nothing, as when release is followed by the
    // destructor.
    m_dictionary = {};
}

bool ThaiModule::createWorkObject(ThaiWorkPair& pair) const
{
    // The data check must come first: the two dereferences rely on both sets having a value. If
    // the second context fails, the first is emptied too, so a caller never gets half a pair.
    if (!hasClassifierData() || !createContext(pair.cells, *m_cellSet.get())
        || !createContext(pair.slanted, *m_slantedSet.get())) {
        pair.cells = {};
        pair.slanted = {};
        return false;
    }
    return true;
}

int ThaiModule::recognizeLine(LineResultBlock& results, uint8_t classByte, uint16_t variant, BitmapPTR lineImage)
{
    return readLine(results, classByte, variant, lineImage);
}

int ThaiModule::readLine(LineResultBlock& results, uint16_t classValue, uint16_t variant, BitmapPTR lineImage) const
{
    ThaiWorkPair pair;
    if (!createWorkObject(pair))
        return 0;
    LineWorkArea area;
    const bool read = RunThaiLinePipeline(*this, pair, lineImage, area, classValue, variant);
    // Records are written while the area still owns the nodes. A failed read skips this and leaves
    // the results untouched, yet still releases the area.
    if (read)
        WriteThaiLineResults(FirstTextLine(area), lineImage.header->height, results);
    ReleaseLineWorkArea(area);
    return read ? 1 : 0;
}

int ThaiModule::recognizeChar(std::span<uint16_t> output, const BitmapPTR& image) const
{
    ThaiWorkPair pair;
    std::vector<uint8_t> cell = UnpackCellImage(image);
    if (cell.empty() || !createWorkObject(pair))
        return 0;
    const ThaiCell input {static_cast<int16_t>(image.header->width), static_cast<int16_t>(image.header->height),
        kThaiAllClasses, cell.data()};
    CellCandidateBlock record;
    constexpr uint16_t kEveryClass = 7;
    if (ClassifyThaiCell(pair.cells, input, record, kEveryClass) <= 0)
        return 0;
    return WriteCellReadings(output, record, ThaiClassCodes) ? 1 : 0;
}

int RecognizeThaiLine(LineResultBlock& results, uint16_t classValue, uint16_t variant, BitmapPTR lineImage)
{
    return thaiModule().readLine(results, classValue, variant, lineImage);
}

void WriteThaiLineResults(const LineNode* textLine, int32_t imageHeight, LineResultBlock& results)
{
    const auto codesOf = [](const LineNode& node, NodeCodes& codes) -> size_t {
        if (node.spaceFlag != 0) {
            codes[0] = u' ';
            return 1;
        }
        const std::span<const char16_t> units = ThaiClassCodes(node.result.candidates[0]);
        std::copy(units.begin(), units.end(), codes.begin());
        // An empty node yields no codes whatever was copied above; a class with two codes yields
        // two.
        return node.result.count == 0 ? 0 : units.size();
    };
    WriteLineResults(textLine, imageHeight, results, codesOf, RecordOverflow::SplitNode);
}

ThaiModule& thaiModule()
{
    static ThaiModule module;
    return module;
}
