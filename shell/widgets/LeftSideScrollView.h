#pragma once

// A scroll area that can put its vertical scroll bar on the left.

#include <QScrollArea>

class LeftSideScrollView : public QScrollArea {
    Q_OBJECT

public:
    explicit LeftSideScrollView(QWidget* parent = nullptr);

    bool leftSide() const { return m_leftSide; }
    void setLeftSide(bool leftSide);

private:
    bool m_leftSide = false;
};
