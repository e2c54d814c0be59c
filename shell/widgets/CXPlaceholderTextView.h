#pragma once

// A text view with an inset of 8 points that shows a placeholder at its top-left while it is empty and
// does not have the focus.

#include <QTextEdit>

class CXPlaceholderTextView : public QTextEdit {
    Q_OBJECT

public:
    static constexpr int kInset = 8;

    explicit CXPlaceholderTextView(QWidget* parent = nullptr);

    QString placeholderString() const { return m_placeholderString; }
    void setPlaceholderString(const QString& placeholder);
    // Whether the placeholder is drawn now.
    bool showsPlaceholder() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString m_placeholderString;
};
