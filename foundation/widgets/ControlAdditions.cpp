/*
 * Adjusts the look and size of existing widgets, which stay owned by their callers; a null widget
 * is ignored. Button colours and alignment are kept as dynamic properties on the button, and each
 * change rebuilds the whole style sheet from them. The sizing functions measure the text with the
 * relevant font and then set a geometry or a font. Numbered paragraphs are written as rich text by
 * setNumberingText and measured by sizeOfNumberingTextWithMaxWidth.
 */
#include "foundation/widgets/ControlAdditions.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTextDocument>

#include <cmath>

namespace {

// Names of the dynamic properties through which the two setters share their values with
// applyTitleStyle.
const char kTitleColor[] = "ButtonFontSize_titleColor";
const char kAlternateTitleColor[] = "ButtonFontSize_alternateTitleColor";
const char kTitleAlignment[] = "ButtonFontSize_titleAlignment";

// The button's style sheet, rebuilt from the values set on it.
void applyTitleStyle(QAbstractButton* button)
{
    QString sheet;
    const QColor color = button->property(kTitleColor).value<QColor>();
    const QColor alternate = button->property(kAlternateTitleColor).value<QColor>();
    const QVariant alignment = button->property(kTitleAlignment);
    // The class name serves as the type selector of the rules.
    const QString base = QString::fromLatin1(button->metaObject()->className());
    QString rules;
    // An invalid colour adds no rule, so the title keeps the colour it would have otherwise.
    if (color.isValid())
        rules += QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb));
    if (alignment.isValid()) {
        const auto flags = static_cast<Qt::Alignment>(alignment.toInt());
        // Left is tested before right; flags with neither, such as a purely vertical alignment,
        // give center.
        rules += QStringLiteral("text-align: %1;")
                     .arg(flags & Qt::AlignLeft       ? QStringLiteral("left")
                             : flags & Qt::AlignRight ? QStringLiteral("right")
                                                      : QStringLiteral("center"));
    }
    sheet = QStringLiteral("%1 { %2 }").arg(base, rules);
    // The :checked state makes this rule more specific than the first, so it wins while the button
    // is checked.
    if (alternate.isValid())
        sheet += QStringLiteral(" %1:checked { color: %2; }").arg(base, alternate.name(QColor::HexArgb));
    // Replaces the button's entire style sheet, so rules set on it elsewhere are lost.
    button->setStyleSheet(sheet);
}

const char kParagraphStyle[] = "TextFieldAdditions_paragraphStyle";

} // namespace

namespace ButtonFontSize {

void setTitleColor(QAbstractButton* button, const QColor& color, const QColor& alternateColor)
{
    if (!button)
        return;
    button->setProperty(kTitleColor, color);
    button->setProperty(kAlternateTitleColor, alternateColor);
    applyTitleStyle(button);
}

void setTitleAlignment(QAbstractButton* button, Qt::Alignment alignment)
{
    if (!button)
        return;
    // Stored as an int, the form in which applyTitleStyle reads it back.
    button->setProperty(kTitleAlignment, static_cast<int>(alignment));
    applyTitleStyle(button);
}

void sizeToFitByRightSideFixedWithMinWidth(QAbstractButton* button, int minWidth)
{
    if (!button)
        return;
    // Not QWidget::right(), which is one pixel less. With x 100, width 80, a fitting width of 50
    // and a minimum of 60, the edge is 180 and the button moves to x 120.
    const int right = button->x() + button->width();
    const QSize fitting = button->sizeHint();
    const int width = std::max(fitting.width(), minWidth);
    button->setGeometry(right - width, button->y(), width, fitting.height());
}

void adjustFontSizeToFitForMaxSize(QAbstractButton* button, int maxSize)
{
    if (!button)
        return;
    QFont font = QApplication::font();
    int size = maxSize;
    // Besides answering, this sets font to the current size; the code below relies on that.
    const auto fits = [&] {
        font.setPointSize(size > 0 ? size : QApplication::font().pointSize());
        const QSizeF title = QFontMetricsF(font).size(Qt::TextSingleLine, button->text());
        return title.width() <= button->width() && title.height() <= button->height();
    };
    while (size > 0 && !fits())
        --size;
    // When size reaches 0 the loop stops without calling fits, leaving font at size 1. This call
    // then sets the standard size; after a title that fitted it only repeats the same size.
    fits();
    button->setFont(font);
}

} // namespace ButtonFontSize

