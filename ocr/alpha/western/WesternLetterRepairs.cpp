#include "ocr/alpha/western/WesternLetterRepairs.h"

#include "ocr/alpha/common/CellMeasures.h"
#include "ocr/alpha/frame1/ContextPass.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"
#include "ocr/alpha/western/WesternEuropeanModule.h"
#include "ocr/alpha/western/WesternWordCheck.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

// clang-format off
constexpr Misreading kOneForOne[] = {
    {u"R", u"A"}, {u"G", u"C"}, {u"O", u"C"}, {u"E", u"F"}, {u"C", u"G"}, {u"a", u"G"}, {u"M", u"H"}, {u"l", u"I"},
    {u"o", u"a"}, {u"á", u"a"}, {u"h", u"b"}, {u"o", u"c"}, {u"c", u"e"}, {u"é", u"e"}, {u"E", u"f"}, {u"l", u"f"},
    {u"t", u"f"}, {u"9", u"g"}, {u"y", u"g"}, {u"b", u"h"}, {u"J", u"i"}, {u"j", u"i"}, {u"l", u"i"}, {u"ì", u"i"},
    {u"í", u"i"}, {u"i", u"j"}, {u"1", u"l"}, {u"I", u"l"}, {u"J", u"l"}, {u"i", u"l"}, {u"j", u"l"}, {u"í", u"l"},
    {u"o", u"n"}, {u"n", u"o"}, {u"u", u"o"}, {u"v", u"o"}, {u"ó", u"o"}, {u"þ", u"p"}, {u"l", u"r"}, {u"5", u"s"},
    {u"f", u"t"}, {u"r", u"t"}, {u"o", u"u"}, {u"v", u"u"}, {u"ú", u"u"}, {u"ù", u"u"}, {u"y", u"v"}, {u"v", u"y"},
    {u"B", u"ß"}, {u"A", u"Ä"}, {u"A", u"Å"}, {u"O", u"Ö"}, {u"é", u"ß"}, {u"a", u"á"}, {u"ó", u"á"}, {u"a", u"ä"},
    {u"å", u"ä"}, {u"ö", u"ä"}, {u"â", u"å"}, {u"ã", u"å"}, {u"ä", u"å"}, {u"è", u"å"}, {u"ð", u"ç"}, {u"e", u"é"},
    {u"i", u"í"}, {u"l", u"í"}, {u"o", u"ó"}, {u"á", u"ó"}, {u"ï", u"ó"}, {u"í", u"õ"}, {u"o", u"ö"}, {u"u", u"ú"},
    {u"o", u"ü"}, {u"ä", u"ü"},
};
constexpr Misreading kOneForTwo[] = {
    {u"M", u"AA"}, {u"n", u"CT"}, {u"H", u"FI"}, {u"U", u"LI"}, {u"U", u"LT"}, {u"W", u"LU"}, {u"w", u"LU"},
    {u"n", u"TT"}, {u"d", u"cl"}, {u"a", u"ct"}, {u"d", u"ct"}, {u"d", u"ci"}, {u"H", u"ff"}, {u"A", u"fi"},
    {u"h", u"fi"}, {u"ñ", u"fi"}, {u"A", u"fl"}, {u"H", u"fl"}, {u"n", u"fl"}, {u"h", u"fr"}, {u"A", u"ft"},
    {u"h", u"ft"}, {u"ñ", u"ft"}, {u"k", u"ic"}, {u"U", u"il"}, {u"ü", u"il"}, {u"m", u"in"}, {u"u", u"ir"},
    {u"k", u"le"}, {u"U", u"li"}, {u"b", u"li"}, {u"ü", u"li"}, {u"U", u"lj"}, {u"U", u"ll"}, {u"u", u"ll"},
    {u"ü", u"ll"}, {u"h", u"lt"}, {u"m", u"ln"}, {u"m", u"ni"}, {u"m", u"nn"}, {u"m", u"re"}, {u"æ", u"re"},
    {u"n", u"ri"}, {u"m", u"rn"}, {u"m", u"ro"}, {u"m", u"rr"}, {u"n", u"rr"}, {u"n", u"rt"}, {u"m", u"ru"},
    {u"U", u"ti"}, {u"ü", u"ti"}, {u"d", u"tl"}, {u"n", u"tt"}, {u"u", u"tt"}, {u"ä", u"tt"}, {u"M", u"ÄÄ"},
    {u"ð", u"íô"},
};
constexpr Misreading kTwoForOne[] = {
    {u"fl", u"H"}, {u"NI", u"M"}, {u"IV", u"N"}, {u"lv", u"N"}, {u"ci", u"d"}, {u"cl", u"d"}, {u"ll", u"h"},
    {u"lr", u"h"}, {u"lc", u"k"}, {u"in", u"m"}, {u"ln", u"m"}, {u"nz", u"m"}, {u"nl", u"m"}, {u"rn", u"m"},
    {u"rr", u"m"}, {u"zn", u"m"}, {u"xn", u"m"}, {u"ii", u"n"}, {u"lt", u"n"}, {u"ri", u"n"}, {u"\\/u", u"v"},
    {u"vv", u"w"}, {u"re", u"æ"}, {u"ii", u"ü"}, {u"ij", u"ü"}, {u"ti", u"ü"},
};
constexpr Misreading kThreeForOne[] = {{u"iii", u"m"}};
constexpr Misreading kTwoForTwo[] = {
    {u"Ij", u"Li"}, {u"Fb", u"Pa"}, {u"hJ", u"fu"}, {u"hl", u"fu"}, {u"ht", u"fu"}, {u"ld", u"ki"}, {u"ld", u"kl"},
    {u"ld", u"kt"}, {u"Ii", u"ll"}, {u"(m", u"on"}, {u"cm", u"on"}, {u"rm", u"on"}, {u"nn", u"rm"}, {u"mz", u"rm"},
    {u"nJ", u"ru"}, {u"lu", u"ur"}, {u"dz", u"ch"}, {u"nu", u"ma"}, {u"ðj", u"ôÞ"}, {u"I'u", u"l'u"}, {u"nù", u"mi"},
    {u"nú", u"mi"},
};
constexpr Misreading kThreeForTwo[] = {{u"nun", u"mm"}, {u"vwv", u"ww"}};
// clang-format on
static_assert(std::size(kOneForOne) == 74 && std::size(kOneForTwo) == 57 && std::size(kTwoForOne) == 26
    && std::size(kTwoForTwo) == 22);

