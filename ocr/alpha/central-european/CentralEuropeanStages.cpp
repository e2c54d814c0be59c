// The stages the Central European module adds to the frame's, run by its hooks.

#include "ocr/alpha/central-european/CentralEuropeanModule.h"
#include "ocr/alpha/central-european/CentralEuropeanWordChecks.h"

bool RunCentralEuropeanWordChecks(LinePass& pass)
{
    CorrectCentralEuropeanLineWords(pass);
    return true;
}

bool SplitCentralEuropeanWords(LinePass& pass)
{
    SplitWordsAtCaseChange(pass);
    SplitRunTogetherWords(pass);
    return true;
}
