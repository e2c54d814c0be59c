#pragma once

// The black components of a 1-bit picture as character nodes of the grouping tree, for the
// pen-camera road. One pass over the rows in storage order labels runs of black pixels: each run
// joins the runs of the row before that touch it (8-connectivity), components that meet merge on
// the spot, and each component ends as one character node whose box is its bounding box (rows from
// the bottom) and whose measure is its pixel count.
//
// A list lives for one Build; the bitmap is not owned and the tree it builds belongs to the pool.

#include "ocr/core/PageNodePool.h"
#include "ocr/image/binarize/BitmapSizes.h"

#include <cstdint>

class CCCBase {
public:
    CCCBase() = default;
    virtual ~CCCBase() = default;

    CCCBase(const CCCBase&) = delete;
    CCCBase& operator=(const CCCBase&) = delete;

    // Builds nothing: 0.
    virtual int Build(PageNodePool& pool);
};

// A run of black pixels of one row and the component it belongs to.
struct ComponentRun {
    int16_t first;
    int16_t last;
    PageNode* node;
};

class CCCList : public CCCBase, protected BitmapSizes {
public:
    explicit CCCList(CHDBitmap* bitmap);

    // Inserts a group holding one line and, under it, one character per component in the order the
    // components were first met; the line's box becomes (0, height - 1, width - 1, 0). 1 on success;
    // 0 for a picture that is not 1-bit (or wider or taller than 32767), when the group or line cannot
    // be inserted, or when the pool ran out during the scan: the components that found no node are
    // then missing from the tree, which holds every other one.
    int Build(PageNodePool& pool) override;

private:
    // The runs of the row before and of the current row, and where the walk over the former stands.
    struct RowState {
        ComponentRun* before;
        int32_t beforeCount;
        int32_t cursor;
        ComponentRun* current;
        int32_t currentCount;
        PageNode* line;
        PageNode* lastInserted;
    };

    // Build's step for the run of columns first .. end - 1 of the row; false when it needed a new
    // node and the pool had none (the run is then not recorded).
    bool AddComponentRun(int32_t first, int32_t end, int32_t row, RowState& state, PageNodePool& pool) const;
    static PageNode* merge(PageNode* current, PageNode* other, RowState& state, PageNodePool& pool);
};
