/*
 * Reads Arabic lines, single cells and words using classifier sets and word files that one
 * process-wide module keeps between calls. A call to init comes first: it parses the sets and maps
 * a word file, and a line or cell call then builds a short-lived pair of contexts pointing into
 * those sets. A line runs through the pipeline into a work area, whose nodes become records before
 * the area is released. Word look-ups bypass the classifiers and go through arabicWords(). The
 * English index has a separate mapping that neither init nor release touches.
 */
#include "ocr/alpha/frame2/arabic/ArabicModule.h"

#include "foundation/core/DataFileMapper.h"
#include "ocr/alpha/common/WordDictionary.h"
#include "ocr/alpha/frame2/CellClassification.h"
#include "ocr/alpha/frame2/ClassifierFiles.h"
#include "ocr/alpha/frame2/arabic/ArabicAffixRules.h"
#include "ocr/alpha/frame2/arabic/ArabicClassLists.h"
#include "ocr/alpha/frame2/arabic/ArabicClassTable.h"
#include "ocr/alpha/frame2/arabic/ArabicLigatures.h"
#include "ocr/alpha/frame2/arabic/ArabicLinePipeline.h"
#include "ocr/alpha/frame2/arabic/ArabicWords.h"
#include "ocr/core/OcrModeMask.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr int16_t kArabicWordsVariant = 2;
// The lengths the English word file's index covers.
constexpr int16_t kLongestIndexedEnglishWord = 25;
constexpr uint16_t kWorstRecordDistance = 0xFFFF;

std::unique_ptr<ClassifierContext> makeContext(const ClassifierData& data, uint8_t shift)
{
    std::unique_ptr<ClassifierContext> context(new (std::nothrow) ClassifierContext);
    if (context == nullptr)
        return nullptr;
    context->candidates.reset(new (std::nothrow) ClassDistance[kArabicCandidates]);
    if (context->candidates == nullptr)
        return nullptr;
    context->classCount = data.classCount;
    context->candidateCapacity = kArabicCandidates;
    context->shift = shift;
    // Borrowed, not copied: the set stays in the module, so a context must not outlive it.
    context->data = &data;
    return context;
}

const char* dictionaryFileOf(int16_t variant)
{
    return variant == 1 ? "dict_eng.dat" : variant == 2 ? "dict_ar.dat" : nullptr;
}

int32_t headerEntry(const MappedDataFile& file, size_t n)
{
    // Entry n takes bytes 4n to 4n + 3, so entry 26 needs a file of at least 108 bytes; a shorter
    // or unmapped file reads as 0.
    if (!file.mapped() || 4 * (n + 1) > static_cast<size_t>(file.size))
        return 0;
    int32_t value = 0;
    std::memcpy(&value, file.base + 4 * n, sizeof value);
    return value;
}

void unmap(MappedDataFile& file)
{
    if (file.mapped())
        unmapDataFile(const_cast<uint8_t*>(file.base), nullptr, file.size);
    // Clearing the record makes a second unmap do nothing, so the destructor can follow an earlier
    // release.
    file = {};
}

uint16_t recordDistance(uint16_t distance)
{
    // Distances up to 4095 shrink to 0..127 (4095 gives 127); 4096 and above jump to 65535, so the
    // two ranges can't be confused.
    return distance > 4095 ? kWorstRecordDistance : static_cast<uint16_t>(distance >> 5);
}

} // namespace

ArabicModule::ArabicModule() = default;

ArabicModule::~ArabicModule()
{
    unloadDictionary();
    unloadEnglishDictionary();
}

int ArabicModule::init(uint16_t variant)
{
    // A set that is already held is not parsed again; one that is still empty is tried again at
    // the next init.
    if (!m_cellSet)
        m_cellSet = ParseClassifierData(EmbeddedSecondFrameClassifierFile(kArabicClassifierFile), kArabicClassCount);
    if (!m_ligatureSet)
        m_ligatureSet
            = ParseClassifierData(EmbeddedSecondFrameClassifierFile(kArabicLigatureFile), kArabicLigatureCount);
    // Counted even when the dictionary then fails to load, so each init needs its own release.
    ++m_referenceCount;
    loadDictionary(static_cast<int16_t>(variant));
    return 1;
}

void ArabicModule::release()
{
    if (m_referenceCount == 0)
        return;
    // The classifier sets stay in memory at 0, so lines can still be read and a later init needn't
    // parse them.
    if (--m_referenceCount == 0)
        unloadDictionary();
}

