#pragma once

// The look of the OK and Cancel buttons of the shell's dialogs: bold 16-point titles in "#4BA1DF",
// a 1-point border with a corner radius of 5; OK on "#EEF8FF" with a "#D4E3E9" border, Cancel without
// background and with a border of the title's colour.

class QPushButton;

namespace DialogButtonStyle {

void styleOkButton(QPushButton* button);
void styleCancelButton(QPushButton* button);

} // namespace DialogButtonStyle
