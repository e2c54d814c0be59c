#pragma once

// Calls its action when the view it watches is clicked three times in a row, each click within the
// desktop's double-click interval of the one before. Two clicks, or three slow ones, do nothing.
// Main thread only; lives as a child of the view.

#include <QElapsedTimer>
#include <QObject>

#include <functional>

class QWidget;

class TripleClickRecognizer : public QObject {
    Q_OBJECT

public:
    static constexpr int kClicks = 3;

    TripleClickRecognizer(QWidget* view, std::function<void()> action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_action;
    QElapsedTimer m_sinceLastClick;
    int m_clicks = 0;
};
