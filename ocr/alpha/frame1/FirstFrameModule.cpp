/*
 * Runs one language module from its constants: it takes word files, builds classifier contexts and
 * reads lines or single characters. Each recognise call makes its own context and work area, sends
 * the image through the pipeline and copies the results out before both are freed. The class
 * tables, the lazily parsed classifier data and the word files are shared by all calls on the
 * instance. The instances are built together on first use and then stand behind the engine state's
 * recogniser slots.
 */
#include "ocr/alpha/frame1/FirstFrameModule.h"

#include "foundation/core/DataFileMapper.h"
#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/frame1/ClassifierFiles.h"
#include "ocr/alpha/frame1/LetterConfusions.h"
#include "ocr/alpha/frame1/LinePipeline.h"

#include <algorithm>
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

    // The context is null until beginCall succeeds, and deleting null does nothing, so this also
    // suits a call that failed at its start.
    ~LineCall()
    {
        ReleaseLineWorkArea(area);
        FirstFrameModule::destroyClassifierContext(&context);
    }
};

// Makes the call's classifier context; false when none can be made.
bool beginCall(const FirstFrameModule& module, LineCall& call, int16_t selector)
{
    if (!module.createClassifierContext(&call.context, selector))
        return false;
    // The state only borrows the context; LineCall keeps the pointer that frees it.
    call.state.context = call.context;
    return true;
}

// Two absent names count as the same file, one absent name as a different one, and strcmp is
// reached only with two real names.
bool sameFile(const char* a, const char* b)
{
    return a == nullptr || b == nullptr ? a == b : std::strcmp(a, b) == 0;
}

} // namespace

FirstFrameModule::FirstFrameModule(const ModuleConstants& constants)
    : m_constants(constants)
    , m_data([&constants] {
        // The parsers are handed over as functions, not run here. The second one reads m_tables,
        // which the constructor body fills, so it must not run before that. Its captured this
        // stays right because the class cannot be copied.
        return ParseClassifierData(EmbeddedClassifierFile(constants.classifierFile), constants.classCount());
    })
    , m_secondData([this] { return parseSecondSet(); })
{
    buildClassTables();
}

FirstFrameModule::~FirstFrameModule()
{
    unloadDictionary();
}

int FirstFrameModule::loadDictionary(int16_t variant)
{
    const char* file = m_constants.dictionaryFile(variant);
    // The comparison below needs m_loadedVariant to name the former variant still, so it is
    // updated only afterwards. Variants that share both files keep what is mapped.
    const char* rootFile = m_constants.rootWordFile(variant);
    // A former load's words never check another language's line (Czech after Polish).
    if ((m_dictionary.mapped() || m_readsState)
        && (!sameFile(file, m_constants.dictionaryFile(m_loadedVariant))
            || !sameFile(rootFile, m_constants.rootWordFile(m_loadedVariant))))
        unloadDictionary();
    m_loadedVariant = variant;
    if (file == nullptr)
        return 1;
    // The loaded language's files are mapped once, by the state; the module maps only another
    // variant's.
    const OcrEngineState& state = ocrEngineState();
    if (state.holds(EngineDataFile::WordDictionary, file)
        && (rootFile == nullptr || state.holds(EngineDataFile::RootWordList, rootFile))) {
        // Drops the module's own mappings first. The flag has to be set after this call, which
        // clears it.
        unloadDictionary();
        m_readsState = true;
        // With the flag set, dictionary() and rootWords() ask the state, so this tests the files
        // the word passes will really read.
        if (dictionary().mapped() && (rootFile == nullptr || rootWords().mapped()))
            return 1;
        unloadDictionary();
        return 0;
    }
    // Also reached when the state held these files at an earlier load but no longer does; the
    // module then maps its own.
    m_readsState = false;
    // A file still mapped here is the right one, because a differing one was unloaded above; a
    // repeated load maps nothing new.
    if (!m_dictionary.mapped()) {
        m_dictionary = MapWordFile(file, m_constants.mappingName, m_constants.words.longestWord);
        if (!m_dictionary.mapped())
            return 0;
    }
    if (rootFile == nullptr || m_rootWords.mapped())
        return 1;
    m_rootWords = MapWordFile(rootFile, m_constants.mappingName, m_constants.longestRootWord);
    if (m_rootWords.mapped())
        return 1;
    // A dictionary without its root-word list is not kept: either both are there or neither.
    unloadDictionary();
    return 0;
}

