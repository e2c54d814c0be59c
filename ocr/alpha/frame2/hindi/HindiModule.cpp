/*
 * Ties the Hindi recogniser's long-lived data to its two reading paths. A line goes through a
 * fresh classifier context and work area, the line pipeline, and then the result writer; a single
 * character takes a context and one classification. The contexts borrow the trained values held by
 * the module, while the dictionary mapping lasts from loading until release or destruction.
 */
#include "ocr/alpha/frame2/hindi/HindiModule.h"

#include "foundation/core/DataFileMapper.h"
#include "ocr/alpha/common/WordDictionary.h"
#include "ocr/alpha/frame2/CellClassification.h"
#include "ocr/alpha/frame2/ClassifierFiles.h"
#include "ocr/alpha/frame2/LineResults.h"
#include "ocr/alpha/frame2/hindi/HindiCellClassification.h"
#include "ocr/alpha/frame2/hindi/HindiClassCodes.h"
#include "ocr/alpha/frame2/hindi/HindiClasses.h"
#include "ocr/alpha/frame2/hindi/HindiLinePipeline.h"
#include "ocr/alpha/frame2/hindi/HindiResults.h"

#include <new>
#include <vector>

namespace {

constexpr const char* kClassifierFile = "frame2/hindi/hindi_classifier.bin";
constexpr const char* kDictionaryFile = "dict_in.dat";
constexpr const char* kMappingName = "HINDI10";
constexpr int16_t kDictionaryVariant = 2;

} // namespace

HindiModule::HindiModule()
    : m_data([] { return ParseClassifierData(EmbeddedSecondFrameClassifierFile(kClassifierFile), kHindiClassCount); })
    , m_masks(MakeHindiClassMasks())
{
    initTables();
}

HindiModule::~HindiModule()
{
    unloadDictionary();
}

void HindiModule::initTables()
{
    BuildHindiConfusableGroups(m_groups, m_groupCounts);
}

int HindiModule::init(uint16_t /*variant*/)
{
    // The answer is ignored, so the module starts without a dictionary too.
    loadDictionary(kDictionaryVariant);
    initTables();
    return 1;
}

void HindiModule::release()
{
    unloadDictionary();
}

int HindiModule::loadDictionary(int16_t variant)
{
    // A second request while mapped answers 1 without mapping again, so no earlier mapping is
    // lost.
    if (variant != kDictionaryVariant || m_dictionary.mapped())
        return 1;
    m_dictionary = MapWordFile(kDictionaryFile, kMappingName, kHindiLongestWord);
    return m_dictionary.mapped() ? 1 : 0;
}

void HindiModule::unloadDictionary()
{
    if (m_dictionary.mapped())
        unmapDataFile(const_cast<uint8_t*>(m_dictionary.base), nullptr, m_dictionary.size);
    // Clearing the record keeps the destructor from unmapping a second time after release().
    m_dictionary = {};
}

bool HindiModule::createWorkObject(ClassifierContext& context) const
{
    // Tested before the allocation, so missing trained values leave the context unchanged.
    if (!hasClassifierData())
        return false;
    context.candidates.reset(new (std::nothrow) ClassDistance[kHindiCandidates]);
    if (context.candidates == nullptr)
        return false;
    context.classCount = kHindiClassCount;
    context.candidateCapacity = kHindiCandidates;
    context.shift = 7;
    // Borrowed, not owned: the module must outlive the context.
    context.data = &*m_data.get();
    return true;
}

int HindiModule::recognizeLine(LineResultBlock& results, uint8_t classByte, uint16_t /*variant*/, BitmapPTR lineImage)
{
    ClassifierContext context;
    if (!createWorkObject(context))
        return 0;
    LineWorkArea area;
    const bool read = RunHindiLinePipeline(*this, context, lineImage, area, classByte);
    if (read)
        WriteHindiLineResults(FirstTextLine(area), lineImage.header->height, results);
    // Released after the records are written, because they are read from the area's nodes, and on
    // a failed read as well.
    ReleaseLineWorkArea(area);
    return read ? 1 : 0;
}

int HindiModule::recognizeChar(std::span<uint16_t> output, const BitmapPTR& image) const
{
    ClassifierContext context;
    // An image that cannot be unpacked gives an empty cell and ends the call before a context is
    // built.
    std::vector<uint8_t> cell = UnpackCellImage(image);
    if (cell.empty() || !createWorkObject(context))
        return 0;
    CellCandidateBlock record;
    if (RecognizeHindiCharImage(context, cell.data(), static_cast<int16_t>(image.header->width),
            static_cast<int16_t>(image.header->height), record, m_masks)
        <= 0)
        return 0;
    return WriteCellReadings(output, record, GetHindiClassSequence) ? 1 : 0;
}

HindiModule& hindiModule()
{
    static HindiModule module;
    return module;
}
