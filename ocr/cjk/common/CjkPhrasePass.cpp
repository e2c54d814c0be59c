#include "ocr/cjk/common/CjkPhrasePass.h"

#include "ocr/cjk/common/CjkNodeOps.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/words/PhraseData.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <vector>

namespace {

constexpr int kMaxPhrase = 12;
constexpr size_t kCellEntries = 10;
constexpr size_t kPathEntries = kMostPhraseResults;
constexpr size_t kBestPaths = 10;
constexpr int32_t kNone = kNoPhraseScore;
constexpr uint16_t kCutDistance = 2500;
constexpr int32_t kLengthBonus = 30;
constexpr int kRuleLimit = 3;
// A digit the recogniser reads first at this distance or nearer was drawn as a digit: no phrase may
// spell it as an ideograph ("第3章" is not 第三章).
constexpr uint16_t kClearDigitDistance = 1500;

using Entry = CjkPhraseEntry;
using Cell = CjkPhraseSpan;
using Lattice = CjkPhraseSearch;

struct Step {
    int32_t cost;
    int j; // the last step: 0 one character, j a phrase of j + 1
    size_t k; // the entry of the predecessor
};

struct Path {
    int32_t cost;
    std::vector<int> cells; // cell indexes in line order
};

// Inserts after the entries of equal or smaller key, keeping at most limit.
template <typename T, typename Key> void insertBounded(std::vector<T>& list, const T& item, size_t limit, Key key)
{
    const auto place = std::upper_bound(
        list.begin(), list.end(), key(item), [&](const auto& k, const T& held) { return k < key(held); });
    if (list.size() >= limit && place == list.end())
        return;
    list.insert(place, item);
    if (list.size() > limit)
        list.pop_back();
}

uint16_t unitsOf(const CjkPhraseData& data, uint16_t code, uint16_t type, uint16_t classSet)
{
    return data.codeTable().toUnicode(code, type, classSet);
}

void fillSingles(Lattice& lattice, const CjkPhraseData& data, uint16_t type, uint16_t classSet)
{
    for (int s = 0; s < lattice.n; ++s) {
        const PageNode& node = *lattice.chars[static_cast<size_t>(s)];
        Cell& cell = lattice.span(s, 1);
        const uint16_t count = std::min<uint16_t>(node.candCount, kCellEntries);
        for (uint16_t i = 0; i < count; ++i) {
            const uint16_t unit = unitsOf(data, node.candCodes[i], type, classSet);
            cell.entries.push_back(Entry {.value = unit, .score = node.candDist[i]});
            if (!IsOutsideCjkPhraseScripts(static_cast<char16_t>(unit)))
                cell.outside = false;
        }
        cell.best = count > 0 ? node.candDist[0] : kNone;
        if (count > 0 && node.candCodes[0] >= '0' && node.candCodes[0] <= '9'
            && node.candDist[0] <= kClearDigitDistance)
            cell.outside = true;
    }
}

// Whether the candidate lies past the cut, or farther than the gap past the character's first one.
bool pastCut(const Lattice& lattice, const Cell& single, size_t i)
{
    return single.entries[i].score > kCutDistance || !WithinPhraseGap(lattice, single, i);
}

// The first candidate of the character, among those up to the first one past the cut, whose unit
// is the given one; -1 for none.
int placeOf(const Lattice& lattice, const Cell& single, uint16_t unit)
{
    for (size_t i = 0; i < single.entries.size(); ++i) {
        if (pastCut(lattice, single, i))
            return -1;
        if (single.entries[i].value == unit)
            return static_cast<int>(i);
    }
    return -1;
}

void matchSpan(Lattice& lattice, const CjkPhraseData& data, int s, int length)
{
    Cell& cell = lattice.span(s, length);
    for (int m = 0; m < length; ++m)
        if (lattice.span(s + m, 1).outside)
            return;
    const Cell& first = lattice.span(s, 1);
    for (size_t i = 0; i < first.entries.size(); ++i) {
        const auto unit = static_cast<char16_t>(first.entries[i].value);
        if (unit < 0x80 || IsOutsideCjkPhraseScripts(unit))
            continue;
        if (pastCut(lattice, first, i))
            break;
        const std::optional<ByteReader> records = data.recordsOf(unit);
        if (!records)
            continue;
        forEachPhraseRecord(*records, [&](ByteReader tail) {
            if (tail.size() != 2u * static_cast<size_t>(length - 1))
                return true;
            uint64_t value = i;
            int32_t sum = first.entries[i].score;
            for (int m = 1; m < length; ++m) {
                const int place
                    = placeOf(lattice, lattice.span(s + m, 1), tail.u16be(2u * static_cast<size_t>(m - 1)).value_or(0));
                if (place < 0)
                    return true;
                value = value * 10 + static_cast<uint64_t>(place);
                sum += lattice.span(s + m, 1).entries[static_cast<size_t>(place)].score;
            }
            insertBounded(cell.entries, Entry {.value = value, .score = sum / length}, kCellEntries,
                [](const Entry& e) { return e.score; });
            return true;
        });
    }
    if (cell.entries.empty())
        return;
    const int32_t bonus = kLengthBonus * length * length;
    for (Entry& entry : cell.entries)
        entry.score = entry.score < bonus ? 0 : entry.score - bonus;
    cell.best = cell.entries.front().score;
}

int32_t spanCost(Lattice& lattice, int s, int length)
{
    const int32_t best = lattice.span(s, length).best;
    return best >= kNone ? kNone : length * best;
}

// The cheapest paths with c phrase spans that end at each character.
std::vector<std::vector<Step>> fillPathTable(Lattice& lattice, int rows)
{
    const int n = lattice.n;
    std::vector<std::vector<Step>> table(static_cast<size_t>(rows * lattice.rowLength));
    const auto at
        = [&](int c, int e) -> std::vector<Step>& { return table[static_cast<size_t>(c * lattice.rowLength + e)]; };
    int32_t sum = 0;
    for (int e = 0; e < n; ++e) {
        sum = std::min(sum + spanCost(lattice, e, 1), kNone * kMaxPhraseLineChars);
        at(0, e).push_back(Step {.cost = sum, .j = 0, .k = 0});
    }
    const auto byCost = [](const Step& step) { return step.cost; };
    for (int c = 1; c < rows; ++c)
        for (int e = 2 * c - 1; e < n; ++e) {
            std::vector<Step>& list = at(c, e);
            const auto offer = [&](int32_t cost, int j, size_t k) {
                if (cost < kNone)
                    insertBounded(list, Step {.cost = cost, .j = j, .k = k}, kPathEntries, byCost);
            };
            if (e > 2 * c - 1)
                for (size_t k = 0; k < at(c, e - 1).size(); ++k)
                    offer(at(c, e - 1)[k].cost + spanCost(lattice, e, 1), 0, k);
            for (int j = 1; j < kMaxPhrase && e - j >= 2 * c - 2; ++j) {
                const int32_t span = spanCost(lattice, e - j, j + 1);
                if (e - j == 0) {
                    offer(span, j, 0);
                    continue;
                }
                for (size_t k = 0; k < at(c - 1, e - j - 1).size(); ++k)
                    offer(at(c - 1, e - j - 1)[k].cost + span, j, k);
            }
        }
    return table;
}

std::vector<Path> collectPaths(Lattice& lattice, const std::vector<std::vector<Step>>& table, int rows)
{
    const int n = lattice.n;
    const auto at = [&](int c, int e) -> const std::vector<Step>& {
        return table[static_cast<size_t>(c * lattice.rowLength + e)];
    };
    std::vector<Path> best;
    for (int c = 0; c < rows; ++c)
        for (size_t entry = 0; entry < at(c, n - 1).size(); ++entry) {
            Path path {.cost = at(c, n - 1)[entry].cost, .cells = {}};
            int row = c;
            int e = n - 1;
            size_t k = entry;
            while (e >= 0) {
                const Step& step = at(row, e)[k];
                path.cells.push_back(lattice.indexOf(e - step.j, step.j + 1));
                k = step.k;
                if (step.j > 0)
                    --row;
                e -= step.j + 1;
            }
            std::reverse(path.cells.begin(), path.cells.end());
            insertBounded(best, path, kBestPaths, [](const Path& p) { return p.cost; });
        }
    return best;
}

// The paths ranked by the first entry of each segment (one choice a segment), best first.
std::vector<CjkPhraseResult> rankPaths(Lattice& lattice, const std::vector<Path>& paths)
{
    std::vector<CjkPhraseResult> ranked;
    for (const Path& path : paths) {
        CjkPhraseResult choice {.score = 0, .parts = {}};
        for (int index : path.cells) {
            const Cell& cell = lattice.spans[static_cast<size_t>(index)];
            choice.score += cell.entries.empty() ? kNone : lattice.lengthOf(index) * cell.entries.front().score;
            choice.parts.push_back(CjkPhrasePart {.span = index, .entry = 0});
        }
        insertBounded(ranked, choice, kPathEntries, [](const CjkPhraseResult& r) { return r.score; });
    }
    return ranked;
}

void applyPath(Lattice& lattice, const CjkPhraseResult& path)
{
    size_t at = 0;
    for (const CjkPhrasePart& part : path.parts) {
        const int length = lattice.lengthOf(part.span);
        const Cell& cell = lattice.spans[static_cast<size_t>(part.span)];
        if (length == 1 || part.entry >= cell.entries.size()) {
            at += static_cast<size_t>(length);
            continue;
        }
        uint64_t divisor = 1;
        for (int j = 1; j < length; ++j)
            divisor *= 10;
        const uint64_t value = cell.entries[part.entry].value;
        for (int j = 0; j < length; ++j, divisor /= 10)
            MoveCandidateToFront(*lattice.chars[at++], static_cast<uint16_t>(value / divisor % 10));
    }
}

// Function words of Big5 (還和的其卻仍是既而) and GB (还和的其却仍是既而), lead byte first.
constexpr std::array<uint16_t, 9> kBig5FunctionWords {
    0xC1D9, 0xA94D, 0xAABA, 0xA8E4, 0xAB6F, 0xA4B4, 0xAC4F, 0xAC4A, 0xA6D3};
constexpr std::array<uint16_t, 9> kGbFunctionWords {
    0xBBB9, 0xBACD, 0xB5C4, 0xC6E4, 0xC8B4, 0xC8D4, 0xCAC7, 0xBCC8, 0xB6F8};
// 一二三四五六七八九十兩參肆伍百千萬億兆半
constexpr std::array<uint16_t, 20> kBig5Numerals {0xA440, 0xA447, 0xA454, 0xA57C, 0xA4AD, 0xA4BB, 0xA443, 0xA44B,
    0xA445, 0xA451, 0xA8E2, 0xB0D1, 0xB876, 0xA5EE, 0xA6CA, 0xA464, 0xB855, 0xBBF5, 0xA5FC, 0xA562};
// 把倍包班本筆部排盤盆匹批篇片枚秒名發分封打刀滴疊點朵堆對隊段頓棟胎臺套頭攤堂趟帖挑條聽挺團類粒列連輛輪個根股棵顆
// 塊盒戶架屆角間件局具期群席箱項支枝隻株種場首束雙則組座次冊餐層艘所歲頁樣尾位元員辭門年季抹文
constexpr std::array<uint16_t, 102> kBig5MeasureWords {0xA7E2, 0xADBF, 0xA55D, 0xAF5A, 0xA5BB, 0xB5A7, 0xB3A1, 0xB1C6,
    0xBD4C, 0xACD6, 0xA4C7, 0xA7E5, 0xBD67, 0xA4F9, 0xAA54, 0xACED, 0xA657, 0xB56F, 0xA4C0, 0xABCA, 0xA5B4, 0xA44D,
    0xBA77, 0xC57C, 0xC249, 0xA6B7, 0xB0EF, 0xB9EF, 0xB6A4, 0xAC71, 0xB979, 0xB4C9, 0xAD4C, 0xBB4F, 0xAE4D, 0xC059,
    0xC575, 0xB0F3, 0xBDEB, 0xA9AB, 0xAC44, 0xB1F8, 0xC5A5, 0xAEBC, 0xB9CE, 0xC3FE, 0xB2C9, 0xA643, 0xB373, 0xBDF8,
    0xBDFC, 0xADD3, 0xAEDA, 0xAAD1, 0xB4CA, 0xC1FB, 0xB6F4, 0xB2B0, 0xA4E1, 0xAC5B, 0xA9A1, 0xA8A4, 0xB6A1, 0xA5F3,
    0xA7BD, 0xA8E3, 0xB4C1, 0xB873, 0xAE75, 0xBD63, 0xB6B5, 0xA4E4, 0xAA4B, 0xB0A6, 0xAEE8, 0xBAD8, 0xB3F5, 0xADBA,
    0xA7F4, 0xC2F9, 0xAB68, 0xB2D5, 0xAE79, 0xA6B8, 0xA555, 0xC05C, 0xBC68, 0xBFB4, 0xA9D2, 0xB7B3, 0xADB6, 0xBCCB,
    0xA7C0, 0xA6EC, 0xA4B8, 0xADFB, 0xC3E3, 0xAAF9, 0xA67E, 0xA975, 0xA9D9, 0xA4E5};

bool listed(std::span<const uint16_t> natural, uint16_t stored)
{
    const auto code = static_cast<uint16_t>((stored >> 8) | (stored << 8));
    return stored >= 0x100 && std::find(natural.begin(), natural.end(), code) != natural.end();
}

struct Noted {
    size_t character;
    uint16_t code;
};

// The segment place of every character, and whether each segment is a single character.
struct Segments {
    std::vector<size_t> ofChar;
    std::vector<bool> single;