constexpr MisreadingRows kMisreadings {kOneForOne, kOneForTwo, kTwoForOne, kThreeForOne, kTwoForTwo, kThreeForTwo};

constexpr size_t kShortestRepairedWord = 2;
constexpr size_t kLongestRepairedWord = 40;
constexpr size_t kLongestSegmentedWord = 253;
constexpr int16_t kGerman = 3;
constexpr int16_t kFrench = 2;

bool isLetterCode(uint16_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0xFF);
}

} // namespace

int IsWordSeparator(uint16_t variant, uint16_t previous, uint16_t code, uint16_t next)
{
    if (isLetterCode(code) || (code >= '0' && code <= '9') || code == '(' || code == '/' || code == '\\')
        return 0;
    // The elided article or preposition of French and Italian stays with its word ("dell'anno"): the
    // word test knows the two together, and alone "dell" would be repaired into another word.
    if ((variant == kFrench || variant == western_european::kItalian) && code == '\'' && isLetterCode(previous)
        && isLetterCode(next))
        return 0;
    return 1;
}

int RepairGermanFiir(uint16_t variant, std::u16string_view word, WordCandidateList& list)
{
    if (variant != kGerman || (word != u"fiir" && word != u"Fiir"))
        return 0;
    const WordEditOperation op {1, kEditTwoForOne};
    InsertWordCandidate(list, u"f\xFCr", 0, {&op, 1});
    return 1;
}

int RepairWord(uint16_t variant, std::u16string_view word, WordRepairSearch& search, WordCandidateList& list)
{
    list.count = 0;
    if (!search.isWord || word.size() > kLongestRepairedWord)
        return -1;
    if (RepairGermanFiir(variant, word, list) == 1)
        return 1;
    if (search.isWord(word)) {
        InsertWordCandidate(list, word, 0, {});
        return 0;
    }
    if (word.size() >= kShortestRepairedWord)
        SearchWordRepairs(kMisreadings, word, search, list);
    if (list.count == 0)
        return -1;
    return list.count == 1 && list.records[0].cost == 0 ? 1 : 2;
}

namespace {

// How a letter stands in the cells' candidates: as its class, or as its Latin-1 code once the line
// is converted.
struct LetterForm {
    const ClassTables& tables;
    bool codes;

    uint16_t valueOf(char16_t letter) const { return codes ? letter : tables.classOf(letter); }
    uint16_t codeOf(uint16_t value) const { return codes ? value : kWesternEuropeanModule.classCharacter(value); }
};

// The cells of one word and the edits that change them.
class WordRewrite {
public:
    WordRewrite(FirstFrameLinePass& pass, LetterForm form, std::vector<LineNode*> cells)
        : m_pass(pass)
        , m_form(form)
        , m_cells(std::move(cells))
    {
    }