bool ArabicModule::loadDictionary(int16_t variant)
{
    const char* file = dictionaryFileOf(variant);
    // Returns before the unload below, so an unknown variant leaves the current dictionary mapped.
    if (file == nullptr)
        return true;
    if (m_dictionary.mapped() && m_dictionaryVariant == variant)
        return true;
    unloadDictionary();
    const bool arabic = variant == kArabicWordsVariant;
    m_dictionary
        = MapWordFile(file, "AR10", arabic ? static_cast<int16_t>(kLongestArabicWord) : kLongestIndexedEnglishWord);
    // The look-up reads the Arabic file's entries as 16-bit units, which the common check does not.
    if (arabic && m_dictionary.mapped() && !IsValidArabicDictionary(m_dictionary.reader()))
        unmap(m_dictionary);
    // Variant 0 after a failure keeps arabicWords() empty and lets the next call for the same
    // variant try again.
    m_dictionaryVariant = m_dictionary.mapped() ? variant : int16_t {0};
    return m_dictionary.mapped();
}

ByteReader ArabicModule::arabicWords() const
{
    // The variant test keeps the English file, which shares this mapping slot, from being read as
    // Arabic words.
    return m_dictionaryVariant == kArabicWordsVariant ? m_dictionary.reader() : ByteReader();
}

int ArabicModule::lookupWord(std::u16string_view word)
{
    if (word.size() > kLongestArabicWord)
        return -1;
    // One unit longer than the longest accepted word and zero-filled, so the copy always ends in a
    // terminator.
    std::array<char16_t, kLongestArabicWord + 1> text {};
    std::copy(word.begin(), word.end(), text.begin());
    return LookupArabicWord(arabicWords(), text.data());
}

int ArabicModule::matchBaseForm(std::u16string_view word, std::u16string& output)
{
    if (word.size() > kLongestAffixedArabicWord)
        return 0;
    std::array<char16_t, kLongestAffixedArabicWord + 1> text {};
    std::copy(word.begin(), word.end(), text.begin());
    std::array<char16_t, kLongestAffixedArabicWord + 2> base {};
    const int rule = MatchArabicAffixRules(arabicWords(), OcrArabic, text.data(), base);
    // The output changes only when a rule matched; otherwise the caller's string keeps its old
    // content.
    if (rule > 0)
        output.assign(base.data());
    return rule;
}

void ArabicModule::unloadDictionary()
{
    unmap(m_dictionary);
    m_dictionaryVariant = 0;
}

bool ArabicModule::createClassifier(ArabicClassifierPair& pair) const
{
    // Without the ligature set a line is still read, without its weak-letter pass.
    if (m_cellSet) {
        pair.first = makeContext(*m_cellSet, kArabicFirstShift);
        if (pair.first != nullptr && m_ligatureSet)
            pair.second = makeContext(*m_ligatureSet, kArabicSecondShift);
    }
    // A ligature set whose context could not be allocated fails the whole call, while a module
    // without that set goes on with the first context alone.
    if (pair.first == nullptr || (m_ligatureSet && pair.second == nullptr)) {
        destroyClassifier(pair);
        return false;
    }
    return true;
}

void ArabicModule::destroyClassifier(ArabicClassifierPair& pair)
{
    pair.first.reset();
    pair.second.reset();
}

int ArabicModule::recognizeLine(LineResultBlock& results, uint8_t classByte, uint16_t /*variant*/, BitmapPTR lineImage)
{
    ArabicClassifierPair pair;
    if (!createClassifier(pair))
        return 0;
    LineWorkArea area;
    const bool read = RunArabicLinePipeline(*pair.first, pair.second.get(), lineImage, area, classByte);
    // Must come before the work area is released, because the records are read from its nodes.
    if (read)
        WriteArabicLineResults(FirstTextLine(area), lineImage.header->height, results);
    ReleaseLineWorkArea(area);
    destroyClassifier(pair);
    return read ? 1 : 0;
}

