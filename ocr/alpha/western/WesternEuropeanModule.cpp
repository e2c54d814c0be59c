/*
 * Runs the frame's recogniser for the Western European languages and owns the word files it needs.
 * The variant picks the files: a language has its dictionary, three of them a root-word list as
 * well, and both are dropped before another language's are mapped. Init takes a reference and
 * loads; release gives the reference back, and the last one unmaps the files. The free functions
 * at the end forward to one shared module object, which the engine state also points to.
 */
#include "ocr/alpha/western/WesternEuropeanModule.h"

#include "foundation/core/DataFileMapper.h"
#include "ocr/alpha/common/WordDictionary.h"

#include <climits>
#include <cstring>
#include <string>

namespace {

// The longest root word the compound checks look up.
constexpr int32_t kLongestRootWord = 25;

bool isLanguageVariant(int16_t variant)
{
    return variant >= 2 && variant <= 11;
}

// A copy of a 1-bit line image: the frame's gap repair writes its cleaned picture into the image it
// reads, and the caller's picture stays the caller's.
bool copyLineImage(const BitmapPTR& image, BitmapPTR& copy)
{
    if (image.header == nullptr || image.bits == nullptr || image.header->bitCount != 1)
        return false;
    const BitmapInfoHeader& h = *image.header;
    if (!allocateBitmapPTR(
            copy, h.width, h.height, 1, h.xPelsPerMeter, h.yPelsPerMeter, BitmapPaletteRule::GreyRampUpToEightBits))
        return false;
    // A negative height marks a top-down bitmap, so only its size counts: -40 gives 40 rows.
    // Widening first keeps the negation of the smallest 32-bit height from overflowing.
    const auto rows = static_cast<size_t>(h.height < 0 ? -int64_t {h.height} : int64_t {h.height});
    std::memcpy(copy.bits, image.bits, rows * static_cast<size_t>(dibStride(h.width, 1)));
    std::memcpy(copy.palette, image.palette, 8);
    return true;
}

// A mapped root-word list: none when the path does not fit, the file cannot be mapped or its
// header points outside it.
MappedDataFile mapRootWords(const char* file)
{
    const std::string path = std::string(ocrEngineState().values.dataFolder) + file;
    if (path.size() >= PATH_MAX)
        return {};
    int32_t size = 0;
    void* base = mapDataFileReadOnly(path.c_str(), "NEU10_ROOT", nullptr, &size);
    if (base == nullptr)
        return {};
    if (!IsValidWordDictionary(static_cast<const uint8_t*>(base), size, kLongestRootWord)) {
        // The empty answer carries no address to unmap later, so the mapping is undone here.
        unmapDataFile(base, nullptr, size);
        return {};
    }
    return {static_cast<const uint8_t*>(base), size};
}

} // namespace

const char* WesternEuropeanRootWordFile(int16_t variant)
{
    switch (variant) {
    case 3:
        return "rootword_ger.dat";
    case 7:
        return "rootword_swe.dat";
    case 11:
        return "rootword_fi.dat";
    default:
        return nullptr;
    }
}

WesternEuropeanModule::WesternEuropeanModule()
    : FirstFrameModule(kWesternEuropeanModule)
{
}

WesternEuropeanModule::~WesternEuropeanModule()
{
    unloadDictionaries();
}

int WesternEuropeanModule::loadDictionaries(int16_t variant)
{
    // A variant without a language, such as 12, needs no files: that counts as success, and
    // whatever is mapped stays.
    if (!isLanguageVariant(variant))
        return 1;
    // A German line is never checked against the French words a former load left mapped.
    if (dictionary().mapped() && loadedVariant() != variant)
        unloadDictionaries();
    if (loadDictionary(variant) == 0)
        return 0;
    const char* rootFile = WesternEuropeanRootWordFile(variant);
    if (rootFile == nullptr || m_rootWords.mapped())
        return 1;
    m_rootWords = mapRootWords(rootFile);
    if (m_rootWords.mapped())
        return 1;
    // A language that needs both lists keeps neither when its root words fail, so the answer 0
    // leaves nothing mapped.
    unloadDictionaries();
    return 0;
}

