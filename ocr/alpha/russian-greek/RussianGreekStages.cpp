// The stages the Russian and Greek modules add to the frame's, run by their hooks.

#include "ocr/alpha/russian-greek/GreekModule.h"
#include "ocr/alpha/russian-greek/RussianModule.h"
#include "ocr/alpha/russian-greek/ScriptChoice.h"
#include "ocr/alpha/russian-greek/WordChecks.h"

bool RunRussianWordPasses(FirstFrameLinePass& pass)
{
    RussianWordCorrectionPass(pass);
    ChooseRussianWordScript(pass);
    return true;
}

bool SplitRussianWords(FirstFrameLinePass& pass)
{
    SplitRussianRunOnWords(pass);
    return true;
}

bool RunGreekWordPasses(FirstFrameLinePass& pass)
{
    GreekWordCorrectionPass(pass);
    ChooseGreekWordScript(pass);
    return true;
}
