/*
 * Walks the widget tree of a shown window and gathers what looks wrong as lines of text.
 * checkWindowLayout judges title and stacking first, and only for a top-level window, then hands
 * its list to checkChildren, which appends to it while descending, so findings on the window
 * itself come first. The text helpers decide per widget class what is on screen and whether it
 * fits. Taking a picture is independent of the checks and shares only the log folder with its
 * callers.
 */
#include "tests/support/WindowLayoutCheck.h"

#include "shell/windows/WindowSize.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTabBar>
#include <QTextDocument>
#include <QWidget>

namespace {

// Searched for anywhere in a text, so a key in the middle of a sentence is found too.
const QString kRawKeyMark = QStringLiteral("MLS_");
// What a title bar keeps for its buttons (close, minimise, maximise) and its margins.
constexpr int kTitleBarButtonsRoom = 3 * 32 + 24;

// Gives for example QLabel "status", or just QLabel when no object name is set.
QString describe(const QWidget* widget)
{
    const QString name = widget->objectName();
    return QString::fromLatin1(widget->metaObject()->className())
        + (name.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(name));
}

// The texts the widget shows on screen (not its tool tip).
QStringList visibleTexts(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        // Markup is stripped below, so that findings quote what is on screen: "<b>Save</b>"
        // becomes "Save". A text without markup is returned as it stands.
        if (label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(label->text()))
            return {label->text()};
        QTextDocument document;
        document.setHtml(label->text());
        return {document.toPlainText()};
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return {button->text()};
    // The placeholder is listed even while typed text covers it, so a raw key in it is found in a
    // filled field too.
    if (const auto* field = qobject_cast<const QLineEdit*>(widget))
        return {field->text(), field->placeholderText()};
    if (const auto* box = qobject_cast<const QGroupBox*>(widget))
        return {box->title()};
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return {combo->currentText()};
    if (const auto* tabs = qobject_cast<const QTabBar*>(widget)) {
        QStringList texts;
        for (int i = 0; i < tabs->count(); ++i)
            texts.append(tabs->tabText(i));
        return texts;
    }
    // An empty list is fine for callers: their loop does nothing and value(0) yields an empty
    // string.
    return {};
}

// Whether the widget's text needs more room than it has. A label that wraps needs its height for
// its width; other labels and buttons need their minimum width.
bool textIsCut(const QWidget* widget)
{
    // A pixel of slack: layouts round.
    constexpr int kSlack = 1;
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        if (label->text().isEmpty() || !label->pixmap().isNull())
            return false;
        // Asks for the height at the present width: a text needing 48 pixels in a label 32 high is
        // cut, one needing 33 passes by the slack.
        if (label->wordWrap())
            return label->heightForWidth(label->width()) > label->height() + kSlack;
        // Without wrapping the minimum hint covers the whole text, so a smaller label cannot show
        // all of it.
        return label->minimumSizeHint().width() > label->width() + kSlack
            || label->minimumSizeHint().height() > label->height() + kSlack;
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        if (button->text().isEmpty())
            return false;
        // Only the width is compared. The hint includes the style's margins and an icon, not just
        // the text.
        return button->sizeHint().width() > button->width() + kSlack;
    }
    return false;
}

// Widgets whose children are parts of one control that the control lays over each other on purpose.
bool drawsItsOwnParts(const QWidget* widget)
{
    // inherits() compares class names, so the web view is recognised without including or linking
    // its module.
    return qobject_cast<const QComboBox*>(widget) || widget->inherits("QAbstractSpinBox")
        || widget->inherits("QAbstractScrollArea") || widget->inherits("QWebEngineView");
}