    Segments(const Lattice& lattice, const CjkPhraseResult& path)
    {
        for (const CjkPhrasePart& part : path.parts) {
            const int length = lattice.lengthOf(part.span);
            for (int j = 0; j < length; ++j)
                ofChar.push_back(single.size());
            single.push_back(length == 1);
        }
    }
    bool phraseAt(size_t place) const { return place < single.size() && !single[place]; }
};

void applyRules(Lattice& lattice, const CjkPhraseResult& path, uint16_t type)
{
    const Segments segments(lattice, path);
    const std::span<const uint16_t> functionWords = type == OcrChineseGb
        ? std::span<const uint16_t>(kGbFunctionWords)
        : (type == OcrChineseBig5 ? std::span<const uint16_t>(kBig5FunctionWords) : std::span<const uint16_t>());
    std::vector<Noted> noted;
    for (size_t c = 0; c < lattice.chars.size() && noted.size() <= kRuleLimit; ++c) {
        const PageNode& node = *lattice.chars[c];
        for (uint16_t i = 1; i <= std::min<int>(3, node.candCount - 1); ++i)
            if (listed(functionWords, node.candCodes[i]))
                noted.push_back(Noted {.character = c, .code = node.candCodes[i]});
    }
    const size_t functionNoted = noted.size();
    if (type == OcrChineseBig5)
        for (size_t c = 0; c + 1 < lattice.chars.size() && noted.size() <= kRuleLimit; ++c) {
            const PageNode& node = *lattice.chars[c];
            const PageNode& next = *lattice.chars[c + 1];
            if (node.candCount == 0 || next.candCount == 0 || !listed(kBig5Numerals, node.candCodes[0])
                || listed(kBig5Numerals, next.candCodes[0]) || listed(kBig5MeasureWords, next.candCodes[0]))
                continue;
            for (uint16_t i = 1; i <= std::min<int>(3, next.candCount - 1); ++i)
                if (listed(kBig5MeasureWords, next.candCodes[i]))
                    noted.push_back(Noted {.character = c + 1, .code = next.candCodes[i]});
        }
    for (size_t i = 0; i < noted.size(); ++i) {
        const size_t place = segments.ofChar[noted[i].character];
        if (!segments.single[place])
            continue;
        const bool promoted = i < functionNoted
            ? place >= 2 && segments.phraseAt(place - 1) && segments.phraseAt(place + 1)
            : place >= 1 && segments.single[place - 1];
        if (promoted)
            PromoteCodeInNode(*lattice.chars[noted[i].character], noted[i].code, 0);
    }
}

} // namespace