WordDictionary WesternEuropeanModule::rootWordDictionary() const
{
    // Borrows the mapping, so the result must not be used after the lists are unloaded.
    return {m_rootWords.base, m_rootWords.size, &kWesternEuropeanModule.words, kWesternEuropeanModule.languageCode,
        loadedVariant()};
}

void WesternEuropeanModule::unloadDictionaries()
{
    unloadDictionary();
    if (m_rootWords.mapped())
        unmapDataFile(const_cast<uint8_t*>(m_rootWords.base), nullptr, m_rootWords.size);
    // Cleared so that a second call, such as the destructor's after the last release, does not
    // unmap the same address again.
    m_rootWords = {};
}

int WesternEuropeanModule::init(uint16_t variant)
{
    const auto v = static_cast<int16_t>(variant);
    // Another language's files go first, its root-word list with its dictionary.
    if (referenceCount() > 0 && loadedVariant() != v)
        unloadDictionaries();
    // The frame counts the inits and builds the class tables; the files follow the variant.
    FirstFrameModule::init(variant);
    loadDictionaries(v);
    return 1;
}

void WesternEuropeanModule::release()
{
    FirstFrameModule::release();
    // The count is read after the frame has handled this release; the files stay while another
    // init is still open.
    if (referenceCount() == 0)
        unloadDictionaries();
}

int WesternEuropeanModule::recognizeLine(
    LineResultBlock& results, uint8_t classByte, uint16_t variant, BitmapPTR lineImage)
{
    BitmapPTR copy;
    // A picture that is not 1-bit, has no bits or cannot be copied ends the call with 0.
    if (!copyLineImage(lineImage, copy))
        return 0;
    const int answer = FirstFrameModule::recognizeLine(
        results, static_cast<int16_t>(classByte), static_cast<int16_t>(variant), copy);
    releaseBitmapBlock(copy);
    return answer;
}

WesternEuropeanModule& westernEuropeanModule()
{
    // Built on the first call and destroyed at program exit, where the destructor unmaps files
    // still held.
    static WesternEuropeanModule module;
    return module;
}

void InstallWesternEuropeanModule(OcrEngineState& state)
{
    state.values.lineModules[static_cast<size_t>(EngineRecognizer::WesternEuropean)] = &westernEuropeanModule();
}

int LoadWesternEuropeanDictionary(int16_t variant)
{
    return westernEuropeanModule().loadDictionaries(variant);
}

void UnloadWesternEuropeanDictionary()
{
    westernEuropeanModule().unloadDictionaries();
}

int InitWesternEuropeanEngine(int16_t variant)
{
    return westernEuropeanModule().init(static_cast<uint16_t>(variant));
}

int ReleaseWesternEuropeanEngine()
{
    westernEuropeanModule().release();
    return 1;
}

bool CreateWesternEuropeanClassifier(ClassifierContext** context)
{
    return westernEuropeanModule().createClassifierContext(context);
}

bool DestroyWesternEuropeanClassifier(ClassifierContext** context)
{
    return FirstFrameModule::destroyClassifierContext(context);
}

int RecognizeWesternEuropeanLine(LineResultBlock& results, int16_t charClasses, int16_t variant, BitmapPTR line)
{
    // Only the low eight bits of the classes pass: 0x0103 arrives as 0x03.
    return westernEuropeanModule().recognizeLine(
        results, static_cast<uint8_t>(charClasses), static_cast<uint16_t>(variant), line);
}

int RecognizeWesternEuropeanChar(std::span<uint8_t> output, int16_t charClasses, int16_t variant, BitmapPTR cell)
{
    // A single cell goes to the frame without the copy a line gets.
    return westernEuropeanModule().recognizeChar(output, charClasses, variant, cell);
}