void FirstFrameModule::unloadDictionary()
{
    m_readsState = false;
    // Only the module's own mappings are undone. Files read through the state are not touched;
    // clearing the flag is enough to let them go.
    for (MappedDataFile* file : {&m_dictionary, &m_rootWords}) {
        if (file->mapped())
            unmapDataFile(const_cast<uint8_t*>(file->base), nullptr, file->size);
        *file = {};
    }
}

MappedDataFile FirstFrameModule::dictionary() const
{
    if (!m_readsState)
        return m_dictionary;
    // Asked afresh at each call, not cached, so the answer follows what the state holds now.
    return StateWordFile(
        EngineDataFile::WordDictionary, m_constants.dictionaryFile(m_loadedVariant), m_constants.words.longestWord);
}

MappedDataFile FirstFrameModule::rootWords() const
{
    if (!m_readsState)
        return m_rootWords;
    return StateWordFile(
        EngineDataFile::RootWordList, m_constants.rootWordFile(m_loadedVariant), m_constants.longestRootWord);
}

WordDictionary FirstFrameModule::wordDictionary() const
{
    const MappedDataFile file = dictionary();
    return {file.base, file.size, &m_constants.words, m_constants.languageCode, m_loadedVariant,
        m_constants.codeForm == CodeForm::Utf16};
}

WordDictionary FirstFrameModule::rootWordDictionary() const
{
    const MappedDataFile file = rootWords();
    return {file.base, file.size, &m_constants.words, m_constants.languageCode, m_loadedVariant,
        m_constants.codeForm == CodeForm::Utf16};
}

void FirstFrameModule::buildClassTables()
{
    m_tables = BuildClassTables(m_constants);
}

std::optional<ClassifierData> FirstFrameModule::parseSecondSet() const
{
    const SecondClassifierSet& second = m_constants.secondSet;
    if (second.file == nullptr)
        return std::nullopt;
    // Entry i is the module's class number for the subset's class i. The subset is parsed with its
    // own smaller class count and then widened to the full count, so a context over either set
    // uses the same class numbers and tables.
    std::vector<uint16_t> classes;
    for (const char16_t c : second.classes)
        classes.push_back(m_tables.classOf(c));
    const std::optional<ClassifierData> subset
        = ParseClassifierData(EmbeddedClassifierFile(second.file), static_cast<int32_t>(classes.size()));
    return subset ? WidenClassifierData(*subset, classes, m_constants.classCount()) : std::nullopt;
}

int FirstFrameModule::init(uint16_t variant)
{
    if (m_referenceCount == 0) {
        buildClassTables();
        if (m_constants.hooks.loadOwnFiles != nullptr)
            m_constants.hooks.loadOwnFiles();
    }
    // Counted before the load, whose answer is ignored, so an init whose dictionary failed still
    // needs its release.
    ++m_referenceCount;
    loadDictionary(static_cast<int16_t>(variant));
    return 1;
}

void FirstFrameModule::release()
{
    // A surplus release returns here, so the count stays at 0 and the module's release hook does
    // not run twice.
    if (m_referenceCount == 0)
        return;
    if (--m_referenceCount == 0) {
        unloadDictionary();
        if (m_constants.hooks.releaseOwnFiles != nullptr)
            m_constants.hooks.releaseOwnFiles();
    }
}

bool FirstFrameModule::createClassifierContext(ClassifierContext** context) const
{
    return createClassifierContext(context, 0);
}