    // The edits of the candidate in position order, each with the candidate's letters where its
    // replacement stands; stops when the word's cells run out or a cell cannot be had.
    void apply(const WordCandidate& candidate)
    {
        int offset = 0;
        for (const WordEditOperation& op : std::span(candidate.edits).first(static_cast<size_t>(candidate.editCount))) {
            const int read = EditReadLength(op.kind);
            const int written = EditWrittenLength(op.kind);
            const auto p = static_cast<size_t>(op.position);
            const auto j = static_cast<size_t>(op.position + offset);
            if (op.position < 0 || p + static_cast<size_t>(read) > m_cells.size()
                || j + static_cast<size_t>(written) > candidate.word.size())
                return;
            if (!change(p, op.kind, candidate.word.substr(j, static_cast<size_t>(written))))
                return;
            offset += written - read;
        }
    }

private:
    bool change(size_t p, int16_t kind, std::u16string_view letters)
    {
        LineNode* a = m_cells[p];
        switch (kind) {
        case kEditOneForOne:
            setLetter(a, letters[0]);
            return true;
        case kEditTwoForTwo:
            setLetter(a, letters[0]);
            setLetter(m_cells[p + 1], letters[1]);
            return true;
        case kEditTwoForOne:
        case kEditThreeForOne: {
            LineNode* last = m_cells[p + static_cast<size_t>(EditReadLength(kind)) - 1];
            LineBox box = a->box;
            box.right = last->box.right;
            for (size_t i = p; i < p + static_cast<size_t>(EditReadLength(kind)); ++i) {
                box.top = std::max(box.top, m_cells[i]->box.top);
                box.bottom = std::min(box.bottom, m_cells[i]->box.bottom);
            }
            std::vector<const LineNode*> sources(m_cells.begin() + static_cast<std::ptrdiff_t>(p),
                m_cells.begin() + static_cast<std::ptrdiff_t>(p) + EditReadLength(kind));
            reshape(a, box, paint(box, sources));
            setLetter(a, letters[0]);
            for (size_t i = p + 1; i < p + static_cast<size_t>(EditReadLength(kind)); ++i)
                RemoveComponentNode(m_pass.area, m_cells[i]);
            return true;
        }
        case kEditOneForTwo: {
            const LineBox whole = a->box;
            const auto mid = static_cast<int16_t>((whole.left + whole.right) / 2);
            LineBox right = whole;
            right.left = mid;
            LineNode* made = InsertComponentNode(m_pass.area, a->owner, a, a->next, right, a->creationValue);
            if (made == nullptr)
                return false;
            made->cellBitmap = paint(right, {a});
            made->pixelCount = made->cellBitmap != nullptr ? CountBlackPixels(made->cellBitmap, right) : 0;
            made->result.count = 1;
            made->result.candidates[0] = m_form.valueOf(letters[1]);
            made->result.distances[0] = a->result.count > 0 ? a->result.distances[0] : 0;
            LineBox left = whole;
            left.right = mid;
            reshape(a, left, paint(left, {a}));
            setLetter(a, letters[0]);
            return true;
        }
        case kEditThreeForTwo: {
            LineNode* b = m_cells[p + 1];
            LineNode* c = m_cells[p + 2];
            const auto mid = static_cast<int16_t>((a->box.left + c->box.right) / 2);
            const LineBox first {
                a->box.left, std::max(a->box.top, b->box.top), mid, std::min(a->box.bottom, b->box.bottom)};
            const LineBox second {
                mid, std::max(b->box.top, c->box.top), c->box.right, std::min(b->box.bottom, c->box.bottom)};
            uint8_t* firstBitmap = paint(first, {a, b, c});
            uint8_t* secondBitmap = paint(second, {a, b, c});
            reshape(a, first, firstBitmap);
            reshape(b, second, secondBitmap);
            setLetter(a, letters[0]);
            setLetter(b, letters[1]);
            RemoveComponentNode(m_pass.area, c);
            return true;
        }
        default:
            return false;
        }
    }

