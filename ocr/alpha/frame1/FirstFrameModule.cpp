#include "ocr/alpha/frame1/FirstFrameModule.h"

#include "foundation/core/DataFileMapper.h"
#include "ocr/alpha/frame1/ClassifierFiles.h"
#include "ocr/alpha/frame1/LinePipeline.h"

#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// Frees everything of one recognise call on every exit.
struct LineCall {
    ClassifierContext* context = nullptr;
    LineWorkArea area;
    LineRecognitionState state;

    ~LineCall()
    {
        ReleaseLineWorkArea(area);
        FirstFrameModule::destroyClassifierContext(&context);
    }
};

// Makes the call's classifier context and readies its work area; false when no context can be made.
bool beginCall(const FirstFrameModule& module, const ModuleConstants& constants, LineCall& call)
{
    if (!module.createClassifierContext(&call.context))
        return false;
    call.state.context = call.context;
    call.area.newNodeContextMark = constants.newNodeContextMark;
    return true;
}

// The distance a record carries: the first distance shifted right by 5, or the ceiling above 4095.
uint16_t recordDistance(const LineNode& node, uint16_t ceiling)
{
    const uint16_t distance = node.result.distances[0];
    return distance > 4095 ? ceiling : static_cast<uint16_t>(distance >> 5);
}

} // namespace

FirstFrameModule::FirstFrameModule(const ModuleConstants& constants)
    : m_constants(constants)
{
    buildClassTables();
}

FirstFrameModule::~FirstFrameModule()
{
    unloadDictionary();
}

int FirstFrameModule::loadDictionary(int16_t variant)
{
    if (m_dictionary.mapped())
        return 1;
    // Any length of folder; a path the system cannot open is a dictionary that is not available.
    const std::string path = std::string(ocrEngineState().values.dataFolder) + m_constants.dictionaryFile(variant);
    if (path.size() >= PATH_MAX)
        return 0;
    int32_t size = 0;
    void* base = mapDataFileReadOnly(path.c_str(), m_constants.mappingName, nullptr, &size);
    if (base == nullptr)
        return 0;
    // A header whose entries leave the file would send every look-up outside it.
    if (!IsValidWordDictionary(static_cast<const uint8_t*>(base), size, m_constants.words.longestWord)) {
        unmapDataFile(base, nullptr, size);
        return 0;
    }
    m_dictionary = {static_cast<const uint8_t*>(base), size};
    m_loadedVariant = variant;
    return 1;
}

void FirstFrameModule::unloadDictionary()
{
    if (m_dictionary.mapped())
        unmapDataFile(const_cast<uint8_t*>(m_dictionary.base), nullptr, m_dictionary.size);
    m_dictionary = {};
}

WordDictionary FirstFrameModule::wordDictionary() const
{
    return {m_dictionary.base, m_dictionary.size, &m_constants.words, m_constants.languageCode, m_loadedVariant};
}

void FirstFrameModule::buildClassTables()
{
    m_tables = BuildClassTables(m_constants);
    if (!m_data)
        m_data = ParseClassifierData(EmbeddedClassifierFile(m_constants.classifierFile), m_constants.classCount());
}

int FirstFrameModule::init(uint16_t variant)
{
    const auto v = static_cast<int16_t>(variant);
    if (m_referenceCount != 0) {
        ++m_referenceCount;
        // Another language of the module (Czech after Polish) needs its own dictionary.
        if (std::strcmp(m_constants.dictionaryFile(v), m_constants.dictionaryFile(m_loadedVariant)) != 0) {
            unloadDictionary();
            loadDictionary(v);
        }
        return 1;
    }
    m_loadedVariant = v;
    loadDictionary(v);
    buildClassTables();
    ++m_referenceCount;
    return 1;
}

void FirstFrameModule::release()
{
    if (m_referenceCount == 0)
        return;
    if (--m_referenceCount == 0)
        unloadDictionary();
}

bool FirstFrameModule::createClassifierContext(ClassifierContext** context) const
{
    *context = nullptr;
    if (!m_data)
        return false;
    auto* created = new (std::nothrow) ClassifierContext;
    if (created == nullptr)
        return false;
    created->candidates.reset(new (std::nothrow) ClassDistance[static_cast<size_t>(m_constants.candidateCapacity)]);
    if (created->candidates == nullptr) {
        delete created;
        return false;
    }
    created->classCount = m_constants.classCount();
    created->candidateCapacity = m_constants.candidateCapacity;
    created->data = &*m_data;
    created->tables = &m_tables;
    *context = created;
    return true;
}