bool FirstFrameModule::createClassifierContext(ClassifierContext** context, int16_t selector) const
{
    *context = nullptr;
    const SecondClassifierSet& second = m_constants.secondSet;
    // A selectorBit of 0 means no selector chooses the second set. With a bit of 4, selector 6
    // would choose it (6 & 4 is 4) and selector 3 would not.
    const bool secondSet = second.selectorBit != 0 && (static_cast<uint16_t>(selector) & second.selectorBit) != 0;
    const std::optional<ClassifierData>& data = secondSet ? m_secondData.get() : m_data.get();
    if (!data)
        return false;
    auto* created = new (std::nothrow) ClassifierContext;
    if (created == nullptr)
        return false;
    created->candidates.reset(new (std::nothrow) ClassDistance[static_cast<size_t>(m_constants.candidateCapacity)]);
    if (created->candidates == nullptr) {
        // The caller's pointer is set only once the context is complete, so on every failure it
        // stays null.
        delete created;
        return false;
    }
    created->classCount = m_constants.classCount();
    created->candidateCapacity = m_constants.candidateCapacity;
    created->shift = secondSet ? second.projectionShift : m_constants.projectionShift;
    // Data and tables point into the module, so the context must not outlive it.
    created->data = &*data;
    created->tables = &m_tables;
    // A module's own ranking hook replaces the common letter rules; it does not run in addition to
    // them.
    created->resolveConfusions
        = m_constants.hooks.refineRanking != nullptr ? m_constants.hooks.refineRanking : ResolveLetterConfusions;
    *context = created;
    return true;
}

bool FirstFrameModule::destroyClassifierContext(ClassifierContext** context)
{
    delete *context;
    return true;
}

int FirstFrameModule::recognizeLine(LineResultBlock& results, uint8_t classByte, uint16_t variant, BitmapPTR lineImage)
{
    // The byte is widened without sign, so the selector lies between 0 and 255.
    return recognizeLine(results, static_cast<int16_t>(classByte), static_cast<int16_t>(variant), lineImage);
}

int FirstFrameModule::recognizeLine(
    LineResultBlock& results, int16_t selector, int16_t variant, const BitmapPTR& lineImage)
{
    if (!m_constants.readsLineCopy)
        return readLine(results, selector, variant, lineImage) ? 1 : 0;
    BitmapPTR copy;
    if (!CopyLineImage(lineImage, copy))
        return 0;
    const bool read = readLine(results, selector, variant, copy);
    // The copy is released whether or not the reading succeeded, and only after the results were
    // written from it.
    releaseBitmapBlock(copy);
    return read ? 1 : 0;
}

bool FirstFrameModule::readLine(LineResultBlock& results, int16_t selector, int16_t variant, const BitmapPTR& lineImage)
{
    LineCall call;
    if (!beginCall(*this, call, selector)
        || !RunLinePipeline(
            m_constants, m_tables, wordDictionary(), call.state, lineImage, call.area, selector, variant))
        return false;
    // Reached only after the pipeline succeeded, which leaves the caller's block unchanged on
    // failure. It must run before call goes out of scope and releases the text lines.
    WriteLineResults(FirstTextLine(call.area), lineImage.header->height, m_tables, results);
    return true;
}

int FirstFrameModule::recognizeChar(
    std::span<uint16_t> output, int16_t selector, int16_t variant, const BitmapPTR& cellImage)
{
    LineCall call;
    if (!beginCall(*this, call, selector)
        || !RunCharPipeline(m_constants, m_tables, call.state, cellImage, call.area, selector, variant))
        return 0;
    const LineNode& node = *FirstTextLine(call.area)->firstChild;
    const size_t count = node.result.count;
    // Checked before the first write, so a short output is left as it was. Three candidates need
    // five elements: the count in 0, the codes in 1 to 3 and the distance in 4.
    if (output.size() < count + 2)
        return 0;
    output[0] = static_cast<uint16_t>(count);
    std::copy_n(node.result.candidates, count, output.begin() + 1);
    // The distance is what lies above the low eight bits of the combined value.
    output[1 + count] = static_cast<uint16_t>(ResultCodeAndDistance(node) >> 8);
    return 1;
}

FirstFrameModule& firstFrameModule(size_t row)
{
    // A function-local static is built once even when threads race here, and the vector does not
    // change afterwards, so returned references stay good.
    static const std::vector<std::unique_ptr<FirstFrameModule>> modules = [] {
        std::vector<std::unique_ptr<FirstFrameModule>> made;
        for (const ModuleConstants* constants : kFirstFrameModules)
            made.push_back(std::make_unique<FirstFrameModule>(*constants));
        return made;
    }();
    // The row is not checked; it must be below the table's size.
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
    // The slot is chosen by recogniser, not by row, and the table's static_assert keeps two
    // modules from sharing one. The state receives plain pointers to instances it does not own.
    for (size_t row = 0; row < kFirstFrameModules.size(); ++row)
        state.values.lineModules[static_cast<size_t>(kFirstFrameModules[row]->recognizer)] = &firstFrameModule(row);
}
