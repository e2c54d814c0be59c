/*
 * Settles the code of one syllable component by running stroke tests in a fixed order.
 * DecideJamoComponent loads K with the stored code and picks a list by layout type and position;
 * each test goes through Run, which holds back those that fail on low cells. The lists choose by
 * the stored codes and by K, which a test may rewrite, so the order of steps decides which tests
 * still apply. The counting and searching functions at the end stand apart from the lists: they
 * read profiles or pixels and report through reference arguments.
 */
#include "ocr/cjk/korean/HangulJamoTree.h"

#include "ocr/cjk/korean/HangulJamoTests.h"

#include <algorithm>
#include <iterator>

namespace {

using JamoTest = void (*)(JamoCell&);

// Below about 44 px a stroke is one or two rows of ink, and most tests look for strokes two rows
// thick, a row between them or gaps of several rows: on such cells they misread a right consonant
// more often than they mend a wrong one. Only the tests that hold there run on cells under 40 rows.
constexpr int kThickStrokeRows = 40;

// The tests, and the members of them, that hold on strokes one or two rows thick: those of the lower
// final consonants under a horizontal vowel and of ㅂ over a final look for a row between two bars.
bool HoldsOnThinStrokes(const JamoCell& c, JamoTest test)
{
    // Tests are recognised by function address, so a new test is held back on cells under 40 rows
    // until it is added here.
    static const JamoTest kThinStrokeTests[] = {
        JamoTest51Or42, JamoTest44To45, JamoTest45To44, JamoTest44To47, JamoTest43To44, JamoTest44To43, JamoTest53To47};
    if (std::find(std::begin(kThinStrokeTests), std::end(kThinStrokeTests), test) == std::end(kThinStrokeTests))
        return false;
    // Two listed tests are still refused in places: JamoTest44To47 for the final of type 32, and
    // JamoTest45To44 anywhere in type 33.
    return !(test == JamoTest44To47 && c.type() == 32 && c.p == 3) && !(test == JamoTest45To44 && c.type() == 33);
}

// A cell of 39 rows gets only the tests HoldsOnThinStrokes accepts; one of 40 rows gets whatever
// the list asks for. A dropped test leaves K alone, so later conditions on K see the earlier
// value.
void Run(JamoCell& c, JamoTest test)
{
    if (c.H() < kThickStrokeRows && !HoldsOnThinStrokes(c, test))
        return;
    test(c);
}

// The list of type 21 (two components, a vertical vowel): the leading consonant only.
void DecideType21(JamoCell& c)
{
    JamoMeasures& m = c.m;
    const int E1 = c.E(1);
    const int Ep = c.Ep();
    if (E1 == 50)
        Run(c, JamoTest50To40);
    if (E1 == 40 && m.K == Ep)
        Run(c, JamoTest40To50);
    if (Ep == 40 && m.K == 40 && c.W() < 50)
        Run(c, JamoTest40Or48);
    if (E1 == 44) {
        // K is compared again before each of the three tests because any of them may change it.
        // Once one has moved K away from Ep, the rest are skipped and cannot overrule it.
        if (m.K == Ep)
            Run(c, JamoTest44To45);
        if (m.K == Ep && c.W() < 100)
            Run(c, JamoTest44To47);
        if (m.K == Ep)
            Run(c, JamoTest42Or44);
    } else if (E1 == 45 && m.K == Ep) {
        Run(c, JamoTest45To44);
    }
    if (Ep == 48) {
        if (m.K == 48)
            Run(c, JamoTest46Or48);
        if (m.K == 48)
            Run(c, JamoTest48Or49);
        if (m.K == 48 && c.W() < 50)
            Run(c, JamoTest40Or48);
    } else if (Ep == 49) {
        Run(c, JamoTest48Or49);
    }
    if (E1 == 42 || E1 == 51)
        Run(c, JamoTest51Or42);
    if (Ep == 53 && c.W() < 50)
        Run(c, JamoTest53To47);
    if (E1 == 54 && c.W() < 50)
        Run(c, JamoTest54To40);
    if (Ep == 55)
        Run(c, JamoTest55To44);
    // A code of 55 gets here with K at 44 when the JamoTest55To44 step has just changed it; the
    // new 44 is then weighed against 52 like a stored one.
    if ((Ep == 44 || Ep == 55) && m.K == 44)
        Run(c, JamoTest44Or52);
    else if (Ep == 44)
        return;
    if (Ep == 56 && c.vowel() == 5 && c.H() > 100)
        Run(c, JamoTest56);
}

void DecideType22(JamoCell& c)
{
    JamoMeasures& m = c.m;
    const int E1 = c.E(1);
    const int Ep = c.Ep();
    if (E1 == 50)
        Run(c, JamoTest50To40);
    if (Ep == 54 && c.W() < 50)
        Run(c, JamoTest54To44);
    // This step does not look at K. On a cell under 50 columns a 54 has already been through
    // JamoTest54To44, and this test runs on whatever K that left.
    if (E1 == 54)
        Run(c, JamoTest54To40);
    if (E1 == 51)
        Run(c, JamoTest51Or42);
    if (E1 == 44) {
        if (c.vowel() == 22 && c.H() < 20 && m.K == Ep)
            Run(c, JamoTest42Or44);
        if (m.K == Ep)
            Run(c, JamoTest44To47);
    }
    if (Ep == 49)
        Run(c, JamoTest48Or49);
    if (E1 == 55)
        Run(c, JamoTest55To42);
    if ((Ep == 44 || Ep == 52) && m.K == Ep && c.H() > 20)
        Run(c, JamoTest44Or52);
}

// No step here looks at K: the stored codes, the vowel and the width alone choose the tests, so
// each one works on the result of those before it.
void DecideType31(JamoCell& c)
{
    const int Ep = c.Ep();
    if (c.E(1) == 50 && c.vowel() == 20 && c.E(3) == 1)
        Run(c, JamoTest50To40);
    if (Ep == 44 && c.W() < 40)
        Run(c, JamoTest44To47);
    if (c.E(1) == 54)
        Run(c, JamoTest54To42);
    if (Ep == 55 && c.W() > 75)
        Run(c, JamoTest55To42);
    if (Ep == 49)
        Run(c, JamoTest48Or49);
}

void DecideType32Final(JamoCell& c)
{
    JamoMeasures& m = c.m;
    const int E3 = c.E(3);
    // Width decides how many tests a 44 gets. At 90 columns both this one and JamoTest44To43 run,
    // at 60 only the second, at 50 neither; JamoTest44To47 follows at any width if K is still 44.
    if (E3 == 44 && c.W() > 80)
        Run(c, JamoTest44To45);
    if (E3 == 44 && c.W() > 50)
        Run(c, JamoTest44To43);
    if (E3 == 44 && m.K == 44)
        Run(c, JamoTest44To47);
    if (E3 == 45)
        Run(c, JamoTest45To44);
    if (E3 == 51) {
        Run(c, JamoTest51To44);
        // Runs whatever JamoTest51To44 decided, so swapping the two lines could change the result.
        Run(c, JamoTest51To43);
    }
    if (E3 == 53 && m.K == 53 && c.H() <= 50)
        Run(c, JamoTest53To47);
}

// K starts equal to E(1) at this position, so the checks on K matter only where one case runs
// several tests, which is the case of 44.
void DecideType32Lead(JamoCell& c)
{
    JamoMeasures& m = c.m;
    switch (c.E(1)) {
    case 40:
        if (c.vowel() != 20)
            Run(c, JamoTest40To54);
        break;
    case 48:
        if (m.K == 48)
            Run(c, JamoTest46Or48);
        break;
    case 49:
        if (m.K == 49)
            Run(c, JamoTest48Or49);
        break;
    case 50:
        Run(c, JamoTest50To40);
        break;
    case 54:
        if (m.K == 54)
            Run(c, JamoTest54To40);
        break;
    case 45:
        if (m.K == 45)
            Run(c, JamoTest45To44);
        break;
    case 44:
        // On 40 rows or more, a cell 60 columns wide goes through all three tests as long as K
        // stays 44, while one 12 columns wide gets only JamoTest44To47.
        if (c.W() > 50)
            Run(c, JamoTest44To43);
        if (m.K == 44)
            Run(c, JamoTest44To47);
        if (m.K == 44 && c.W() >= 16)
            Run(c, JamoTest44Or52);
        break;
    case 47:
        if (m.K == 47)
            Run(c, JamoTest44To47);
        break;
    case 42:
    case 51:
        if (c.H() < 100)
            Run(c, JamoTest51Or42);
        break;
    case 52:
        if (m.K == 52 && c.W() >= 16)
            Run(c, JamoTest44Or52);
        break;
    case 55:
        Run(c, JamoTest55To42);
        break;
    default:
        break;
    }
}

// The branches go by the stored E3, not by K. A 43 that JamoTest43To44 turns into 44 therefore
// does not enter the tests for 44 further down.
void DecideType33Final(JamoCell& c)
{
    JamoMeasures& m = c.m;
    const int E3 = c.E(3);
    const int W = c.W();
    if (E3 == 42) {
        if (c.vowel() < 5 && W < 50)
            Run(c, JamoTest42To43);
        if (m.K == 42)
            Run(c, JamoTest42To41);
    }
    if (E3 == 43)
        Run(c, JamoTest43To44);
    if (oneOf(E3, {44, 45, 52})) {
        if (m.K == E3)
            Run(c, JamoTest44To41);
        // There is no check on K here: a narrow 44 gets this test even after JamoTest44To41 has
        // changed it. The tests for 45 and 47 below do need K to be 44 still.
        if (E3 == 44 && W < 50)
            Run(c, JamoTest44To43);
    }
    if (E3 == 44) {
        if (m.K == 44 && W <= 160)
            Run(c, JamoTest44To45);
        if (m.K == 44)
            Run(c, JamoTest44To47);
    } else if (E3 == 45 && m.K == 45) {
        Run(c, JamoTest45To44);
    } else if (E3 == 48 && m.K == 48 && c.H() <= 139) {
        Run(c, JamoTest48Or49Final);
    } else if (E3 == 50 && m.K == 50 && W < 50) {
        Run(c, JamoTest50To45);
    } else if (E3 == 51) {
        if (W < 50)
            Run(c, JamoTest51Or42);
        Run(c, JamoTest51To43);
    } else if (E3 == 53 && m.K == 53 && c.H() <= 50) {
        Run(c, JamoTest53To47);
    }
}

// The last step of type 33's leading consonant, by the consonant.
void DecideType33LeadByConsonant(JamoCell& c)
{
    JamoMeasures& m = c.m;
    const int E1 = c.E(1);
    const int W = c.W();
    const int H = c.H();
    if (E1 == 42) {
        // With a stored 42, K can be 44 here only through JamoTest42Or44 in DecideType33Lead. The
        // next step goes by the stored 42 again and runs on either result.
        if (m.K == 44 && W < 45)
            Run(c, JamoTest44To47);
        if (W <= 99 && c.E(3) != 41)
            Run(c, JamoTest42To51);
    } else if (oneOf(E1, {46, 48, 49})) {
        // All three codes start with this test, and what it leaves in K picks the next. A stored
        // 46 that becomes 48 goes on to be compared with 49; a stored 49 does so only if K stayed
        // 49 and the cell is under 140 rows.
        if (m.K == E1)
            Run(c, JamoTest46Or48);
        if (E1 == 49 && m.K == 49 && H < 140)
            Run(c, JamoTest48Or49);
        if (E1 == 48 && m.K == 48) {
            Run(c, JamoTest48Or49);
            if (m.K == 48 && c.vowel() <= 2 && W <= 84)
                Run(c, JamoTest40Or48);
        }
        if (E1 == 46 && m.K == 48)
            Run(c, JamoTest48Or49);
    } else if (E1 == 51) {
        if (!(W < 51 && H < 41))
            Run(c, JamoTest51To45);
        if (W <= 99 && m.K == 51)
            Run(c, JamoTest51Or42);
    } else if (E1 == 55) {
        if (W > 55 && W < 130)
            Run(c, JamoTest55To44);
        // K is 44 here only if JamoTest55To44 has just set it, so a 55 that was kept skips this
        // comparison.
        if (m.K == 44)
            Run(c, JamoTest44Or52);
    } else if (E1 == 44 && m.K == 44) {
        Run(c, JamoTest44Or52);
    }
}

// The general steps come first and the ones that depend on the consonant last. A narrow 44 that
// JamoTest44To47 changes fails every later check on K, so that result stands.
void DecideType33Lead(JamoCell& c)
{
    JamoMeasures& m = c.m;
    const int E1 = c.E(1);
    if (E1 == 40)
        Run(c, JamoTest40To48);
    if (E1 == 50)
        Run(c, JamoTest50To40);
    if (E1 == 44 && c.W() < 40)
        Run(c, JamoTest44To47);
    if ((E1 == 44 || (E1 == 45 && c.H() <= 44 && c.E(3) == 47)) && m.K == E1)
        Run(c, JamoTest44To45);
    if ((E1 == 42 || E1 == 44) && m.K == E1)
        Run(c, JamoTest42Or44);
    DecideType33LeadByConsonant(c);
}

void DecideType42(JamoCell& c)
{
    JamoMeasures& m = c.m;
    // E(1) reads the same at all four positions of this type, so without the check on p this test
    // for the leading consonant would also run on the other components.
    if (c.p == 1 && c.E(1) == 50 && c.vowel() == 20 && c.E(3) == 1)
        Run(c, JamoTest50To40);
    if (c.Ep() == 44) {
        if (m.K == 44)
            Run(c, JamoTest44To47);
        return;
    }
    if (c.Ep() == 42 && m.K == 42)
        Run(c, JamoTest42To47);
}

} // namespace

