/*
 * Serves one language of the frame from its constant record: init readies the class tables and a
 * dictionary, and each line or character call then builds its own RecognizerContext over the
 * module's shared tables and trained sets. A line goes through createClassifier, the line pipeline
 * and WriteLineResults, and its work area is released at the end whatever came out. The word
 * dictionary has two sources, a mapping the module owns or the file held by the engine state, and
 * m_readsState tells which one dictionary() answers from. The table's instances are made once and
 * handed to the engine state as plain pointers.
 */
#include "ocr/alpha/frame2/SecondFrameModule.h"

#include "foundation/core/DataFileMapper.h"
#include "ocr/alpha/common/ResultRecords.h"
#include "ocr/alpha/frame2/CellClassification.h"
#include "ocr/alpha/frame2/ClassifierFiles.h"
#include "ocr/alpha/frame2/SecondFrameLinePipeline.h"
#include "ocr/alpha/frame2/SecondFrameModules.h"
#include "ocr/alpha/frame2/SecondFrameTables.h"
#include "ocr/alpha/frame2/arabic/ArabicModule.h"
#include "ocr/alpha/frame2/hindi/HindiModule.h"
#include "ocr/alpha/frame2/thai/ThaiModule.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// Two variants without a file count as the same, while a null name never equals a real one; strcmp
// is reached only with two names.
bool sameFile(const char* a, const char* b)
{
    return a == nullptr || b == nullptr ? a == b : std::strcmp(a, b) == 0;
}

// A context over one data set with room for the module's ten candidates; false without memory.
bool makeContext(ClassifierContext& context, const ClassifierData& data, const ClassTables& tables)
{
    context.candidates.reset(new (std::nothrow) ClassDistance[kSecondFrameCandidates]);
    if (context.candidates == nullptr)
        return false;
    context.classCount = tables.classCount;
    context.candidateCapacity = kSecondFrameCandidates;
    context.shift = 7;
    // The context only borrows the data set and the tables, so the module must outlive it.
    context.data = &data;
    context.tables = &tables;
    return true;
}

// The 32-bit header entry n of a word file, or 0 outside it.
int32_t headerEntry(const MappedDataFile& file, size_t n)
{
    // Entry n needs 4 * (n + 1) bytes: entry 26 ends at byte 108, so a 107-byte file gives 0 for
    // it. A negative size is ruled out first because the cast would turn it into a huge number.
    if (file.base == nullptr || file.size < 0 || 4 * (n + 1) > static_cast<size_t>(file.size))
        return 0;
    int32_t value = 0;
    std::memcpy(&value, file.base + 4 * n, sizeof value);
    return value;
}

} // namespace

SecondFrameModule::SecondFrameModule(const SecondFrameConstants& constants)
    : m_constants(constants)
    , m_cellSet([&constants] {
        return ParseClassifierData(EmbeddedSecondFrameClassifierFile(constants.classifierFile), constants.classCount());
    })
    , m_refineSet([&constants] {
        return ParseClassifierData(
            EmbeddedSecondFrameClassifierFile(constants.refineClassifierFile), constants.classCount());
    })
{
    buildTables();
}

SecondFrameModule::~SecondFrameModule()
{
    unloadDictionary();
    unloadDictionaryIndex();
}

void SecondFrameModule::buildTables()
{
    m_tables = BuildSecondFrameTables(m_constants);
    m_masks = SecondFrameGroupMasks(m_tables);
}

int SecondFrameModule::init(uint16_t variant)
{
    // An init while others still hold the module leaves alone the tables their contexts point
    // into.
    if (m_referenceCount == 0)
        buildTables();
    ++m_referenceCount;
    loadDictionary(static_cast<int16_t>(variant));
    return 1;
}

void SecondFrameModule::release()
{
    if (m_referenceCount == 0)
        return;
    if (--m_referenceCount == 0)
        unloadDictionary();
}

