#pragma once

// The program's icons are SVG drawings among the bundle's resources, one file per image name
// ("<name>.svg"), so that they stay sharp at any scale of the screen.

#include <QIcon>
#include <QString>

// The icon drawn in the main bundle's "<name>.svg"; a null icon when there is none, so that a
// button falls back to its text.
QIcon iconNamed(const QString& name);
