/*
 * Runs a modal chooser over a tree of choices that it edits in place. prepareWithTitles turns the
 * choices into outline rows and records each pair in m_itemOfRow; click and current-row handlers
 * look the choice up there, change its flags and, for check-box styles, write the flags back to
 * the rows. Style, choices and the empty-selection flag must be set before prepareWithTitles,
 * which reads them all.
 */
#include "shell/widgets/CXSelectWindowController.h"

#include "foundation/text/StringAdditions.h"
#include "platform/core/DispatchQueue.h"
#include "shell/widgets/CXSelectTableRowView.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kButtonRowHeight = 40;
constexpr int kMinimumButtonWidth = 200;
constexpr int kScrollerAllowance = 12;

bool anySelected(const QList<CXSelectItemModelPtr>& items)
{
    return std::any_of(items.cbegin(), items.cend(), [](const CXSelectItemModelPtr& item) { return item->isSelected; });
}

} // namespace

CXSelectWindowController::CXSelectWindowController(QWidget* parent)
    : QDialog(parent)
    , m_okButton(new QPushButton(this))
    , m_cancelButton(new QPushButton(this))
    , m_selectOutlineView(new QTreeWidget(this))
{
    m_selectOutlineView->setHeaderHidden(true);
    m_selectOutlineView->setUniformRowHeights(true);
    // The view does not own its delegate; the parent given here frees it.
    m_selectOutlineView->setItemDelegate(new CXSelectTableRowView(m_selectOutlineView));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_selectOutlineView);
    layout->addLayout(buttons);

    connect(m_okButton, &QPushButton::clicked, this, &CXSelectWindowController::onClickOk);
    connect(m_cancelButton, &QPushButton::clicked, this, &CXSelectWindowController::onClickCancel);
    connect(m_selectOutlineView, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* row) { onRowClicked(row); });
    connect(
        m_selectOutlineView, &QTreeWidget::currentItemChanged, this, &CXSelectWindowController::onCurrentRowChanged);
}

void CXSelectWindowController::openWithWindowTitle(const QString& windowTitle, const QString& okButtonTitle,
    const QString& cancelButtonTitle, const QList<CXSelectItemModelPtr>& selectItems, bool enableEmptySelection,
    const Completion& completion, qint64 selectStyle)
{
    // Has no parent, so the queued block below is what disposes of it.
    auto* controller = new CXSelectWindowController;
    controller->setSelectItems(selectItems);
    controller->setEnableEmptySelection(enableEmptySelection);
    controller->setSelectStyle(selectStyle);
    controller->setCompletion(completion);
    const QStringList titles {windowTitle, okButtonTitle, cancelButtonTitle};
    MainQueue::async([controller, titles] {
        // Returns after the modal run and the completion, so the controller outlives both.
        controller->openWindowWithTitles(titles);
        controller->deleteLater();
    });
}

void CXSelectWindowController::prepareWithTitles(const QStringList& titles)
{
    setWindowTitle(titles.value(0));
    m_okButton->setText(titles.value(1));
    m_cancelButton->setText(titles.value(2));
    m_okButton->setDefault(true);

    // With check boxes the ticks are the choice, so rows show no highlight.
    m_selectOutlineView->setSelectionMode(
        m_selectStyle == SingleSelect ? QAbstractItemView::SingleSelection : QAbstractItemView::NoSelection);
    // clear deletes the rows, and the map is keyed by their pointers, so both are emptied
    // together.
    m_selectOutlineView->clear();
    m_itemOfRow.clear();
    addRows(nullptr, m_selectItems);
    // Needs the rows just added, because it walks the map.
    reloadCheckStates();
    m_okButton->setEnabled(m_selectStyle != SingleLayerSelect || m_enableEmptySelection || anySelected(m_selectItems));
}

void CXSelectWindowController::addRows(QTreeWidgetItem* parent, const QList<CXSelectItemModelPtr>& items)
{
    for (const CXSelectItemModelPtr& item : items) {
        auto* row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_selectOutlineView);
        row->setText(0, item->title);
        // The rows are not user-checkable: Qt would otherwise toggle a clicked box itself, and
        // onRowClicked would toggle the choice as well.
        row->setFlags(m_selectStyle == SingleSelect ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled);
        row->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
        m_itemOfRow.insert(row, item);
        addRows(row, item->subSelectItemModels);
        row->setExpanded(item->isExpanded);
    }
}

QTreeWidgetItem* CXSelectWindowController::rowOfItem(const CXSelectItemModelPtr& item) const
{
    // A reverse lookup that searches the map linearly and compares shared pointers, not titles.
    return m_itemOfRow.key(item, nullptr);
}

void CXSelectWindowController::openWindowWithTitles(const QStringList& titles)
{
    prepareWithTitles(titles);
    // Blocks until done is called; closing the window or pressing Escape counts as a rejection,
    // like Cancel.
    const bool ok = exec() == QDialog::Accepted;
    close();
    if (m_completion)
        m_completion(ok);
}

void CXSelectWindowController::onClickOk()
{
    done(QDialog::Accepted);
}

void CXSelectWindowController::onClickCancel()
{
    done(QDialog::Rejected);
}