    // The letter comes first: from the cell's own candidates when it is one, else in place of the
    // first, which keeps its distance.
    void setLetter(LineNode* cell, char16_t letter) const
    {
        const uint16_t cls = m_form.valueOf(letter);
        CellCandidateBlock& r = cell->result;
        if (cls == kNoClass || PromoteIfPresent(r, cls) == 1)
            return;
        r.candidates[0] = cls;
        r.count = std::max<uint16_t>(r.count, 1);
    }

public:
    // A bitmap of the box with the ink of the cells that falls in it; none when none has a bitmap
    // or memory fails.
    static uint8_t* paint(const LineBox& box, std::initializer_list<const LineNode*> cells)
    {
        return paint(box, std::vector<const LineNode*>(cells));
    }
    static uint8_t* paint(const LineBox& box, const std::vector<const LineNode*>& cells)
    {
        if (std::none_of(cells.begin(), cells.end(), [](const LineNode* c) { return c->cellBitmap != nullptr; }))
            return nullptr;
        const int32_t w = box.width();
        const int32_t h = box.height();
        auto* out = new (std::nothrow) uint8_t[static_cast<size_t>(w) * static_cast<size_t>(h)];
        if (out == nullptr)
            return nullptr;
        std::fill_n(out, static_cast<size_t>(w) * static_cast<size_t>(h), uint8_t {255});
        for (const LineNode* c : cells) {
            if (c->cellBitmap == nullptr)
                continue;
            const int32_t cw = c->box.width();
            for (int32_t y = 0; y < c->box.height(); ++y) {
                const int32_t row = y + c->box.bottom - box.bottom;
                for (int32_t x = 0; x < cw; ++x) {
                    const int32_t column = x + c->box.left - box.left;
                    if (c->cellBitmap[y * cw + x] == 0 && row >= 0 && row < h && column >= 0 && column < w)
                        out[row * w + column] = 0;
                }
            }
        }
        return out;
    }

private:
    static void reshape(LineNode* cell, const LineBox& box, uint8_t* bitmap)
    {
        FreeCellBitmap(cell);
        cell->cellBitmap = bitmap;
        cell->box = box;
        if (bitmap != nullptr)
            cell->pixelCount = CountBlackPixels(bitmap, box);
    }

    FirstFrameLinePass& m_pass;
    LetterForm m_form;
    std::vector<LineNode*> m_cells;
};

// A one-for-one repair brings only one of the cell's own readings to the front, and one that reads
// nearly as well as the first: the longer the word, the more a spelling it makes valid is trusted.
bool isCloseCandidate(const CellCandidateBlock& block, uint16_t cls, size_t letters)
{
    const int64_t bound = int64_t {block.distances[0]} * (9 * static_cast<int64_t>(letters) + 128) / 128;
    for (int k = 1; k < block.count; ++k) {
        if (block.candidates[k] == cls)
            return block.distances[k] < bound;
    }
    return false;
}

// The reading of the given columns of the cells' ink: the distance of the letter among its
// candidates; none when the letter is not among them or the ink cannot be read.
std::optional<uint16_t> readAs(
    const FirstFrameLinePass& pass, const LineBox& box, const std::vector<const LineNode*>& cells, uint16_t cls)
{
    std::unique_ptr<uint8_t[]> bitmap(WordRewrite::paint(box, cells));
    CellCandidateBlock block;
    if (bitmap == nullptr || cls == kNoClass || !pass.classify(bitmap.get(), box, block))
        return std::nullopt;
    for (int k = 0; k < block.count; ++k) {
        if (block.candidates[k] == cls)
            return block.distances[k];
    }
    return std::nullopt;
}

// A split piece that reads its letter this badly was no letter of its own.
constexpr uint16_t kPieceDistanceLimit = 2500;

// Merged cells must read as the letter at least as well as they read on average apart; a cell cut
// in two must give two pieces that each read as their letter; cells that keep their number must
// each hold the new letter among their own close readings.
bool InkAgrees(const FirstFrameLinePass& pass, LetterForm form, const std::vector<LineNode*>& cells, size_t position,
    int16_t kind, std::u16string_view letters)
{
    const auto read = static_cast<size_t>(EditReadLength(kind));
    if (position + read > cells.size())
        return false;
    auto classOf = [&](char16_t c) { return pass.tables.classOf(c); };
    std::vector<const LineNode*> sources(cells.begin() + static_cast<std::ptrdiff_t>(position),
        cells.begin() + static_cast<std::ptrdiff_t>(position + read));
    const LineNode* first = sources.front();
    const LineNode* last = sources.back();
    switch (kind) {
    case kEditTwoForTwo:
        for (size_t i = 0; i < 2; ++i) {
            const CellCandidateBlock& r = sources[i]->result;
            const uint16_t cls = form.valueOf(letters[i]);
            if (!(r.count > 0 && r.candidates[0] == cls) && !isCloseCandidate(r, cls, cells.size()))
                return false;
        }
        return true;
    case kEditTwoForOne:
    case kEditThreeForOne: {
        LineBox box = first->box;
        box.right = last->box.right;
        uint32_t apart = 0;
        for (const LineNode* c : sources) {
            box.top = std::max(box.top, c->box.top);
            box.bottom = std::min(box.bottom, c->box.bottom);
            apart += c->result.count > 0 ? c->result.distances[0] : kNoCandidateDistance;
        }
        const std::optional<uint16_t> merged = readAs(pass, box, sources, classOf(letters[0]));
        return merged.has_value() && *merged * read <= apart;
    }
    case kEditOneForTwo:
    case kEditThreeForTwo: {
        const auto mid = static_cast<int16_t>((first->box.left + last->box.right) / 2);
        LineBox left = first->box;
        LineBox right = last->box;
        left.right = mid;
        right.left = mid;
        if (kind == kEditThreeForTwo) {
            left.top = std::max(first->box.top, sources[1]->box.top);
            left.bottom = std::min(first->box.bottom, sources[1]->box.bottom);
            right.top = std::max(last->box.top, sources[1]->box.top);
            right.bottom = std::min(last->box.bottom, sources[1]->box.bottom);
        }
        const std::optional<uint16_t> a = readAs(pass, left, sources, classOf(letters[0]));
        const std::optional<uint16_t> b = readAs(pass, right, sources, classOf(letters[1]));
        return a.has_value() && b.has_value() && *a < kPieceDistanceLimit && *b < kPieceDistanceLimit;
    }
    default:
        return false;
    }
}

} // namespace

