#pragma once

// The counted busy overlay of any widget: setBusy(view, true) covers the widget with a translucent
// white overlay, a spinner and a message; nested requests are counted and the overlay leaves with
// the last setBusy(view, false). The overlay swallows mouse presses, so nothing beneath is clicked.
// The state lives on the widget and dies with it.
//
// Threads: the main thread, as for every widget; each call holds the widget's own recursive lock.

#include <QLabel>
#include <QString>
#include <QWidget>

namespace ViewBusy {

void setBusy(QWidget* view, bool busy);
bool isBusy(QWidget* view);
// Sets the message label's text; nothing when no overlay was ever made.
void showBusyMessage(QWidget* view, const QString& message);
// Builds a new overlay over the view (setBusy does this) and makes its label the view's label.
QWidget* prepareBusyView(QWidget* view);

quint64 busyCount(QWidget* view);
void setBusyCount(QWidget* view, quint64 count);
QWidget* busyView(QWidget* view);
void setBusyView(QWidget* view, QWidget* overlay);
QLabel* busyMessageLabel(QWidget* view);
void setBusyMessageLabel(QWidget* view, QLabel* label);

} // namespace ViewBusy
