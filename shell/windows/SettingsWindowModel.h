#pragma once

// The choices the settings window offers, localised; a title's position is the stored value.

#include <QStringList>

namespace SettingsWindowModel {

// Recognition word size: 0 large, 1 medium, 2 small.
QStringList wordSizeTitles();
// Translation panel work area: 0 small, 1 large.
QStringList workAreaSizeTitles();
// What a pen button does: 0 nothing, 1 the AI assistant, 2 Return, 3 Space, 4 Tab.
QStringList buttonActionTitles();

} // namespace SettingsWindowModel
