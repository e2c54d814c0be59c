#pragma once

// The pen-camera road up to the grouping, as the tests and the benchmark run it on a drawn strip:
// binarise the grey strip in place, list its components into a grouping pool, remove noise by
// language and group.

#include "ocr/core/GlimmetOptions.h"
#include "ocr/image/CHDBitmap.h"
#include "ocr/image/GroupTree.h"
#include "ocr/image/binarize/CBinTextLine.h"
#include "ocr/image/binarize/CCCList.h"
#include "ocr/image/binarize/CRemoveNoiseFilter.h"
#include "ocr/pencam/CGroupingGlimmet.h"
#include "tools/pen_strip/PenStrip.h"

// The trip of one strip at a time: the 1-bit picture and the grouped tree of the last strip live
// until the next run; the pool serves every run.
class StripRoad {
public:
    StripRoad() { m_poolMade = CreateGroupNodePool(m_pool, 4096, 1024) == 1; }
    ~StripRoad()
    {
        FreeGroupNodePool(m_pool);
        releaseBitmapBlock(m_picture);
    }
    StripRoad(const StripRoad&) = delete;
    StripRoad& operator=(const StripRoad&) = delete;

    // False when a step could not run (no memory, or the strip would not binarise).
    bool run(const PenStrip& strip, uint16_t languageCode)
    {
        releaseBitmapBlock(m_picture);
        while (m_pool.firstTop != nullptr)
            FreeGroupTopNode(m_pool, m_pool.firstTop);
        if (!m_poolMade || !strip.toBitmap(m_picture))
            return false;
        CHDBitmap bitmap(m_picture);
        if (!CBinTextLine(&bitmap).Binarize() || CCCList(&bitmap).Build(m_pool) != 1)
            return false;
        const auto language = static_cast<uint16_t>((languageCode + 1) << 8);
        CRemoveNoiseFilter noise(&bitmap);
        if (language == GroupingLanguage::Arabic || language == GroupingLanguage::Hindi)
            noise.RemoveNoise(m_pool);
        else if (language == GroupingLanguage::Thai)
            noise.RemoveNoiseAndSpecks(m_pool);
        else
            noise.RemoveNoiseAndBars(m_pool);
        m_options.optionWord = language;
        CGroupingGlimmet grouping(&bitmap);
        grouping.setOptions(&m_options);
        grouping.setOrientation(18);
        grouping.setLanguage(language);
        m_grouped = grouping.Group(m_pool);
        return true;
    }

    const BitmapPTR& picture() const { return m_picture; }
    const PageNodePool& pool() const { return m_pool; }
    bool grouped() const { return m_grouped; }

private:
    BitmapPTR m_picture {};
    PageNodePool m_pool {};
    GlimmetOptions m_options {};
    bool m_poolMade = false;
    bool m_grouped = false;
};