bool SetUpCjkPhraseSearch(CjkPhraseSearch& search, std::vector<PageNode*> chars)
{
    search.chars = std::move(chars);
    search.n = static_cast<int>(search.chars.size());
    search.results.clear();
    if (search.n == 0 || search.n > kMaxPhraseLineChars)
        return false;
    search.rowLength = (search.n + 3) / 4 * 4;
    search.spans.assign(static_cast<size_t>(kMaxPhrase * search.rowLength), CjkPhraseSpan {});
    return true;
}

size_t SearchCjkPhrases(CjkPhraseSearch& search, const CjkPhraseData& data, uint16_t type, uint16_t classSet)
{
    fillSingles(search, data, type, classSet);
    for (int s = 0; s < search.n; ++s)
        for (int length = 2; length <= kMaxPhrase && s + length <= search.n; ++length)
            matchSpan(search, data, s, length);
    const int rows = search.n - (search.n - 1) / 2;
    search.results = rankPaths(search, collectPaths(search, fillPathTable(search, rows), rows));
    return search.results.size();
}

void ApplyCjkPhraseResult(CjkPhraseSearch& search)
{
    if (!search.results.empty())
        applyPath(search, search.results.front());
}

bool IsOutsideCjkPhraseScripts(char16_t unit)
{
    const auto in = [unit](char16_t first, char16_t last) { return unit >= first && unit <= last; };
    return !(in(0x4E00, 0x9FA5) || in(0x3041, 0x30FA) || unit == 0x3005 || in(0xAC00, 0xD7AE) || in(0x33D6, 0x4DFF)
        || in(0x9FA6, 0x9FB3) || in(0xE000, 0xF7EE));
}

