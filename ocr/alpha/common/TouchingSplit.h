#pragma once

// Cells that hold two or three touching characters ("rn" read as "m", letters fused at the
// baseline) are cut into character cells: the first stage cuts too wide or badly read cells where
// the ink profile shows a thin place or a sharp change of height; the second, after the word and
// context passes, tries single cuts whose two letters the word dictionary confirms. A cut is kept
// only when its parts read clearly better than the whole. Both alphabetic frames run these stages;
// a module's own choices are its SplitRules, and the letter pairs a dictionary-assisted cut never
// makes are its word rules' refused splits.

#include "ocr/alpha/common/CellProfiles.h"
#include "ocr/alpha/common/LineGeometry.h"
#include "ocr/alpha/common/LinePass.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The distance from which the second stage looks at a wide cell of a letter (a cell wider than 1.3
// character heights).
struct WideLetterBound {
    char32_t letter;
    uint32_t bound;
};

// Letters whose mark widens them (marked, in any case and tone) and the same letters without it.
struct MarkedLetterFamily {
    std::u32string_view marked;
    std::u32string_view bare;
};

// Where a module's splitting departs from the first frame's; the defaults are the first frame's.
struct SplitRules {
    // Cells the context pass has not looked at count as examined; the second stage asks more of them.
    bool cellsStartExamined = false;
    // The classes a piece of the multi-cut walk may be the left stroke of a wider letter in.
    std::u32string_view leftPartClasses = U"crvIlLV1`^([]'.|";
    // The multi-cut walk keeps two "v" pieces together when they read as "w".
    bool joinsVIntoW = true;
    // The multi-cut walk drops a piece that reads worse than a well read cell (D <= 1699) once it
    // is wider than two thirds of a character.
    bool dropsWorsePieces = false;
    // A "w" or "W" is not cut after a first piece that reads a grave accent or a backslash.
    bool keepsGravePieceOfW = false;
    // The search refuses a piece that reads "." or a small "-" beside one that reads the cell's class.
    bool refusesDotBesideWhole = true;
    // The first stage leaves a wide "M" or "W" whole while it reads well (D <= 1699) and is
    // narrower than two characters.
    bool sparesWellReadMW = false;
    // The second stage never cuts a double quote.
    bool sparesDoubleQuote = false;
    // The second stage looks at a trade mark sign from this distance on, and never at one with
    // the short-cell flag; 0 when the module has no such rule.
    uint32_t tradeMarkBound = 0;
    // Letters the second stage looks at from 1700 on, and letters it looks at sooner when wide.
    std::u32string_view lowBoundLetters = U"h";
    std::span<const WideLetterBound> wideLetterBounds = {};
    // The second stage looks at a cell 1.5 times as wide as high from 1700 on unless its class is a
    // flat mark.
    bool wideCellsSooner = false;
    // A letter with a mark that is two touching letters when badly read: cut above 2500, or when
    // its second candidate is within 1.2 of the first (0: none).
    char32_t markedPairLetter = 0;
    // Raises the distances below which the second stage counts a cell of several candidates as well
    // read (all but the trade mark's).
    uint32_t suspectBoundRaise = 0;
    // The single-cut search refuses a cut whose left or right piece reads as one of these.
    std::u32string_view refusedPieces = U"";
    // The dictionary-assisted cut leaves whole a cell read as a family's marked letter when its left
    // piece reads as the family's bare letter: the cut took off the mark that widens the letter (a
    // horn read as a stroke of its own).
    std::span<const MarkedLetterFamily> keptMarks = {};
    // The module's own test of a cut's pieces in the cell's word (the word holds the cell's letter
    // once for each piece, the first at position): true when the pieces' letters make a dictionary
    // word, their distances then lowered; none: the frame's test with the module's word test.
    bool (*piecesMakeWord)(uint16_t* distances, const uint16_t* classes, int16_t n, char16_t* word, int position)
        = nullptr;
};

// What the stages cut with: the line record, the geometry that places the pieces, the module's
// rules, the character size the pieces are read with and the line's wide-characters flag (the
// cut search then starts a quarter, not a half, of a character into the cell).
struct CellSplitter {
    LinePass& pass;
    const GeometryContext& geometry;
    const SplitRules& rules;
    uint16_t charWidth;
    uint16_t charHeight;
    bool wide = false;

    // Reads columns first..last of the cell (upright) between the given neighbours; false when
    // memory or the classifier fails.
    bool readPart(const LineNode* cell, int32_t first, int32_t last, const LineNode* previous, const LineNode* next,
        CellReading& part) const;
    // True when the context pass counts the cell as examined.
    bool examinedByContext(const LineNode* cell) const;
};

