/*
 * Walks a line once, gathering for the current word its box, its characters and its evidence, and
 * settles at each space whether the first reading stays. The image test speaks first, and the
 * evidence can overrule it either way. Words to be read again are only noted during the walk; the
 * line is changed afterwards, so the walk never meets replaced characters. Saved characters are
 * shared by the whole line, while word and evidence start afresh after each space.
 */
#include "ocr/dispatch/ArabicSecondPass.h"

#include "ocr/dispatch/ArabicWordImage.h"

#include <algorithm>
#include <new>

namespace {

constexpr uint16_t kWaw = 0x0648;
constexpr uint16_t kArabicComma = 0x060C;
constexpr uint16_t kHamza = 0x0621;
// Narrower words are not worth the image test.
constexpr int32_t kLeastTestedWidth = 6;

bool isSpace(const PageNode* n)
{
    return ArabicFirstCode(n) == ' ';
}

// The Latin evidence outweighs the Arabic: distances, letters that overlap their neighbours.
bool readsLatin(const ArabicWordEvidence& e)
{
    // Averages are compared by cross-multiplying, in 64 bits, which needs no division when a count
    // is 0. Three Arabic characters with a distance sum of 140 average over 44 and so count as
    // evidence.
    const int64_t sum = e.arabicDistSum;
    const bool evidence = 44 * e.arabicCount < sum || sum == 0 || (e.latinLetters > 0 && e.lamAlefPair)
        || (sum * e.latinLetters >= int64_t {e.latinDistSum - 1} * e.arabicCount && e.latinLetters < 3
            && e.arabicCount < 5);
    const int32_t c = e.charCount;
    // Both minimums grow by one for every four characters, but the overlaps stop at 5: 12
    // characters need 3 of each, 40 need 5 overlaps and 10 letters.
    const int32_t overlaps = std::max(1, c > 23 ? 5 : c / 4);
    const int32_t letters = c < 4 ? 1 : c / 4;
    return evidence && e.overlapCount >= overlaps && e.latinLetters >= letters;
}

// Two letters ending in a waw drawn like a Latin letter pair.
bool endsInLatinWaw(const ArabicWordEvidence& e, const PageNode* y, const PageNode* z)
{
    if (e.charCount != 2 || y == nullptr || z == nullptr || ArabicFirstCode(y) != kWaw)
        return false;
    const PageBox& Y = y->box;
    const PageBox& Z = z->box;
    return ArabicBoxHeight(Y) > ArabicBoxWidth(Y) && ArabicBoxHeight(Z) >= ArabicBoxHeight(Y)
        && ArabicBoxHeight(Z) > ArabicBoxWidth(Z) && ArabicBoxHeight(Z) < 4 * ArabicBoxWidth(Z) && Y.bottom <= Z.bottom;
}

// The image said the word is not joined; the evidence may still keep it.
uint8_t keepDespiteImage(
    const ArabicWordEvidence& e, const PageNode* x, const PageNode* y, const PageNode* z, ArabicSavedChars& saved)
{
    const int32_t c = e.charCount;
    const int32_t b = e.arabicCount;
    // Few characters and a digit: more than half must be Arabic, so 3 of 6 are not enough and 4
    // are.
    if (c <= 10 && e.digitSeen)
        return 10 * b > 5 * c ? 1 : 0;
    if (c <= 10 && 10 * b >= 5 * c) {
        if (c != 2 || x == nullptr || y == nullptr || z == nullptr)
            return 1;
        const PageBox& X = x->box;
        const PageBox& Y = y->box;
        const PageBox& Z = z->box;
        const int32_t quarter = ArabicBoxWidth(X) / 4;
        // Drops the word when the middle box has over twice the area of the one before it and
        // reaches into both neighbours by more than a quarter of the closing character's width.
        if (ArabicBoxWidth(Y) * ArabicBoxHeight(Y) > 2 * ArabicBoxWidth(Z) * ArabicBoxHeight(Z)
            && Y.right - X.left > quarter && Z.right - Y.left > quarter)
            return 0;
        if ((ArabicFirstCode(z) == kArabicComma || ArabicFirstCode(z) == kHamza) && ArabicFirstCode(y) >= '0'
            && ArabicBoxHeight(Y) > 2 * ArabicBoxHeight(Z)) {
            // The small mark is saved before the word is given up, so that it can be put back into
            // the new reading.
            saved.save(z);
            return 0;
        }
        return 1;
    }
    // Long words need 63 in 100 Arabic characters: 13 of 20 keep the word, 12 do not.
    if (c >= 11)
        return 100 * b >= 63 * c ? 1 : 0;
    return c <= 3 && e.punctNeighbours ? 1 : 0;
}

} // namespace

