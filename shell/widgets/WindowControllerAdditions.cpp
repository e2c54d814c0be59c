/*
 * Builds the centred message from two named child widgets of the window and keeps no state of its
 * own: hiding finds the widgets again by their names. The rest answers questions about windows,
 * giving the corner for an index and the native number of a visible top-level window.
 */
#include "shell/widgets/WindowControllerAdditions.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QWidget>

#include <climits>

namespace {

// The margin is the total for both sides: half of it, 25, is added at each edge.
constexpr int kPlateMargin = 50;
constexpr int kTallTextHeight = 56;
constexpr int kTallTextExtra = 3;

} // namespace

namespace WindowControllerAdditions {

void showCenterMessage(QWidget* window, const QString& text, unsigned fontSize)
{
    if (!window || text.isEmpty())
        return;
    // Removes the old pair first, since hideCenterMessage deletes one text and one plate per call
    // and a second pair would outlast it.
    hideCenterMessage(window);

    auto* plate = new QWidget(window);
    plate->setObjectName(kCenterMessageBackgroundName);
    plate->setAttribute(Qt::WA_StyledBackground);
    plate->setStyleSheet(QStringLiteral("background-color: #49AEF2; border-radius: 20px;"));

    // The label is the plate's sibling, not its child, so the plate's style sheet does not reach
    // it and the search among direct children finds it.
    auto* label = new QLabel(text, window);
    label->setObjectName(kCenterMessageTextName);
    QFont font = label->font();
    font.setPointSize(static_cast<int>(fontSize));
    label->setFont(font);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: black; background: transparent;"));

    const int width = window->width() * 7 / 10;
    // The huge height leaves the text bound by the width alone. In a window 1000 wide the text
    // wraps at 700; a text measuring 300 by 40 gets a plate of 350 by 90.
    QSize size = QFontMetrics(font).boundingRect(QRect(0, 0, width, INT_MAX), Qt::TextWordWrap, text).size();
    if (size.height() >= kTallTextHeight)
        size.rheight() += kTallTextExtra;
    QRect frame(QPoint(), size);
    frame.moveCenter(window->rect().center());
    label->setGeometry(frame);
    plate->setGeometry(frame.adjusted(-kPlateMargin / 2, -kPlateMargin / 2, kPlateMargin / 2, kPlateMargin / 2));

    // Children added to a window already on screen stay hidden until shown. The label is raised
    // last so that the text lies above the plate.
    plate->show();
    label->show();
    plate->raise();
    label->raise();
}

void hideCenterMessage(QWidget* window)
{
    if (!window)
        return;
    // With no message up both searches give null, and deleting null does nothing.
    delete window->findChild<QLabel*>(kCenterMessageTextName, Qt::FindDirectChildrenOnly);
    delete window->findChild<QWidget*>(kCenterMessageBackgroundName, Qt::FindDirectChildrenOnly);
}

QPointF pointForIndex(qint64 index, const QRectF& frame)
{
    switch (index) {
    case 0:
        return frame.topLeft();
    case 1:
        return frame.topRight();
    case 2:
        return frame.bottomRight();
    case 3:
        return frame.bottomLeft();
    default:
        return QPointF();
    }
}

QPointF pointForIndex(const QWidget* window, qint64 index)
{
    return window ? pointForIndex(index, QRectF(window->frameGeometry())) : QPointF();
}

std::optional<quint64> windowID(const QWidget* window)
{
    // The match is by class name, so another window of the same class can answer. A null window
    // gives an empty name, which equals no class, and the last visible window's number results.
    const QByteArray className = window ? QByteArray(window->metaObject()->className()) : QByteArray();
    std::optional<quint64> number;
    for (QWidget* onScreen : QApplication::topLevelWidgets()) {
        if (!onScreen->isVisible())
            continue;
        // Overwritten on each pass, so the last visible window's number is left if no class
        // matches.
        number = static_cast<quint64>(onScreen->winId());
        if (className == onScreen->metaObject()->className())
            break;
    }
    return number;
}

} // namespace WindowControllerAdditions
