#pragma once

// The small views of the AI task window's task table: the row's cell (a 36-point image and its
// title), the white header with rounded top corners and the title "MLS_Tasks", and the white footer
// with rounded bottom corners. Main thread only.

#include <QLabel>
#include <QWidget>

class CXAIAsistantTableRowCellView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kImageSide = 36;
    static constexpr int kTextX = kImageSide + 20;
    static constexpr int kFontSize = 18;

    explicit CXAIAsistantTableRowCellView(QWidget* parent = nullptr);

    QLabel* imageView() const { return m_imageView; }
    QLabel* textField() const { return m_textField; }
    // The title's font back to 18 points.
    void reset();
    // The row's background: "#F1F1F1" for the current task, clear for the others.
    void setHighlighted(bool highlighted);
    bool highlighted() const { return m_highlighted; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_imageView;
    QLabel* m_textField;
    bool m_highlighted = false;
};

// A white plate whose top (or bottom) corners are rounded with radius 10.
class CXAIAsistantTaskTablePlate : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCornerRadius = 10;

    CXAIAsistantTaskTablePlate(bool roundedTop, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_roundedTop;
};

class CXAIAsistantTaskTableHeaderView : public CXAIAsistantTaskTablePlate {
    Q_OBJECT

public:
    static constexpr int kTitleFontSize = 22;
    static constexpr int kTitleLeft = 10;

    explicit CXAIAsistantTaskTableHeaderView(QWidget* parent = nullptr);

    QLabel* topicTitleLabel() const { return m_topicTitleLabel; }

protected:
    // The title 10 points from the left edge, centred vertically.
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_topicTitleLabel;
};

class CXAIAsistantTaskTableFootView : public CXAIAsistantTaskTablePlate {
    Q_OBJECT

public:
    explicit CXAIAsistantTaskTableFootView(QWidget* parent = nullptr)
        : CXAIAsistantTaskTablePlate(false, parent)
    {
    }
};
