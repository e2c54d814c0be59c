#include "ocr/cjk/korean/HangulJamoTree.h"

#include "ocr/cjk/korean/HangulJamoTests.h"

namespace {

// The list of type 21 (two components, a vertical vowel): the leading consonant only.
void DecideType21(JamoCell& c)
{
    JamoMeasures& m = c.m;
    const int E1 = c.E(1);
    const int Ep = c.Ep();
    if (E1 == 50)
        JamoTest50To40(c);
    if (E1 == 40 && m.K == Ep)
        JamoTest40To50(c);
    if (Ep == 40 && m.K == 40 && c.W() < 50)
        JamoTest40Or48(c);
    if (E1 == 44) {
        if (m.K == Ep)
            JamoTest44To45(c);
        if (m.K == Ep && c.W() < 100)
            JamoTest44To47(c);
        if (m.K == Ep)
            JamoTest42Or44(c);
    } else if (E1 == 45 && m.K == Ep) {
        JamoTest45To44(c);
    }
    if (Ep == 48) {
        if (m.K == 48)
            JamoTest46Or48(c);
        if (m.K == 48)
            JamoTest48Or49(c);
        if (m.K == 48 && c.W() < 50)
            JamoTest40Or48(c);
    } else if (Ep == 49) {
        JamoTest48Or49(c);
    }
    if (E1 == 42 || E1 == 51)
        JamoTest51Or42(c);
    if (Ep == 53 && c.W() < 50)
        JamoTest53To47(c);
    if (E1 == 54 && c.W() < 50)
        JamoTest54To40(c);
    if (Ep == 55)
        JamoTest55To44(c);
    if ((Ep == 44 || Ep == 55) && m.K == 44)
        JamoTest44Or52(c);
    else if (Ep == 44)
        return;
    if (Ep == 56 && c.vowel() == 5 && c.H() > 100)
        JamoTest56(c);
}

void DecideType22(JamoCell& c)
{
    JamoMeasures& m = c.m;
    const int E1 = c.E(1);
    const int Ep = c.Ep();
    if (E1 == 50)
        JamoTest50To40(c);
    if (Ep == 54 && c.W() < 50)
        JamoTest54To44(c);
    if (E1 == 54)
        JamoTest54To40(c);
    if (E1 == 51)
        JamoTest51Or42(c);
    if (E1 == 44) {
        if (c.vowel() == 22 && c.H() < 20 && m.K == Ep)
            JamoTest42Or44(c);
        if (m.K == Ep)
            JamoTest44To47(c);
    }
    if (Ep == 49)
        JamoTest48Or49(c);
    if (E1 == 55)
        JamoTest55To42(c);
    if ((Ep == 44 || Ep == 52) && m.K == Ep && c.H() > 20)
        JamoTest44Or52(c);
}

void DecideType31(JamoCell& c)
{
    const int Ep = c.Ep();
    if (c.E(1) == 50 && c.vowel() == 20 && c.E(3) == 1)
        JamoTest50To40(c);
    if (Ep == 44 && c.W() < 40)
        JamoTest44To47(c);
    if (c.E(1) == 54)
        JamoTest54To42(c);
    if (Ep == 55 && c.W() > 75)
        JamoTest55To42(c);
    if (Ep == 49)
        JamoTest48Or49(c);
}

void DecideType32Final(JamoCell& c)
{
    JamoMeasures& m = c.m;
    const int E3 = c.E(3);
    if (E3 == 44 && c.W() > 80)
        JamoTest44To45(c);
    if (E3 == 44 && c.W() > 50)
        JamoTest44To43(c);
    if (E3 == 44 && m.K == 44)
        JamoTest44To47(c);
    if (E3 == 45)
        JamoTest45To44(c);
    if (E3 == 51) {
        JamoTest51To44(c);
        JamoTest51To43(c);
    }
    if (E3 == 53 && m.K == 53 && c.H() <= 50)
        JamoTest53To47(c);
}

void DecideType32Lead(JamoCell& c)
{
    JamoMeasures& m = c.m;
    switch (c.E(1)) {
    case 40:
        if (c.vowel() != 20)
            JamoTest40To54(c);
        break;
    case 48:
        if (m.K == 48)
            JamoTest46Or48(c);
        break;
    case 49:
        if (m.K == 49)
            JamoTest48Or49(c);
        break;
    case 50:
        JamoTest50To40(c);
        break;
    case 54:
        if (m.K == 54)
            JamoTest54To40(c);
        break;
    case 45:
        if (m.K == 45)
            JamoTest45To44(c);
        break;
    case 44:
        if (c.W() > 50)
            JamoTest44To43(c);
        if (m.K == 44)
            JamoTest44To47(c);
        if (m.K == 44 && c.W() >= 16)
            JamoTest44Or52(c);
        break;
    case 47:
        if (m.K == 47)
            JamoTest44To47(c);
        break;
    case 42:
    case 51:
        if (c.H() < 100)
            JamoTest51Or42(c);
        break;
    case 52:
        if (m.K == 52 && c.W() >= 16)
            JamoTest44Or52(c);
        break;
    case 55:
        JamoTest55To42(c);
        break;
    default:
        break;
    }
}

void DecideType33Final(JamoCell& c)
{
    JamoMeasures& m = c.m;
    const int E3 = c.E(3);
    const int W = c.W();
    if (E3 == 42) {
        if (c.vowel() < 5 && W < 50)
            JamoTest42To43(c);
        if (m.K == 42)
            JamoTest42To41(c);
    }
    if (E3 == 43)
        JamoTest43To44(c);
    if (oneOf(E3, {44, 45, 52})) {
        if (m.K == E3)
            JamoTest44To41(c);
        if (E3 == 44 && W < 50)
            JamoTest44To43(c);
    }
    if (E3 == 44) {
        if (m.K == 44 && W <= 160)
            JamoTest44To45(c);
        if (m.K == 44)
            JamoTest44To47(c);
    } else if (E3 == 45 && m.K == 45) {
        JamoTest45To44(c);
    } else if (E3 == 48 && m.K == 48 && c.H() <= 139) {
        JamoTest48Or49Final(c);
    } else if (E3 == 50 && m.K == 50 && W < 50) {
        JamoTest50To45(c);
    } else if (E3 == 51) {
        if (W < 50)
            JamoTest51Or42(c);
        JamoTest51To43(c);
    } else if (E3 == 53 && m.K == 53 && c.H() <= 50) {
        JamoTest53To47(c);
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
        if (m.K == 44 && W < 45)
            JamoTest44To47(c);
        if (W <= 99 && c.E(3) != 41)
            JamoTest42To51(c);
    } else if (oneOf(E1, {46, 48, 49})) {
        if (m.K == E1)
            JamoTest46Or48(c);
        if (E1 == 49 && m.K == 49 && H < 140)
            JamoTest48Or49(c);
        if (E1 == 48 && m.K == 48) {
            JamoTest48Or49(c);
            if (m.K == 48 && c.vowel() <= 2 && W <= 84)
                JamoTest40Or48(c);
        }
        if (E1 == 46 && m.K == 48)
            JamoTest48Or49(c);
    } else if (E1 == 51) {
        if (!(W < 51 && H < 41))
            JamoTest51To45(c);
        if (W <= 99 && m.K == 51)
            JamoTest51Or42(c);
    } else if (E1 == 55) {
        if (W > 55 && W < 130)
            JamoTest55To44(c);
        if (m.K == 44)
            JamoTest44Or52(c);
    } else if (E1 == 44 && m.K == 44) {
        JamoTest44Or52(c);
    }
}

void DecideType33Lead(JamoCell& c)
{
    JamoMeasures& m = c.m;
    const int E1 = c.E(1);
    if (E1 == 40)
        JamoTest40To48(c);
    if (E1 == 50)
        JamoTest50To40(c);
    if (E1 == 44 && c.W() < 40)
        JamoTest44To47(c);
    if ((E1 == 44 || (E1 == 45 && c.H() <= 44 && c.E(3) == 47)) && m.K == E1)
        JamoTest44To45(c);
    if ((E1 == 42 || E1 == 44) && m.K == E1)
        JamoTest42Or44(c);
    DecideType33LeadByConsonant(c);
}

void DecideType42(JamoCell& c)
{
    JamoMeasures& m = c.m;
    if (c.p == 1 && c.E(1) == 50 && c.vowel() == 20 && c.E(3) == 1)
        JamoTest50To40(c);
    if (c.Ep() == 44) {
        if (m.K == 44)
            JamoTest44To47(c);
        return;
    }
    if (c.Ep() == 42 && m.K == 42)
        JamoTest42To47(c);
}

} // namespace

void DecideJamoComponent(CellImage& cell, JamoMeasures& m, int position)
{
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
    if (type >= 21 && type <= 31)
        return 1;
    if (type < 10 || type > 50)
        return 0;
    return type / 10;
}

void CountProfileRuns(
    const CellImage& cell, Profile profile, int first, int end, int threshold, int& runs, int* continued)
{
    bool inRun = false;
    int previous = 0;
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
    for (int i = std::max(first, 1); i < end; ++i) {
        if (ProfileAt(cell, profile, i) >= threshold && ProfileAt(cell, profile, i - 1) < threshold) {
            ++count;
            i += jump;
        }
    }
}

void FindBlackRunStart(const CellImage& cell, int first, int end, int row, int& out, bool pairOnly)
{
    for (int x = first; x < end; ++x) {
        if (cell.black(row, x) && cell.black(row, x + 1) && (pairOnly || cell.black(row, x + 2))) {
            out = x;
            return;
        }
    }
}
