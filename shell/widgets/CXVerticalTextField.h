#pragma once

// A text field whose text is centred vertically: the text keeps the height it needs at the field's
// width and sits half-way down the field.

#include <QLabel>

class CXVerticalTextField : public QLabel {
    Q_OBJECT

public:
    explicit CXVerticalTextField(QWidget* parent = nullptr);

    // The rectangle the text is drawn in within the bounds.
    QRect titleRectForBounds(const QRect& bounds) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