void CXSelectWindowController::onRowClicked(QTreeWidgetItem* row)
{
    const CXSelectItemModelPtr item = m_itemOfRow.value(row);
    if (!item || m_selectStyle == SingleSelect)
        return;
    // The check box is drawn by the row, so a click anywhere on it toggles the choice.
    item->isSelected = !item->isSelected;
    // Only ticking affects other choices; unticking leaves them as they are.
    if (item->isSelected)
        updateSameLayerItemsWithCurrentItem(*item);
    // One click can untick several choices, so every row is refreshed.
    reloadCheckStates();
    updateOkButton();
}

void CXSelectWindowController::onCurrentRowChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    if (m_selectStyle != SingleSelect)
        return;
    // previous is null when no row was current before; the lookup then yields a null choice and
    // nothing is unticked.
    if (const CXSelectItemModelPtr before = m_itemOfRow.value(previous))
        before->isSelected = false;
    if (const CXSelectItemModelPtr now = m_itemOfRow.value(current))
        now->isSelected = true;
}

void CXSelectWindowController::updateSameLayerItemsWithCurrentItem(const CXSelectItemModel& current)
{
    switch (m_selectStyle) {
    case SingleLayerSelect:
        for (const CXSelectItemModelPtr& item : m_selectItems) {
            // Two choices stay ticked together only if neither is unique. With A unique and B and
            // C plain, ticking A unticks B and C, while ticking B unticks A and leaves C.
            if (item.get() != &current && (current.isUnique || item->isUnique))
                item->isSelected = false;
        }
        break;
    case MultiLayerSelect:
        for (const CXSelectItemModelPtr& item : m_selectItems) {
            // Each top-level branch is walked, including the one that holds the current choice, so
            // a unique choice also unticks its own ancestors and descendants whose titles differ.
            // The current choice keeps its tick because its title matches itself.
            if (current.isUnique)
                item->disSelectAllItemsWithCurrentItem(current);
            else
                item->disSelectUiiqueItemWithCurrentItem(current);
        }
        break;
    default:
        break;
    }
}

void CXSelectWindowController::reloadCheckStates()
{
    if (m_selectStyle == SingleSelect)
        return;
    for (auto it = m_itemOfRow.constBegin(); it != m_itemOfRow.constEnd(); ++it)
        it.key()->setCheckState(0, it.value()->isSelected ? Qt::Checked : Qt::Unchecked);
}

void CXSelectWindowController::updateOkButton()
{
    // In the other styles OK is left enabled, even with nothing chosen.
    if (m_selectStyle == SingleLayerSelect && !m_enableEmptySelection)
        m_okButton->setEnabled(anySelected(m_selectItems));
}

qint64 CXSelectWindowController::simpleSelectWithMessage(const QString& message, const QStringList& titles)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return -1;
    // Two thirds of the usable height, in whole rows: 900 points give 600, which is 15 rows of 40.
    const int rowsThatFit = screen->availableGeometry().height() * 2 / 3 / kButtonRowHeight;
    const bool scrolls = titles.size() > rowsThatFit;

    QDialog alert;
    auto* layout = new QVBoxLayout(&alert);
    layout->addWidget(new QLabel(message, &alert));

    auto* list = new QWidget;
    QList<QPushButton*> buttons;
    int buttonWidth = kMinimumButtonWidth;
    for (qsizetype n = 0; n < titles.size(); ++n) {
        auto* button = new QPushButton(titles.at(n), list);
        buttonWidth = std::max(buttonWidth, button->sizeHint().width());
        // Counted from 1, because 0 is the answer for Cancel and for a dialog closed without a
        // choice.
        const int tag = static_cast<int>(n + 1);
        connect(button, &QPushButton::clicked, &alert, [&alert, tag] { alert.done(tag); });
        buttons.append(button);
    }
    // The title at position n lies 40 n points above the bottom, so the list reads upwards.
    const int rows = static_cast<int>(titles.size());
    // The list has no layout, so its size and the button positions are set by hand, once the
    // widest title is known.
    list->setFixedSize(buttonWidth, rows * kButtonRowHeight);
    // With 3 titles, position 0 gets y = 80, position 1 gets 40 and position 2 gets 0.
    for (int n = 0; n < rows; ++n)
        buttons.at(n)->setGeometry(0, (rows - 1 - n) * kButtonRowHeight, buttonWidth, kButtonRowHeight);

    auto* scroll = new QScrollArea(&alert);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(list);
    scroll->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The extra width when scrolling makes room for the bar beside the buttons.
    scroll->setFixedSize(
        buttonWidth + (scrolls ? kScrollerAllowance : 0), std::min(rows, rowsThatFit) * kButtonRowHeight);
    // Starts at the top, where the last title lies.
    scroll->verticalScrollBar()->setValue(0);
    layout->addWidget(scroll);

    auto* cancel = new QPushButton(StringAdditions::localized(QStringLiteral("MLS_Cancel")), &alert);
    cancel->setFixedSize(kMinimumButtonWidth, kButtonRowHeight);
    // Return therefore cancels rather than picking a title.
    cancel->setDefault(true);
    connect(cancel, &QPushButton::clicked, &alert, [&alert] { alert.done(0); });
    layout->addWidget(cancel, 0, Qt::AlignLeft);

    return alert.exec();
}
