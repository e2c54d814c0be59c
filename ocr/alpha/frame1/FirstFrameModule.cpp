#include "ocr/alpha/frame1/FirstFrameModule.h"

#include "foundation/core/DataFileMapper.h"
#include "ocr/alpha/frame1/LinePipeline.h"

#include <climits>
#include <cstring>
#include <new>
#include <string>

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

void FirstFrameModule::buildClassTables()
{
    m_tables = BuildClassTables(m_constants);
    if (!m_data)
        m_data = ParseClassifierData(m_constants.classifierData(), m_constants.classCount);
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
    created->candidates.reset(new (std::nothrow) ClassDistance[kMaxCandidates]);
    if (created->candidates == nullptr) {
        delete created;
        return false;
    }
    created->classCount = m_constants.classCount;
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
    const uint16_t distance = node.result.distances[0];
    const uint16_t distanceByte = distance > 4095 ? 255 : distance >> 5;
    return static_cast<uint16_t>((node.result.candidates[0] & 0xFF) | (distanceByte << 8));
}

void WriteLineResults(const LineNode* textLine, int32_t imageHeight, LineResultBlock& results)
{
    const auto lastRow = static_cast<int16_t>(imageHeight - 1);
    int16_t count = 0;
    for (const LineNode* child = textLine->firstChild; child != nullptr && count < LineResultBlock::Capacity;
         child = child->next) {
        LineResultRecord5& record = results.fiveField[count++];
        record.codeAndDistance = ResultCodeAndDistance(*child);
        record.left = child->box.left;
        record.right = child->box.right;
        record.top = static_cast<int16_t>(lastRow - child->box.top);
        record.bottom = static_cast<int16_t>(lastRow - child->box.bottom);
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
        || !RunLinePipeline(m_constants, m_tables, call.state, lineImage, call.area, selector, variant))
        return 0;
    WriteLineResults(FirstTextLine(call.area), lineImage.header->height, results);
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

FirstFrameModule& turkishModule()
{
    static FirstFrameModule module(kTurkishModule);
    return module;
}

FirstFrameModule& centralEuropeanModule()
{
    static FirstFrameModule module(kCentralEuropeanModule);
    return module;
}

void InstallFirstFrameModules(OcrEngineState& state)
{
    state.values.lineModules[static_cast<size_t>(EngineRecognizer::Turkish)] = &turkishModule();
    state.values.lineModules[static_cast<size_t>(EngineRecognizer::CentralEuropean)] = &centralEuropeanModule();
}
