#pragma once

// The windows as a user sees them, for any test that opens a window: checkWindowLayout looks at the
// visible widgets of a window and names what a user would see wrong; saveWindowScreenshot keeps a
// picture of the window in the test log folder, for a person to look at.
//
// Findings, one line each:
// - a top-level window without a title, or with one its title bar cuts (wider than the window less
//   the room of the title bar's buttons);
// - a top-level window that lies under an always-on-top window of the program (the tool bar) that
//   does not own it, its title bar counted;
// - two visible sibling widgets that overlap;
// - a label or button whose text does not fit its widget (cut or elided);
// - a visible text that is a raw string-table key ("MLS_...").
//
// Call with the window shown and laid out (its layout activated); main thread.

#include <QString>
#include <QStringList>

class QWidget;

// What is wrong with the window, each finding naming the widgets by class and object name; empty
// when nothing is. The name opens each line.
QStringList checkWindowLayout(QWidget* window, const QString& name);

// The folder the tests keep their logs and pictures in: LORIMEL_TEST_LOG_DIR, else a folder of the
// system's temporary folder; made when missing.
QString testLogFolder();

// Saves the window's picture as "<name>.png" in the test log folder; the file's path, empty when it
// could not be written.
QString saveWindowScreenshot(QWidget* window, const QString& name);
