#pragma once

#include <QWidget>

// The floating tool-bar window: a small frameless window that stays above the user's work.
class MainWindowController : public QWidget {
    Q_OBJECT

public:
    explicit MainWindowController(QWidget* parent = nullptr);
};