int SecondFrameModule::loadDictionary(int16_t variant)
{
    // The old variant's file name is found through m_loadedVariant, so the comparison has to come
    // before that field changes. Variants that share a file keep the mapping.
    const char* file = m_constants.dictionaryFile(variant);
    // Another variant's words never check this variant's lines (Indonesian against English).
    if (!sameFile(file, m_constants.dictionaryFile(m_loadedVariant)))
        unloadDictionary();
    // Set before the checks below, because acceptsWordFile() and dictionary() both work from the
    // loaded variant.
    m_loadedVariant = variant;
    if (file == nullptr)
        return 1;
    // The state's file takes precedence over a mapping of the module's own. The flag is set after
    // unloadDictionary() because that call clears it.
    if (ocrEngineState().holds(EngineDataFile::WordDictionary, file)) {
        unloadDictionary();
        m_readsState = true;
        return dictionary().mapped() ? 1 : 0;
    }
    m_readsState = false;
    // A dictionary still mapped here is the same file as before, so a repeated init does not map
    // it twice.
    if (!m_dictionary.mapped())
        m_dictionary = MapWordFile(file, m_constants.mappingName, m_constants.longestWord);
    // Checked again even for a kept mapping, as the module's check also takes the variant.
    if (m_dictionary.mapped() && !acceptsWordFile(m_dictionary)) {
        unloadDictionary();
        return 0;
    }
    return m_dictionary.mapped() ? 1 : 0;
}

bool SecondFrameModule::acceptsWordFile(const MappedDataFile& file) const
{
    return m_constants.acceptsWordFile == nullptr || m_constants.acceptsWordFile(file.base, file.size, m_loadedVariant);
}

void SecondFrameModule::unloadDictionary()
{
    m_readsState = false;
    // While the state's file is in use m_dictionary is empty, so only the flag changes and that
    // file is left alone. Clearing the record makes a second call do nothing.
    if (m_dictionary.mapped())
        unmapDataFile(const_cast<uint8_t*>(m_dictionary.base), nullptr, m_dictionary.size);
    m_dictionary = {};
}

MappedDataFile SecondFrameModule::dictionary() const
{
    if (!m_readsState)
        return m_dictionary;
    // Looked up and checked again at each call, so the module keeps no pointer of its own into the
    // state's file.
    const MappedDataFile held = StateWordFile(
        EngineDataFile::WordDictionary, m_constants.dictionaryFile(m_loadedVariant), m_constants.longestWord);
    return held.mapped() && acceptsWordFile(held) ? held : MappedDataFile {};
}

WordDictionary SecondFrameModule::wordDictionary() const
{
    const MappedDataFile file = dictionary();
    if (!file.mapped() || m_constants.wordRules == nullptr)
        return {};
    return {file.base, file.size, m_constants.wordRules, m_constants.languageCode, m_loadedVariant, false};
}

int SecondFrameModule::loadDictionaryIndex()
{
    if (!m_indexFile.mapped()) {
        m_indexFile = MapWordFile(m_constants.dictionaryFile(1), "DE10", m_constants.longestWord);
        if (!m_indexFile.mapped())
            return 0;
        // m_index[0] takes header entry 2 and m_index[24] takes entry 26. Entry 1 is the byte
        // offset of the word area from the start of the file.
        for (size_t n = 0; n < m_index.size(); ++n)
            m_index[n] = headerEntry(m_indexFile, n + 2);
        m_wordArea = m_indexFile.base + headerEntry(m_indexFile, 1);
    }
    return 1;
}

void SecondFrameModule::unloadDictionaryIndex()
{
    if (m_indexFile.mapped())
        unmapDataFile(const_cast<uint8_t*>(m_indexFile.base), nullptr, m_indexFile.size);
    m_indexFile = {};
    m_index = {};
    // The word area lies inside the mapping, so its pointer has to go with it.
    m_wordArea = nullptr;
}

bool SecondFrameModule::createClassifier(RecognizerContext& context) const
{
    // hasClassifierData() must come first: without the data cellSet() or refineSet() answers null,
    // and the later operands dereference both.
    if (!hasClassifierData() || !makeContext(context.cells, *cellSet(), m_tables)
        || !makeContext(context.refine, *refineSet(), m_tables)) {
        context.cells.candidates.reset();
        context.refine.candidates.reset();
        return false;
    }
    context.cells.resolveConfusions = ApplyFirstPassLookAlikeRules;
    // This points into the context itself, so a RecognizerContext must stay where it was filled; a
    // copy would still refer to the first one's cells.
    context.state.context = &context.cells;
    return true;
}