bool FirstFrameModule::destroyClassifierContext(ClassifierContext** context)
{
    delete *context;
    return true;
}

uint16_t ResultCodeAndDistance(const LineNode& node)
{
    if (node.spaceFlag != 0)
        return kSpaceCode;
    return static_cast<uint16_t>((node.result.candidates[0] & 0xFF) | (recordDistance(node, 255) << 8));
}

void WriteLineResults(const LineNode* textLine, int32_t imageHeight, CodeForm form, LineResultBlock& results)
{
    const auto lastRow = static_cast<int16_t>(imageHeight - 1);
    auto place = [&](auto& record, const LineNode& node) {
        record.left = node.box.left;
        record.right = node.box.right;
        record.top = static_cast<int16_t>(lastRow - node.box.top);
        record.bottom = static_cast<int16_t>(lastRow - node.box.bottom);
    };
    int16_t count = 0;
    for (const LineNode* child = textLine->firstChild; child != nullptr && count < LineResultBlock::Capacity;
         child = child->next, ++count) {
        const auto at = static_cast<size_t>(count);
        if (form == CodeForm::CodePage) {
            results.fiveField[at].codeAndDistance = ResultCodeAndDistance(*child);
            place(results.fiveField[at], *child);
            continue;
        }
        LineResultRecord6& record = results.sixField[at];
        const bool space = child->spaceFlag != 0;
        record.code = space ? kSpaceCode : child->result.candidates[0];
        record.distance = space ? uint16_t {0} : recordDistance(*child, UINT16_MAX);
        place(record, *child);
    }
    results.count = count;
}

int FirstFrameModule::recognizeLine(LineResultBlock& results, uint8_t classByte, uint16_t variant, BitmapPTR lineImage)
{
    return recognizeLine(results, static_cast<int16_t>(classByte), static_cast<int16_t>(variant), lineImage);
}

int FirstFrameModule::recognizeLine(
    LineResultBlock& results, int16_t selector, int16_t variant, const BitmapPTR& lineImage)
{
    LineCall call;
    if (!beginCall(*this, m_constants, call)
        || !RunLinePipeline(
            m_constants, m_tables, wordDictionary(), call.state, lineImage, call.area, selector, variant))
        return 0;
    WriteLineResults(FirstTextLine(call.area), lineImage.header->height, m_constants.codeForm, results);
    return 1;
}

int FirstFrameModule::recognizeChar(
    std::span<uint8_t> output, int16_t selector, int16_t variant, const BitmapPTR& cellImage)
{
    LineCall call;
    if (!beginCall(*this, m_constants, call)
        || !RunCharPipeline(m_constants, m_tables, call.state, cellImage, call.area, selector, variant))
        return 0;
    const LineNode& node = *FirstTextLine(call.area)->firstChild;
    const size_t count = node.result.count;
    if (output.size() < count + 2)
        return 0;
    output[0] = static_cast<uint8_t>(count);
    for (size_t i = 0; i < count; ++i)
        output[1 + i] = static_cast<uint8_t>(node.result.candidates[i] & 0xFF);
    output[1 + count] = static_cast<uint8_t>(ResultCodeAndDistance(node) >> 8);
    return 1;
}

FirstFrameModule& firstFrameModule(size_t row)
{
    static const std::vector<std::unique_ptr<FirstFrameModule>> modules = [] {
        std::vector<std::unique_ptr<FirstFrameModule>> made;
        for (const ModuleConstants* constants : kFirstFrameModules)
            made.push_back(std::make_unique<FirstFrameModule>(*constants));
        return made;
    }();
    return *modules[row];
}

#define LORIMEL_DEFINE_FIRST_FRAME_ACCESSOR(Name, accessor)                                                            \
    FirstFrameModule& accessor()                                                                                       \
    {                                                                                                                  \
        return firstFrameModule(FirstFrameModuleRow(k##Name##Module.recognizer));                                      \
    }
LORIMEL_FIRST_FRAME_MODULES(LORIMEL_DEFINE_FIRST_FRAME_ACCESSOR)
#undef LORIMEL_DEFINE_FIRST_FRAME_ACCESSOR

void InstallFirstFrameModules(OcrEngineState& state)
{
    for (size_t row = 0; row < kFirstFrameModules.size(); ++row)
        state.values.lineModules[static_cast<size_t>(kFirstFrameModules[row]->recognizer)] = &firstFrameModule(row);
}
