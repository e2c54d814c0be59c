#pragma once

// A grouping tree built by hand over a white 1-bit picture of a given size, with a grouping object
// over it, for the tests of the grouping passes. Boxes are written (left, bottom, width, height)
// with rows from the bottom.

#include "ocr/image/CHDBitmap.h"
#include "ocr/image/GroupTree.h"
#include "ocr/pencam/CGroupingGlimmet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

class GroupingTree : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CreateGroupNodePool(m_pool, 2000, 500), 1); }
    void TearDown() override
    {
        m_grouping.reset();
        m_bitmap.reset();
        FreeGroupNodePool(m_pool);
        releaseBitmapBlock(m_picture);
    }

    // The picture and the grouping object over it, for the language value (option word & 0xFF00);
    // a former picture and object go.
    CGroupingGlimmet& groupingFor(int32_t width, int32_t height, uint16_t language = 0x0600)
    {
        m_grouping.reset();
        m_bitmap.reset();
        releaseBitmapBlock(m_picture);
        allocateBitmapPTR(m_picture, width, height, 1, 0, 0, BitmapPaletteRule::GreyRampUpToEightBits);
        std::memset(m_picture.bits, 0xFF, static_cast<size_t>(dibStride(width, 1) * height));
        m_bitmap = std::make_unique<CHDBitmap>(m_picture);
        m_grouping = std::make_unique<CGroupingGlimmet>(m_bitmap.get());
        m_options.optionWord = language;
        m_grouping->setOptions(&m_options);
        m_grouping->setOrientation(18);
        m_grouping->setLanguage(language);
        return *m_grouping;
    }

    // Blackens the pixels of a box.
    void ink(const PageBox& b)
    {
        for (int32_t y = b.bottom; y <= b.top; ++y) {
            for (int32_t x = b.left; x <= b.right; ++x)
                m_bitmap->SetPixel(x, y, 0);
        }
    }

    static PageBox box(int left, int bottom, int width, int height)
    {
        return {static_cast<int16_t>(left), static_cast<int16_t>(bottom + height - 1),
            static_cast<int16_t>(left + width - 1), static_cast<int16_t>(bottom)};
    }

    PageNode* group()
    {
        PageNode* last = GetFirstGroup(m_pool);
        while (last != nullptr && last->next != nullptr)
            last = last->next;
        return InsertGroupBlockNode(m_pool, last, nullptr, PageBox {}, 0);
    }

    PageNode* line(PageNode* parent)
    {
        PageNode* last = parent->firstChild;
        while (last != nullptr && last->next != nullptr)
            last = last->next;
        return InsertGroupLineNode(m_pool, parent, last, nullptr, PageBox {}, 0);
    }

    // Appends a piece and widens the line's box to cover it.
    PageNode* piece(PageNode* parent, const PageBox& b)
    {
        PageNode* last = parent->firstChild;
        while (last != nullptr && last->next != nullptr)
            last = last->next;
        PageNode* node = InsertGroupCharNode(m_pool, parent, last, nullptr, b, 0);
        RecomputeGroupBox(m_pool, parent);
        return node;
    }

    // Appends count letters of one size along a straight run, the i-th at (left + step i, bottom + rise i).
    void letters(PageNode* parent, int count, int left, int bottom, int step, int rise, int width, int height)
    {
        for (int i = 0; i < count; ++i)
            piece(parent, box(left + step * i, bottom + rise * i, width, height));
    }

    // A line of the given boxes in a group of its own.
    PageNode* lineOf(const std::vector<PageBox>& boxes)
    {
        PageNode* l = line(group());
        for (const PageBox& b : boxes)
            piece(l, b);
        return l;
    }

    static int count(const PageNode* first)
    {
        int n = 0;
        for (; first != nullptr; first = first->next)
            ++n;
        return n;
    }

    PageNode* firstLine() const
    {
        const PageNode* g = GetFirstGroup(m_pool);
        return g != nullptr ? g->firstChild : nullptr;
    }

    PageNodePool m_pool {};
    BitmapPTR m_picture {};
    std::unique_ptr<CHDBitmap> m_bitmap;
    std::unique_ptr<CGroupingGlimmet> m_grouping;
    GlimmetOptions m_options {};
};