void SortLineForPhrasePass(PageNode* line, int direction, int rotation)
{
    const bool descending
        = (direction == 1 && (rotation == 1 || rotation == 2)) || (direction == 0 && (rotation == 2 || rotation == 3));
    SortCjkChildrenByRight(line, !descending);
}

int CjkPhrasePass::run(
    PageNodePool& /*pool*/, PageNode* line, uint16_t type, uint16_t classSet, int direction, int rotation)
{
    if (line == nullptr)
        return 0;
    SortLineForPhrasePass(line, direction, rotation);
    if (!m_data.load(type))
        return 0;
    std::vector<PageNode*> chars;
    for (PageNode* c = line->firstChild; c != nullptr; c = c->next)
        chars.push_back(c);
    Lattice lattice;
    // A line too long for the lattice keeps its readings; the phrase data stays for the next line.
    if (!SetUpCjkPhraseSearch(lattice, std::move(chars)))
        return 0;
    if (SearchCjkPhrases(lattice, m_data, type, classSet) > 0) {
        const CjkPhraseResult chosen = lattice.results.front();
        ApplyCjkPhraseResult(lattice);
        // A vertical line is read in the other order: the rules walk it by right edge.
        if (direction != 0 && direction != 2) {
            SortCjkChildrenByRight(line, true);
            lattice.chars.clear();
            for (PageNode* c = line->firstChild; c != nullptr; c = c->next)
                lattice.chars.push_back(c);
        }
        applyRules(lattice, chosen, type);
    }
    SortCjkChildrenByRight(line, true);
    return 1;
}