void CloseArabicWord(ArabicWordRecord& word, const ArabicWordEvidence& evidence, const PageNode* closing,
    const PageNode* last, ArabicSavedChars& saved, const BitmapPTR& page)
{
    // After a space, y and z are the word's last two characters. At the line's end x is itself the
    // last one, so y and z lie one further back.
    const PageNode* x = closing != nullptr ? closing : last;
    const PageNode* y = x != nullptr ? x->prev : nullptr;
    const PageNode* z = y != nullptr ? y->prev : nullptr;
    const bool tested = word.box.right - word.box.left + 1 >= kLeastTestedWidth;
    // A word too narrow for the image test starts as kept, but the evidence below can still drop
    // it.
    word.keep = tested ? static_cast<uint8_t>(IsJoinedArabicWord(word, page)) : 1;
    const ArabicWordEvidence& e = evidence;
    // Joined strokes read as Arabic letters but for a stray one are an Arabic word: the Latin rules
    // below weigh shapes that joined Arabic letters draw too (a lam before an alef is "la"), and an
    // English reading of the word only loses it.
    if (tested && word.keep == 1 && e.digitLike == 0 && 4 * e.otherCount < e.arabicCount)
        return;
    // Any one of these is enough to drop the word, whatever the image said.
    if (readsLatin(e) || (e.latinLetters == 0 && e.arabicCount <= 4 && e.lamAlefPair) || e.isolatedLetter
        || e.lamAlefSaved || endsInLatinWaw(e, y, z)
        || (e.charCount >= 2 && e.charCount <= 5 && e.digitLike == e.charCount)) {
        word.keep = 0;
        return;
    }
    if (word.keep == 0)
        word.keep = keepDespiteImage(e, x, y, z, saved);
}

int RefineArabicLine(PageNode* line, const BitmapPTR& page, PageNodePool& pool, const OcrRecogParams& params)
{
    if (line == nullptr)
        return 1;
    std::vector<ArabicWordRecord> words;
    ArabicSavedChars saved;
    // All the collecting happens inside this block, so when memory runs out the line has not been
    // touched yet.
    try {
        size_t characters = 0;
        size_t spaces = 0;
        for (const PageNode* c = line->firstChild; c != nullptr; c = c->next) {
            ++characters;
            spaces += isSpace(c) ? 1 : 0;
        }
        words.reserve(spaces + 1);
        saved.chars.reserve(characters + 1);
        ArabicWordRecord word;
        ArabicWordEvidence evidence;
        const PageNode* last = nullptr;
        for (const PageNode* c = line->firstChild; c != nullptr; c = c->next) {
            // This runs before the character is counted and before the space check, so the rules
            // see the count of the characters before it, and a space still adds to the word it
            // closes.
            CollectArabicWordEvidence(line, c, evidence, saved);
            if (isSpace(c)) {
                if (!word.chars.empty()) {
                    CloseArabicWord(word, evidence, c, last, saved, page);
                    words.push_back(std::move(word));
                }
                word = ArabicWordRecord {};
                evidence = ArabicWordEvidence {};
                continue;
            }
            // Rows count upwards, so the joined box takes the larger top and the smaller bottom.
            word.box = word.chars.empty()
                ? c->box
                : PageBox {std::min(word.box.left, c->box.left), std::max(word.box.top, c->box.top),
                    std::max(word.box.right, c->box.right), std::min(word.box.bottom, c->box.bottom)};
            word.code = word.chars.empty() ? c->code : word.code;
            word.chars.push_back({c->box, c->code});
            ++evidence.charCount;
            last = c;
        }
        // With more than two characters, the three that the closing looks at all belong to this
        // word. A shorter last word is not judged and keeps its first reading.
        if (word.chars.size() > 2) {
            CloseArabicWord(word, evidence, nullptr, last, saved, page);
            words.push_back(std::move(word));
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    for (const ArabicWordRecord& w : words) {
        if (w.keep == 0)
            RereadArabicWord(pool, line, w, saved, params, page);
    }
    return 1;
}