int SecondFrameModule::recognizeLine(LineResultBlock& results, uint8_t classByte, uint16_t variant, BitmapPTR lineImage)
{
    RecognizerContext context;
    if (!createClassifier(context))
        return 0;
    LineWorkArea area;
    const bool read
        = RunSecondFrameLinePipeline(*this, context, lineImage, area, classByte, static_cast<int16_t>(variant));
    if (read)
        WriteLineResults(FirstTextLine(area), lineImage.header->height, m_tables, results);
    ReleaseLineWorkArea(area);
    return read ? 1 : 0;
}

int SecondFrameModule::recognizeChar(
    std::span<uint16_t> output, CellShapeType shape, uint8_t classByte, const BitmapPTR& image)
{
    RecognizerContext context;
    if (image.header == nullptr || image.bits == nullptr || image.header->bitCount != 1 || !createClassifier(context))
        return 0;
    const int32_t width = image.header->width;
    const int32_t height = std::abs(image.header->height);
    // Both sides must fit int16_t, as the box below stores the last row and column in that type.
    if (width < 1 || height < 1 || width > INT16_MAX || height > INT16_MAX)
        return 0;
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::unique_ptr<uint8_t[]> cell(new (std::nothrow) uint8_t[size]);
    if (cell == nullptr)
        return 0;
    std::fill_n(cell.get(), size, uint8_t {255});
    UnpackLineBitmap(image, cell.get());
    LineNode node {};
    // The bounds are inclusive: an image 20 wide and 30 high gives 19 and 29.
    node.box = {0, static_cast<int16_t>(height - 1), static_cast<int16_t>(width - 1), 0};
    node.cellBitmap = cell.get();
    const int count = ClassifyNodeCellAs(context, &node, shape, classByte, m_masks);
    node.cellBitmap = nullptr;
    // Tested before the first write, so a failure leaves the output unchanged. Three candidates
    // need five elements: the count, three codes and the distance byte.
    if (count <= 0 || output.size() < static_cast<size_t>(count) + 2)
        return 0;
    output[0] = static_cast<uint16_t>(count);
    for (int i = 0; i < count; ++i)
        output[static_cast<size_t>(i) + 1] = m_tables.classCodes[node.result.candidates[i]] & 0xFF;
    output[static_cast<size_t>(count) + 1] = static_cast<uint16_t>(ResultCodeAndDistance(node) >> 8);
    return 1;
}

SecondFrameModule& secondFrameModule(size_t row)
{
    // Built on the first call, once even when several threads arrive together. The vector never
    // changes afterwards, so references to its modules last until static destruction. The row is
    // not checked and must be below the table's size.
    static const std::vector<std::unique_ptr<SecondFrameModule>> modules = [] {
        std::vector<std::unique_ptr<SecondFrameModule>> made;
        for (const SecondFrameConstants* constants : kSecondFrameModules)
            made.push_back(std::make_unique<SecondFrameModule>(*constants));
        return made;
    }();
    return *modules[row];
}

SecondFrameModule& englishModule()
{
    // Relies on the English record being the first row of kSecondFrameModules.
    return secondFrameModule(0);
}

void InstallSecondFrameModules(OcrEngineState& state)
{
    for (size_t row = 0; row < kSecondFrameModules.size(); ++row)
        state.values.lineModules[static_cast<size_t>(kSecondFrameModules[row]->recognizer)] = &secondFrameModule(row);
    // Arabic reads UTF-16 cells through a driver of its own (ocr/alpha/frame2/arabic).
    state.values.lineModules[static_cast<size_t>(EngineRecognizer::Arabic)] = &arabicModule();
    state.values.arabicWords = &arabicModule();
    state.values.lineModules[static_cast<size_t>(EngineRecognizer::Hindi)] = &hindiModule();
    state.values.lineModules[static_cast<size_t>(EngineRecognizer::Thai)] = &thaiModule();
}

int LetterCaseOf(uint8_t c)
{
    // Only ASCII letters count: a code-page byte such as 0xE9 gives 0.
    return c >= 'A' && c <= 'Z' ? 2 : c >= 'a' && c <= 'z' ? 1 : 0;
}
