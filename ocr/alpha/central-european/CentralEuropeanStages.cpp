// The stages the Central European module adds to the frame's, run by its hooks.

#include "ocr/alpha/central-european/CentralEuropeanModule.h"
#include "ocr/alpha/central-european/CentralEuropeanWordChecks.h"

bool RunCentralEuropeanWordChecks(FirstFrameLinePass& pass)
{
    CorrectCentralEuropeanLineWords(pass);
    return true;
}

bool SplitCentralEuropeanWords(FirstFrameLinePass& pass)
{
    SplitWordsAtCaseChange(pass);
    SplitRunTogetherWords(pass);
    return true;
}