// Handles one level of siblings, depth first: a child's own text, then its subtree, and after the
// loop the overlaps among the siblings.
void checkChildren(const QWidget* parent, const QWidget* window, const QString& name, QStringList& findings)
{
    QList<const QWidget*> visible;
    for (const QObject* object : parent->children()) {
        const auto* child = qobject_cast<const QWidget*>(object);
        // Child windows such as dialogs have screen positions of their own and cannot be compared
        // with siblings. Visibility is asked relative to the window, and an empty rectangle shows
        // nothing.
        if (!child || child->isWindow() || !child->isVisibleTo(window) || child->geometry().isEmpty())
            continue;
        visible.append(child);
        if (textIsCut(child))
            findings.append(QStringLiteral("%1: the text of %2 is cut (%3x%4 pixels for \"%5\")")
                                .arg(name, describe(child), QString::number(child->width()),
                                    QString::number(child->height()), visibleTexts(child).value(0)));
        for (const QString& text : visibleTexts(child)) {
            if (text.contains(kRawKeyMark))
                findings.append(QStringLiteral("%1: %2 shows the raw key \"%3\"").arg(name, describe(child), text));
        }
        // Such a control is still checked itself and still counts for overlaps; only its inner
        // parts are passed over.
        if (!drawsItsOwnParts(child))
            checkChildren(child, window, name, findings);
    }
    // Starting j after i reports a pair once. Siblings share their parent's coordinates, so the
    // rectangles compare directly; ones that merely touch, x 0 to 49 beside x 50 to 99, do not
    // intersect.
    for (qsizetype i = 0; i < visible.size(); ++i) {
        for (qsizetype j = i + 1; j < visible.size(); ++j) {
            const QRect overlap = visible[i]->geometry().intersected(visible[j]->geometry());
            if (!overlap.isEmpty())
                findings.append(QStringLiteral("%1: %2 and %3 overlap by %4x%5 pixels")
                                    .arg(name, describe(visible[i]), describe(visible[j]),
                                        QString::number(overlap.width()), QString::number(overlap.height())));
        }
    }
}

} // namespace

QStringList checkWindowLayout(QWidget* window, const QString& name)
{
    QStringList findings;
    // Returns at once, since the checks below read sizes and visibility that mean little before
    // the window is shown.
    if (!window || !window->isVisible())
        return {QStringLiteral("%1: the window is not shown").arg(name)};
    if (window->isWindow()) {
        if (window->windowTitle().trimmed().isEmpty())
            findings.append(QStringLiteral("%1: the window has no title").arg(name));
        if (window->windowTitle().contains(kRawKeyMark))
            findings.append(QStringLiteral("%1: the title is the raw key \"%2\"").arg(name, window->windowTitle()));
        // A frameless window has no title bar to cut its title, though it must still have one. The
        // width is estimated in the bold application font: a window 400 wide leaves 400 - 120 =
        // 280 pixels, so a title of 300 is reported.
        const bool titled = !window->windowFlags().testFlag(Qt::FramelessWindowHint);
        QFont titleFont = QApplication::font();
        titleFont.setBold(true);
        const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(window->windowTitle());
        if (titled && titleWidth > window->width() - kTitleBarButtonsRoom)
            findings.append(
                QStringLiteral("%1: the title bar cuts the title \"%2\" (%3 pixels in a window %4 wide)")
                    .arg(name, window->windowTitle(), QString::number(titleWidth), QString::number(window->width())));
        // A window the on-top window owns (a sheet of the panel) stands above its owner.
        const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
        const QRect frame = WindowSize::expectedFrame(window);
        // Windows that stay on top themselves are exempt, as the hint then no longer settles which
        // one is above.
        for (const QWidget* other : QApplication::topLevelWidgets()) {
            if (other != window && other != owner && other->isVisible()
                && other->windowFlags().testFlag(Qt::WindowStaysOnTopHint)
                && !window->windowFlags().testFlag(Qt::WindowStaysOnTopHint)
                && frame.intersects(other->frameGeometry()))
                findings.append(QStringLiteral("%1: the window lies under %2").arg(name, describe(other)));
        }
    }
    checkChildren(window, window, name, findings);
    return findings;
}

// A variable that is set but empty counts as unset.
QString testLogFolder()
{
    QString folder = qEnvironmentVariable("LORIMEL_TEST_LOG_DIR");
    if (folder.isEmpty())
        folder = QDir::tempPath() + QStringLiteral("/lorimel-test-logs");
    QDir().mkpath(folder);
    return folder;
}

// The picture holds the widget's contents without the system's title bar. A null window is caught
// before grab(), and an earlier picture of the same name is overwritten.
QString saveWindowScreenshot(QWidget* window, const QString& name)
{
    const QString path = testLogFolder() + u'/' + name + QStringLiteral(".png");
    return window && window->grab().save(path) ? path : QString();
}
