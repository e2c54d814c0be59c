/*
 * Styles the two kinds of dialog button by joining a shared style-sheet text with the background
 * and border colour of each kind.
 */
#include "shell/windows/DialogButtonStyle.h"

#include <QPushButton>

namespace {

// Must end with a semicolon, because each function appends further declarations directly to it.
const QString kTitleStyle
    = QStringLiteral("font-weight: bold; font-size: 16pt; color: #4BA1DF; "
                     "border-width: 1px; border-style: solid; border-radius: 5px; padding: 3px 18px; ");

} // namespace

namespace DialogButtonStyle {

void styleOkButton(QPushButton* button)
{
    button->setStyleSheet(kTitleStyle + QStringLiteral("background-color: #EEF8FF; border-color: #D4E3E9;"));
}

void styleCancelButton(QPushButton* button)
{
    button->setStyleSheet(kTitleStyle + QStringLiteral("background-color: transparent; border-color: #4BA1DF;"));
}

} // namespace DialogButtonStyle
