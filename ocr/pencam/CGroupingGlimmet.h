#pragma once

// The grouping of pen-camera pictures: the picture's black components (pieces), listed into a
// grouping tree of one group holding one line, are rebuilt into text lines; the lines are cleaned,
// the one under the pen is kept and its ends are trimmed, so that a line recogniser can read it.
// The work is a fixed order of passes; which passes run, and with which rules, depends on the
// language byte of the option word.
//
// Tree conventions shared by every pass: groups (kind 8) hold lines (kind 4) that hold pieces
// (kind 1); boxes count rows from the bottom; a group's flags value holds the estimated character
// height once a pass has set it; a group whose measure is 1001 runs its lines at a quarter turn and
// every group gets 1002 when overlapping pieces are merged; a line whose measure is 9999 is never
// merged. While lines are built, a piece's measure is its chain label.
//
// One object serves one call of Group or Regroup over a pool that nothing else touches meanwhile;
// it owns nothing (the tree belongs to the caller's pool, the bitmap and options to the caller).

#include "ocr/core/GlimmetOptions.h"
#include "ocr/core/PageNodePool.h"
#include "ocr/image/binarize/BitmapSizes.h"

#include <cstdint>

class GroupingLinePasses;

class CGroupingBase {
public:
    CGroupingBase() = default;
    virtual ~CGroupingBase() = default;

    CGroupingBase(const CGroupingBase&) = delete;
    CGroupingBase& operator=(const CGroupingBase&) = delete;

    // The whole grouping over the component tree; true when the tree still holds a group at the end.
    virtual bool Group(PageNodePool& pool) = 0;
};

// The language values that change the behaviour (high byte: the language code plus one).
namespace GroupingLanguage {
inline constexpr uint16_t Japanese = 0x0400;
inline constexpr uint16_t Korean = 0x0500;
inline constexpr uint16_t Arabic = 0x1D00;
inline constexpr uint16_t Thai = 0x2100;
inline constexpr uint16_t Hindi = 0x2200;
} // namespace GroupingLanguage

class CGroupingGlimmet : public CGroupingBase, protected BitmapSizes {
public:
    // Reads the picture's sizes from its header; the caller then sets options, orientation and
    // language. The line passes are the installed ones (groupingLinePasses()).
    explicit CGroupingGlimmet(CHDBitmap* bitmap);

    bool Group(PageNodePool& pool) override;
    // Starts from a tree whose lines were given: merges, filters and selects only.
    virtual bool Regroup(PageNodePool& pool);

    void setOptions(const GlimmetOptions* options)
    {
        m_options = options;
        takeOptions();
    }
    // 17, 18 or 19, or those plus 16.
    void setOrientation(int32_t orientation) { m_orientation = orientation; }
    // The option word AND 0xFF00.
    void setLanguage(uint16_t language) { m_language = language; }
    // Replaces the line passes for this object (tests); the object does not own them.
    void setLinePasses(const GroupingLinePasses& passes) { m_linePasses = &passes; }

    CHDBitmap* bitmap() const { return m_bitmap; }
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    int32_t stride() const { return m_stride; }
    uint32_t bitDepth() const { return m_bitCount; }
    const GlimmetOptions* options() const { return m_options; }
    int32_t orientation() const { return m_orientation; }
    uint16_t language() const { return m_language; }
    uint32_t selection() const { return m_selection; }
    uint32_t optionWord() const { return m_optionWord; }
    bool isLanguage(uint16_t language) const { return m_language == language; }
    const GroupingLinePasses& linePasses() const { return *m_linePasses; }

private:
    void takeOptions();

    const GlimmetOptions* m_options = nullptr;
    int32_t m_orientation = 0;
    uint16_t m_language = 0;
    uint32_t m_selection = 0;
    uint32_t m_optionWord = 0;
    const GroupingLinePasses* m_linePasses;
};