// A cell that the cut test and the cut walk work on, in whichever frame it stands: trial pieces of
// its columns read into three slots, and the two ways a piece enters the line.
class CutPieces {
public:
    enum Slot { kPiece = 0, kJoined = 1, kRest = 2 };
    virtual ~CutPieces() = default;
    // Columns first..last (offsets into the cell) into the slot; false when the piece cannot be read.
    virtual bool read(Slot slot, int32_t first, int32_t last) = 0;
    // The distance of the piece's first candidate that fits its place, and its class.
    virtual uint32_t distance(Slot slot) const = 0;
    virtual uint16_t cls(Slot slot) const = 0;
    // The piece as a new cell in front of the cut one; false when no node can be had.
    virtual bool place(Slot slot) = 0;
    // The cut cell takes the piece in place of its own columns.
    virtual void adopt(Slot slot) = 0;
    // Classes a piece may be the left stroke of a wider letter in; the letters "v" and "w".
    virtual bool strokePiece(uint16_t cls) const = 0;
    virtual bool isV(uint16_t cls) const = 0;
    virtual bool isW(uint16_t cls) const = 0;
    // The walk keeps two "v" pieces together when they read as "w".
    virtual bool joinsVIntoW() const { return true; }
    // Two "v" read as a badly read "w" are still weighed against the rest of the segment.
    virtual bool weighsEveryVW() const { return true; }
    // The walk leaves the piece just read (before cut number index) out of the line.
    virtual bool passesOver(size_t /*index*/, int32_t /*cut*/, uint32_t /*D*/, int32_t /*W*/) const { return false; }
};

// The cut of a cell width columns wide at one or two offsets judged together against its distance
// D (looser when the cell is wide, over two glyph heights): 0 no cut, 1 a cut at cuts[0] (which may
// have become the second offset), 2 both cuts.
int ChooseCellCuts(CutPieces& pieces, std::vector<int32_t>& cuts, int32_t width, bool wide, uint32_t D);
// The cell cut at the first count offsets: the pieces before them become cells in front of it,
// the cell keeps the columns from the last cut on.
void CutCellAt(CutPieces& pieces, const std::vector<int32_t>& cuts, size_t count, int32_t width);
// The cut of a cell at three or more offsets, piece by piece: a piece that reads well enough (or is
// wide) becomes a cell before it, or joins the next segment when the two read better as one; the
// cell keeps the rest. W the glyph width, D the cell's distance.
void WalkCellCuts(CutPieces& pieces, const std::vector<int32_t>& cuts, int32_t width, uint32_t D, int32_t W);

// Shears a right-leaning cell upright (15 degrees); the new bitmap is made before the old one is
// let go, so a cell whose shear fails for memory keeps its bitmap. False when memory fails.
bool ShearCellBitmap(LineNode* cell);
// Cut columns of a cell, ascending, at most 100; the search starts W / 2 into the cell, W / 4
// on a line of wide characters.
std::vector<int32_t> FindCutColumns(const LineNode* cell, int32_t W, const std::vector<int32_t>& ink,
    const std::vector<int32_t>& extents, bool wide = false);
// 0 no cut, 1 a cut at cuts[0] (which may have become the second offset), 2 both cuts.
int TestCuts(const CellSplitter& splitter, std::vector<int32_t>& cuts, LineNode* cell, int32_t H);
// The cut of a cell at three or more columns (offsets into the cell), piece by piece: a piece that
// reads well enough becomes a cell before it, or joins the next segment when the two read better as
// one; the cell keeps the rest.
void WalkCutColumns(const CellSplitter& splitter, LineNode* cell, const std::vector<int32_t>& cuts, int32_t W);
// cutWiderPieceAgain: after a single cut in place of two refused ones, the wider piece is cut once
// more when it is over one and a half times as wide as the other (the Western European passes).
bool SplitCell(const CellSplitter& splitter, LineNode* cell, int32_t W, int32_t H, bool cutWiderPieceAgain = false);
// The cut in two that the dictionary may confirm; mode 0 for the first stage, 1 to 3 for the second.
bool SplitCellWithDictionary(const CellSplitter& splitter, LineNode* cell, int32_t W, const std::vector<int32_t>& ink,
    int32_t distance, int mode);
// The first stage over the lines of the work area.
void SplitTouchingCells(const CellSplitter& splitter);
// The second stage; true when a cell was split.
bool SplitDoubtfulCells(const CellSplitter& splitter, int32_t W, int32_t H);
