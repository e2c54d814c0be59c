#pragma once

// The framed text field of the AI task window: corner radius 4, border "#787878", no focus ring. Its
// placeholder is drawn in light grey at a point size of its own, so that a long placeholder can
// shrink to the field while typed text keeps the field's font.

#include <QLineEdit>

class CXAIATTextField : public QLineEdit {
    Q_OBJECT

public:
    explicit CXAIATTextField(QWidget* parent = nullptr);

    QString placeholderString() const { return m_placeholder; }
    int placeholderPointSize() const { return m_placeholderPointSize; }
    void setPlaceholder(const QString& placeholder, int pointSize);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_placeholder;
    int m_placeholderPointSize = 18;
};