void DecideJamoComponent(CellImage& cell, JamoMeasures& m, int position)
{
    // Loading K first discards the code left by a previous position. A type without a list, or
    // position 2 of types 32 and 33, keeps this stored code.
    m.K = m.E(position);
    JamoCell c {cell, m, position};
    switch (m.type()) {
    case 21:
        DecideType21(c);
        break;
    case 22:
        DecideType22(c);
        break;
    case 31:
        DecideType31(c);
        break;
    case 32:
        if (position == 3)
            DecideType32Final(c);
        else if (position == 1)
            DecideType32Lead(c);
        break;
    case 33:
        if (position == 3)
            DecideType33Final(c);
        else if (position == 1)
            DecideType33Lead(c);
        break;
    case 42:
        DecideType42(c);
        break;
    default:
        break;
    }
}

int JamoPositionCount(int type)
{
    // This range has to be tested before the division: 31 would otherwise give 3 instead of 1.
    // Beyond it, 32 and 33 give 3 and 42 gives 4.
    if (type >= 21 && type <= 31)
        return 1;
    if (type < 10 || type > 50)
        return 0;
    return type / 10;
}

void CountProfileRuns(
    const CellImage& cell, Profile profile, int first, int end, int threshold, int& runs, int* continued)
{
    // The run state starts afresh on each call while `runs` adds up, so a run split over two calls
    // counts twice.
    bool inRun = false;
    int previous = 0;
    // With threshold 5, the entries 6, 6, 3, 9, 8, 5 make two runs and add 2 to `continued`: 3
    // ends the first run, 9 starts the second, and the drop from 8 to 5 ends it because 3 is at
    // least 5 / 3. The v > 0 check keeps zeros from ending a run when the threshold is 0 or less.
    for (int i = first; i < end; ++i) {
        const int v = ProfileAt(cell, profile, i);
        if (v < threshold) {
            inRun = false;
        } else if (!inRun) {
            inRun = true;
            ++runs;
        } else if (previous - v >= v / 3.0 && v > 0) {
            // A drop of a third ends the run; the next entry at the threshold starts another.
            inRun = false;
        } else if (continued != nullptr) {
            ++*continued;
        }
        previous = v;
    }
}

void CountRisingEdges(const CellImage& cell, Profile profile, int first, int end, int threshold, int jump, int& count)
{
    // Starting at 1 keeps i - 1 inside the profile, so ink that begins at entry 0 is not an edge.
    for (int i = std::max(first, 1); i < end; ++i) {
        if (ProfileAt(cell, profile, i) >= threshold && ProfileAt(cell, profile, i - 1) < threshold) {
            ++count;
            // The loop's own step comes on top: after an edge at 10 with a jump of 3, entry 14 is
            // next.
            i += jump;
        }
    }
}

void FindBlackRunStart(const CellImage& cell, int first, int end, int row, int& out, bool pairOnly)
{
    // `end` limits only where the run starts; the pixels after it may lie beyond. Outside the cell
    // they read white, so a run cut short by the right edge is not found.
    for (int x = first; x < end; ++x) {
        if (cell.black(row, x) && cell.black(row, x + 1) && (pairOnly || cell.black(row, x + 2))) {
            out = x;
            return;
        }
    }
}