void ApplyDictionaryRepairs(FirstFrameLinePass& pass, CellLetters held)
{
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine == nullptr || !pass.words.available())
        return;
    const LetterForm form {pass.tables, held == CellLetters::Codes};
    const auto variant = static_cast<uint16_t>(pass.variant);
    auto codeOf = [&](const LineNode* cell) -> uint16_t {
        if (cell == nullptr)
            return 0;
        if (cell->spaceFlag != 0 || cell->result.count == 0)
            return kSpaceCode;
        return form.codeOf(cell->result.candidates[0]);
    };
    std::u16string word;
    std::vector<LineNode*> cells;
    bool separatorSeen = false;
    auto repair = [&] {
        // Several digits make a number, not a misread word.
        if (word.size() >= kShortestRepairedWord && CountWordDigits(word) <= 1) {
            WordRepairSearch search;
            search.isWord
                = [&](std::u16string_view w) { return pass.checkWord(WesternEuropeanLowerCase(w)) == kWordFound; };
            search.mayRead = [&](size_t position, char16_t letter) {
                return position < cells.size()
                    && isCloseCandidate(cells[position]->result, form.valueOf(letter), cells.size());
            };
            search.inkAgrees = [&](size_t position, int16_t kind, std::u16string_view letters) {
                return InkAgrees(pass, form, cells, position, kind, letters);
            };
            auto list = std::make_unique<WordCandidateList>();
            const int answer = RepairWord(variant, word, search, *list);
            if ((answer == 1 || answer == 2) && !cells.empty())
                WordRewrite(pass, form, cells).apply(list->records[0]);
        }
        word.clear();
        cells.clear();
    };
    for (LineNode* cell = textLine->firstChild; cell != nullptr; cell = cell->next) {
        const bool space = cell->spaceFlag != 0;
        uint16_t code = codeOf(cell);
        const uint16_t previous = space ? kSpaceCode : codeOf(cell->previous);
        const uint16_t next = space ? kSpaceCode : codeOf(cell->next);
        // The article of French and Italian before an apostrophe is "l", never a capital I.
        if ((variant == 2 || variant == western_european::kItalian) && code == 'I' && next == '\'') {
            const uint16_t l = form.valueOf('l');
            if (PromoteIfPresent(cell->result, l) == 0)
                cell->result.candidates[0] = l;
            code = 'l';
        }
        if (IsWordSeparator(variant, previous, code, next) == 0) {
            if (word.size() < kLongestSegmentedWord) {
                word.push_back(static_cast<char16_t>(code));
                cells.push_back(cell);
            }
            continue;
        }
        // The line's first word is left when it is short: too many words of three letters are a
        // misreading of another. A word broken by a hyphen at the line's end is only its first
        // part.
        const bool hyphenEndsLine = code == '-' && cell->next == nullptr;
        if ((!separatorSeen && word.size() <= 3) || hyphenEndsLine) {
            word.clear();
            cells.clear();
        }
        separatorSeen = true;
        repair();
    }
    if (word.size() >= 3)
        repair();
}

void RepairMisreadWords(FirstFrameLinePass& pass)
{
    ApplyDictionaryRepairs(pass, CellLetters::Classes);
}
