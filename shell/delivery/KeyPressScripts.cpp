/*
 * Maps key numbers to script file names and lists the current and the earlier sets of them.
 */
#include "shell/delivery/KeyPressScripts.h"

namespace KeyPressScripts {

QString scriptNameForKeyNumber(qint64 keyNumber)
{
    switch (keyNumber) {
    case 0:
        return kEnter;
    case 1:
        return kSpace;
    case 2:
        return kTab;
    case kKeyNumberChatSend:
        return kChatSend;
    default:
        // The paste number 5 has no case of its own; it lands here, as do unknown and negative
        // numbers.
        return kPaste;
    }
}

QStringList currentScriptNames()
{
    return {kPaste, kChatSend, kEnter, kSpace, kTab};
}

QStringList oldScriptNames()
{
    return {QStringLiteral("CMDV.scpt"), QStringLiteral("Enter.scpt"), QStringLiteral("Space.scpt"),
        QStringLiteral("Tab.scpt"), QStringLiteral("CMDV_610.scpt"), QStringLiteral("Enter_610.scpt"),
        QStringLiteral("Space_610.scpt"), QStringLiteral("Tab_610.scpt")};
}

} // namespace KeyPressScripts
