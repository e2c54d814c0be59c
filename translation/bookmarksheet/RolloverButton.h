#pragma once

// A flat button that reports the pointer entering and leaving it, and shows its highlight colour
// while the pointer is over it and its background colour otherwise. Disabled, it keeps its full
// opacity.
//
// Main thread only; the delegate is not owned.

#include <QColor>
#include <QPushButton>

class RolloverButton;

class RolloverButtonDelegate {
public:
    virtual ~RolloverButtonDelegate() = default;
    virtual void rolloverButtonDidMouseEntered(RolloverButton&) { }
    virtual void rolloverButtonDidMouseExited(RolloverButton&) { }
};

class RolloverButton : public QPushButton {
    Q_OBJECT
public:
    explicit RolloverButton(QWidget* parent = nullptr);

    bool isRollovered() const { return m_rollovered; }
    void setRollovered(bool rollovered);
    RolloverButtonDelegate* delegate() const { return m_delegate; }
    void setDelegate(RolloverButtonDelegate* delegate) { m_delegate = delegate; }
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    QColor highlightBackgroundColor() const { return m_highlightBackgroundColor; }
    void setHighlightBackgroundColor(const QColor& color);
    // The tag the star view numbers its stars with.
    qint64 tag() const { return m_tag; }
    void setTag(qint64 tag) { m_tag = tag; }

    void mouseEntered();
    void mouseExited();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void initializeUI();

    bool m_rollovered = false;
    RolloverButtonDelegate* m_delegate = nullptr;
    QColor m_highlightBackgroundColor = QColor(0, 122, 255);
    QColor m_backgroundColor = Qt::white;
    qint64 m_tag = 0;
};