bool ArabicModule::recognizeChar(std::span<uint8_t> output, int16_t form, uint8_t classByte, const BitmapPTR& image)
{
    ArabicClassifierPair pair;
    // The header is checked before its bit count is read, and the pair is built last, so a
    // rejected image costs no allocation.
    if (image.header == nullptr || image.bits == nullptr || image.header->bitCount != 1 || !createClassifier(pair))
        return false;
    const int32_t width = image.header->width;
    const int32_t height = std::abs(image.header->height);
    // The box below stores its edges in 16 bits, so larger images are refused rather than cut
    // short by the casts.
    if (width < 1 || height < 1 || width > INT16_MAX || height > INT16_MAX)
        return false;
    std::vector<uint8_t> cell;
    try {
        cell.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 255);
    } catch (const std::bad_alloc&) {
        return false;
    }
    UnpackLineBitmap(image, cell.data());
    // The whole image is the glyph: an isolated cell is never a small one.
    const auto cellForm = static_cast<uint8_t>(form >= 1 && form <= 3 ? form : 0);
    // Rows count up from the bottom: an image 20 wide and 30 high gives top 29, right 19, and 0
    // for left and bottom.
    const LineBox box {0, static_cast<int16_t>(height - 1), static_cast<int16_t>(width - 1), 0};
    const std::vector<uint16_t> classes
        = SelectArabicClasses(ArabicGroupFlags(kArabicPieceKind, cellForm, 0, width, height, width, height), classByte);
    const int count = classes.empty() ? 0 : RecognizeArabicCell(*pair.first, cell, box, classes);
    // Three candidates need 5 bytes: the count, three codes and the distance. Nothing is written
    // before this check, so a failed call leaves the output untouched.
    if (count <= 0 || output.size() < static_cast<size_t>(count) + 2)
        return false;
    output[0] = static_cast<uint8_t>(count);
    for (int i = 0; i < count; ++i)
        output[static_cast<size_t>(i) + 1] = static_cast<uint8_t>(
            ArabicClassTable()[pair.first->candidates[static_cast<size_t>(i)].cls].presentation & 0xFF);
    const uint32_t distance = pair.first->candidates[0].distance;
    output[static_cast<size_t>(count) + 1] = distance > 4095 ? uint8_t {255} : static_cast<uint8_t>(distance >> 5);
    return true;
}

bool ArabicModule::loadEnglishDictionary()
{
    if (m_englishFile.mapped())
        return true;
    m_englishFile = MapWordFile("dict_eng.dat", "DE10", kLongestIndexedEnglishWord);
    if (!m_englishFile.mapped())
        return false;
    // Slots 0 to 24 take header entries 2 to 26; entry 1 is the word area's byte offset from the
    // start of the file.
    for (size_t n = 0; n < m_englishIndex.size(); ++n)
        m_englishIndex[n] = headerEntry(m_englishFile, n + 2);
    m_englishWordArea = m_englishFile.base + headerEntry(m_englishFile, 1);
    return true;
}

void ArabicModule::unloadEnglishDictionary()
{
    unmap(m_englishFile);
    m_englishIndex = {};
    // The pointer leads into the mapping just dropped, so it has to be cleared along with it.
    m_englishWordArea = nullptr;
}

int32_t WriteArabicLineResults(const LineNode* textLine, int32_t imageHeight, LineResultBlock& results)
{
    int32_t n = 0;
    // The limit counts records written, not nodes visited; a null line writes none and still sets
    // the block's count to 0.
    for (const LineNode* node = textLine != nullptr ? textLine->firstChild : nullptr;
         node != nullptr && n < kArabicMostRecords; node = node->next) {
        LineResultRecord6 record {};
        if (node->spaceFlag != 0) {
            record.code = 32;
        } else {
            // A cell without candidates leaves no record and no gap, so record numbers can fall
            // behind node positions.
            if (node->result.count == 0)
                continue;
            record.code = node->result.candidates[0];
            record.distance = recordDistance(node->result.distances[0]);
        }
        record.left = node->box.left;
        record.right = node->box.right;
        // Node rows count up and record rows count down: at height 40, top 29 becomes 10 and
        // bottom 5 becomes 34.
        record.top = static_cast<int16_t>(imageHeight - 1 - node->box.top);
        record.bottom = static_cast<int16_t>(imageHeight - 1 - node->box.bottom);
        results.sixField[n++] = record;
    }
    results.count = static_cast<int16_t>(n);
    return n;
}

ArabicModule& arabicModule()
{
    // Built on the first call and destroyed at process exit, when its destructor drops any
    // remaining mappings.
    static ArabicModule module;
    return module;
}

int RecognizeArabicLine(LineResultBlock& results, uint8_t classByte, uint16_t variant, BitmapPTR lineImage)
{
    // Answers 0 until an init has parsed the letter set, since no classifier pair can be made
    // without it.
    return arabicModule().recognizeLine(results, classByte, variant, lineImage);
}
