#pragma once

// The Arabic recogniser (language code 28, variant 2): reference-counted init and release with its
// word dictionary, the classifier pair of a line call, the recognise-line entry with its writer of
// six-field UTF-16 records, the word look-up and affix rules the word services reach through the
// engine state's seam, and the operations no caller uses yet (single-cell reading, the index of the
// English word file). One instance serves the process; the engine is entered by one caller at a
// time under the OCR facade's lock, so nothing here locks.

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/common/ClassifierData.h"
#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/core/LineRecognizerModule.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/core/WordLookup.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

// The module's data sets and the files they are embedded under, below ocr/alpha: the letters and
// signs, and the two- and three-letter ligatures (ArabicLigatures.h).
inline constexpr const char* kArabicClassifierFile = "frame2/arabic/arabic_classifier.bin";
inline constexpr const char* kArabicLigatureFile = "frame2/arabic/arabic_ligatures.bin";
inline constexpr int32_t kArabicCandidates = 10;
inline constexpr uint8_t kArabicFirstShift = 7;
inline constexpr uint8_t kArabicSecondShift = 5;
// The dispatch's block holds 512 records; all of them are written.
inline constexpr int32_t kArabicMostRecords = 512;

// The two classifier contexts of one call, each with room for ten candidates: the letters and
// signs, and at the finer shift the ligatures a weak letter is read again over.
struct ArabicClassifierPair {
    std::unique_ptr<ClassifierContext> first;
    std::unique_ptr<ClassifierContext> second;
};

class ArabicModule : public LineRecognizerModule, public WordLookup {
public:
    ArabicModule();
    ~ArabicModule() override;
    ArabicModule(const ArabicModule&) = delete;
    ArabicModule& operator=(const ArabicModule&) = delete;

    // Counts up; the first init reads the data set. Maps the variant's dictionary, letting another
    // variant's go. Answers 1 whether or not the dictionary is there.
    int init(uint16_t variant) override;
    // Counts down, never below 0; the release that reaches 0 unmaps the dictionary.
    void release() override;
    // 1 with the block filled, 0 when the pair cannot be had or the line is not read (block left
    // as it was).
    int recognizeLine(LineResultBlock& results, uint8_t classByte, uint16_t variant, BitmapPTR lineImage) override;

    // Variant 1 maps "dict_eng.dat", 2 "dict_ar.dat" (refused unless IsValidArabicDictionary holds);
    // any other maps nothing and answers true. A mapped file of another variant is let go first.
    // True when the file is mapped.
    bool loadDictionary(int16_t variant);
    void unloadDictionary();
    const MappedDataFile& dictionary() const { return m_dictionary; }
    // The Arabic words while "dict_ar.dat" is mapped; empty (no dictionary) otherwise.
    ByteReader arabicWords() const;

    // The word services' look-up (LookupArabicWord) and base forms (MatchArabicAffixRules) over
    // arabicWords().
    int lookupWord(std::u16string_view word) override;
    int matchBaseForm(std::u16string_view word, std::u16string& output) override;
    int16_t referenceCount() const { return m_referenceCount; }

    // The pair over the data sets (the second empty when the module has no ligature set); false,
    // both slots empty, without memory or the letter set.
    bool createClassifier(ArabicClassifierPair& pair) const;
    static void destroyClassifier(ArabicClassifierPair& pair);
    bool hasClassifierData() const { return m_cellSet.has_value() && m_ligatureSet.has_value(); }

    // Reads the whole image as one cell of a form (1 initial, 2 medial, 3 final, any other value
    // isolated) into the output: the candidate count, the low byte of each candidate's
    // presentation code, then the first distance's byte (shifted right by 5, 255 above 4095).
    // False when the pair or the cell cannot be had or the output cannot hold the answer.
    bool recognizeChar(std::span<uint8_t> output, int16_t form, uint8_t classByte, const BitmapPTR& image);

    // The index of "dict_eng.dat" in a mapping of its own: header entries 2 to 26 and its word area.
    bool loadEnglishDictionary();
    void unloadEnglishDictionary();
    const std::array<int32_t, 25>& englishIndex() const { return m_englishIndex; }
    const uint8_t* englishWordArea() const { return m_englishWordArea; }

private:
    std::optional<ClassifierData> m_cellSet;
    std::optional<ClassifierData> m_ligatureSet;
    int16_t m_referenceCount = 0;
    MappedDataFile m_dictionary;
    int16_t m_dictionaryVariant = 0;
    MappedDataFile m_englishFile;
    std::array<int32_t, 25> m_englishIndex {};
    const uint8_t* m_englishWordArea = nullptr;
};

// Writes the children of the text line as six-field records in list order: a space as 32 with
// distance 0, a cell as its first candidate (the code ConvertArabicClassesToCodes put there) with its distance shifted
// right by 5 (65535 above 4095); rows counted down from the top of an image of the given height. At most 512 records;
// the count.
int32_t WriteArabicLineResults(const LineNode* textLine, int32_t imageHeight, LineResultBlock& results);

ArabicModule& arabicModule();

// The dispatch's entry for one Arabic line: the process's module reads it.
int RecognizeArabicLine(LineResultBlock& results, uint8_t classByte, uint16_t variant, BitmapPTR lineImage);
