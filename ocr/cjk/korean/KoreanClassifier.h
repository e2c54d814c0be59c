#pragma once

// The Korean single-character classifier: one cell to up to ten candidate codes of the KS X 1001
// set ("kocr"), best first. The cell's fields read: charClasses 0x30 admits Hangul, 0x40 letters,
// 0x80 digits; extended admits the Hanja; spare leaves the CJK classes out; shapeFlags as the line
// saw the cell. The data is mapped by the first classification and kept until release().

#include "ocr/cjk/common/CjkCharFeatures.h"
#include "ocr/cjk/common/CjkPrototypeMatch.h"
#include "ocr/cjk/common/CjkRecognitionData.h"
#include "ocr/core/CandidateList.h"
#include "ocr/core/CjkCellImage.h"

#include <array>
#include <cstdint>
#include <span>

inline constexpr size_t kMaxKoreanHints = 36;
inline constexpr uint16_t kKoreanRejectLimit = 9000;

// The best prototypes of a feature vector, by code, best first.
struct KoreanMultiResult {
    size_t count = 0;
    std::array<uint16_t, kCjkBestPrototypes> codes {};
    std::array<uint16_t, kCjkBestPrototypes> distances {};
};

class KoreanClassifier {
public:
    KoreanClassifier();

    // 0 done; -2 when the data is not available (the list untouched); -1 for a cell that cannot be
    // scaled (count 0). hints: two-byte codes lead byte first, ended by a zero lead byte, or none;
    // the first 36 Hangul syllables among them are measured with a bonus.
    int classify(const CjkCellImage& cell, CandidateList& list, const uint8_t* hints = nullptr);

    // Measures only the classes of the codes (stored form, ended by 0), without the extra classes
    // and hints; answers as classify().
    int classifyAmong(const CjkCellImage& cell, const uint16_t* codes, CandidateList& list);

    // The best prototypes of raw features read in the order given (order[k] is the feature at place
    // k; none for as they stand), over the nearest centre's classes. 0, or -2 without data.
    int classifyFeatures(const CjkRawFeatures& raw, const uint16_t* order, KoreanMultiResult& result);

    // The jamo layouts of the Hangul classes (six bytes each); empty without data.
    std::span<const uint8_t> jamoLayouts();
    // Whether the data can be had (mapping it when it is not yet).
    bool available() { return m_file.data() != nullptr; }
    bool mapped() const { return m_file.mapped(); }
    void release() { m_file.release(); }

private:
    CjkDataFile m_file;
};

// The candidate list of the best prototypes of a cell of width x height (pixels: rows from the top,
// non-zero for ink): the first readings the shape gives, ":" only with an empty middle row, the
// column-gap bonus or penalty and the reject flag.
void BuildKoreanCandidates(const CjkRecognitionData& data, std::span<const PrototypeEntry> best, int width, int height,
    const uint8_t* pixels, CandidateList& list);

// The longest run of empty columns that ends at a column with ink.
int LongestColumnGap(int width, int height, const uint8_t* pixels);
