#pragma once

// Small layout operations on controls: button title colours and alignment, right-anchored button
// sizing, pop-up sizing, indicator colour, and numbered paragraphs with a hanging indent.
// Main thread only, as every widget.

#include <QAbstractButton>
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QSize>
#include <QString>

namespace ButtonFontSize {

// The title in the first colour; the alternate title (the checked state's) in the second.
void setTitleColor(QAbstractButton* button, const QColor& color, const QColor& alternateColor);
void setTitleAlignment(QAbstractButton* button, Qt::Alignment alignment);
// Fits the content, widens to at least the minimum and keeps the right edge where it was.
void sizeToFitByRightSideFixedWithMinWidth(QAbstractButton* button, int minWidth);
// The system font at the size, made one point smaller until the title fits the button's frame; a
// title that never fits ends at size 0, which stands for the standard system font size.
void adjustFontSizeToFitForMaxSize(QAbstractButton* button, int maxSize);

} // namespace ButtonFontSize

namespace PopUpButtonAdditions {

// Keeps the origin; width floor(title width + 24) and height floor(title height), or 36 wide and
// the height of "Temp" without a title.
void dynamicSizingForFittingContent(QComboBox* popUp);

} // namespace PopUpButtonAdditions

namespace ProgressIndicatorAdditions {

// Tints the indicator; nothing for a colour that is not valid.
void setIndicatorColor(QWidget* indicator, const QColor& color);

} // namespace ProgressIndicatorAdditions

namespace TextFieldAdditions {

// The numbering ("12. " or "- ") at the very start of the text; empty when there is none.
QString numberingPrefixWithString(const QString& text);
// The text as one paragraph whose wrapped lines start under the text after the numbering.
void setNumberingText(QLabel* field, const QString& text, double leftInset, double lineSpacing);
// The size the field's text needs within the width, rounded up; zero for empty text.
QSize sizeOfNumberingTextWithMaxWidth(const QLabel* field, double maxWidth);

} // namespace TextFieldAdditions