namespace PopUpButtonAdditions {

void dynamicSizingForFittingContent(QComboBox* popUp)
{
    if (!popUp)
        return;
    const QFontMetricsF metrics(popUp->font());
    const QString title = popUp->currentText();
    QSizeF size;
    if (title.isEmpty())
        size = QSizeF(36, metrics.boundingRect(QStringLiteral("Temp")).height());
    else
        size = QSizeF(metrics.boundingRect(title).width() + 24, metrics.boundingRect(title).height());
    // Fractions are cut off: a title 50.7 wide gives 74.7 and thus 74.
    popUp->resize(static_cast<int>(std::floor(size.width())), static_cast<int>(std::floor(size.height())));
}

} // namespace PopUpButtonAdditions

namespace ProgressIndicatorAdditions {

void setIndicatorColor(QWidget* indicator, const QColor& color)
{
    if (!indicator || !color.isValid())
        return;
    // Changing a copy keeps the widget's other palette roles. BusySpinner paints with WindowText,
    // so that role must be among those set.
    QPalette colours = indicator->palette();
    colours.setColor(QPalette::WindowText, color);
    colours.setColor(QPalette::Highlight, color);
    indicator->setPalette(colours);
}

} // namespace ProgressIndicatorAdditions

namespace TextFieldAdditions {

QString numberingPrefixWithString(const QString& text)
{
    // Static, so the pattern is compiled once and shared by later calls.
    static const QRegularExpression numbering(
        QStringLiteral("^(?:[0-9]+. |[-]+ )"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = numbering.match(text);
    return match.hasMatch() ? match.captured(0) : QString();
}

void setNumberingText(QLabel* field, const QString& text, double leftInset, double lineSpacing)
{
    // An empty text leaves the field's previous text in place.
    if (!field || text.isEmpty())
        return;
    const QString prefix = numberingPrefixWithString(text);
    // The margin moves all lines right by prefix and inset, and the negative indent pulls the
    // first one back by the prefix. With a prefix of 18 and an inset of 10, wrapped lines start at
    // 28 and the first at 28 - 18 = 10.
    const double prefixWidth
        = prefix.isEmpty() ? 0 : std::ceil(QFontMetricsF(field->font()).boundingRect(prefix).width());
    // First line at the inset, wrapped lines under the text after the prefix.
    const QString style = QStringLiteral("margin-left:%1px; text-indent:%2px; line-height:%3px; text-align:left;")
                              .arg(prefixWidth + leftInset)
                              .arg(-prefixWidth)
                              .arg(QFontMetricsF(field->font()).lineSpacing() + lineSpacing);
    field->setProperty(kParagraphStyle, style);
    field->setWordWrap(true);
    field->setTextFormat(Qt::RichText);
    // Escaping makes characters such as < and & appear as written instead of being read as markup.
    field->setText(QStringLiteral("<p style=\"%1\">%2</p>").arg(style, text.toHtmlEscaped()));
}

QSize sizeOfNumberingTextWithMaxWidth(const QLabel* field, double maxWidth)
{
    if (!field || field->text().isEmpty())
        return {};
    QTextDocument document;
    document.setDefaultFont(field->font());
    // The default margin of a QTextDocument would otherwise be added to the measured size.
    document.setDocumentMargin(0);
    // After setNumberingText the label's text is HTML, and measuring it as plain text would count
    // the tags.
    if (field->textFormat() == Qt::RichText)
        document.setHtml(field->text());
    else
        document.setPlainText(field->text());
    // The width must be set before the size is read, since it decides where lines wrap.
    document.setTextWidth(maxWidth);
    const QSizeF size = document.documentLayout()->documentSize();
    return QSize(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())));
}

} // namespace TextFieldAdditions
