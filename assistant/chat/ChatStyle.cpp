/*
 * Fills the shared colours and sizes into Qt style sheet templates and returns the text for the
 * caller to set on a widget.
 */
#include "assistant/chat/ChatStyle.h"

namespace ChatStyle {

QString fieldSheet(const QString& className)
{
    // The class name becomes the selector: "QLineEdit" yields a rule for line edits and their
    // subclasses, in the widget that gets the sheet and its children.
    return QStringLiteral("%1 { background: white; border: 1px solid %2; border-radius: %3px; text-align: left; }")
        .arg(className, kBorderColor)
        .arg(kCornerRadius);
}

QString actionButtonSheet()
{
    return QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: %3px; color: %4;"
                          " font-weight: bold; font-size: %5px; padding: 6px 16px; }"
                          " QPushButton:disabled { color: #A0C8E8; }")
        .arg(kButtonBackground, kBorderColor)
        .arg(kCornerRadius)
        .arg(kButtonTitleColor)
        .arg(kActionTitleSize);
}

QString arrowAreaSheet()
{
    // "%3" stands twice; one arg call fills both corners.
    return QStringLiteral("QLabel { background: %1; border: 1px solid %2; border-top-right-radius: %3px;"
                          " border-bottom-right-radius: %3px; }")
        .arg(kButtonBackground, kBorderColor)
        .arg(kCornerRadius);
}

} // namespace ChatStyle
