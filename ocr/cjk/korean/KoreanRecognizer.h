#pragma once

// The Korean recogniser behind the engine's Korean seam: its classifier with the "kocr" data, its
// successor list, and the reading of a line, which groups the line's boxes into characters, reads
// them, re-cuts the doubtful ones, writes the result into the line's character nodes, cuts doubtful
// runs and touching syllables again from the pixels, inserts the word spaces, checks each syllable's
// jamo against its cell and lets the phrase data choose among the candidates.

#include "ocr/cjk/common/CjkPhraseData.h"
#include "ocr/cjk/korean/KoreanClassifier.h"
#include "ocr/cjk/korean/KoreanSuccessors.h"
#include "ocr/core/CjkLineRecognizer.h"

// The passes after the write-back that a line runs; all of them in the program. Tests and benches
// set one off to measure what it adds.
struct KoreanLinePasses {
    bool resegment = true;
    bool verify = true;
    bool phrase = true;
};

class KoreanRecognizer final : public CjkLineRecognizer {
public:
    // 1 read; 0 for a line of no or more than 299 boxes (untouched); -2 without the data (untouched).
    int recognizeLine(PageNodePool& pool, PageNode* line, const CjkLineRequest& request, BitmapPTR page) override;
    int classifyChar(const CjkCellImage& cell, CandidateList& list, const uint8_t* hints) override;
    void release() override;

    KoreanClassifier& classifier() { return m_classifier; }
    KoreanSuccessors& successors() { return m_successors; }
    void setPasses(KoreanLinePasses passes) { m_passes = passes; }

private:
    KoreanClassifier m_classifier;
    KoreanSuccessors m_successors;
    CjkPhraseData m_phraseData;
    KoreanLinePasses m_passes;
};

// The process's Korean recogniser, which the engine assembly installs.
KoreanRecognizer& KoreanEngine();

// The engine's names for the recogniser's work.
int RecognizeKoreanLine(PageNodePool& pool, PageNode* line, const CjkLineRequest& request, BitmapPTR page);
int ClassifyKoreanChar(const CjkCellImage& cell, CandidateList& list, const uint8_t* hints);
void ReleaseKoreanEngine();
