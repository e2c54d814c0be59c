/*
 * Checks the chooser window's selection rules in its single-layer, multi-layer and single-select
 * styles, then its modal runs, the row highlight colour and the ordering and copying of row
 * models. The fixture fills and prepares a window without opening it; a click is imitated by
 * emitting the outline's signal, and the outcome is read back from the item objects the test still
 * holds, whose isSelected the window changes in place. The button alert blocks its caller, so its
 * tests schedule the button press before making the call.
 */
#include "shell/widgets/CXRowModel.h"
#include "shell/widgets/CXSelectTableRowView.h"
#include "shell/widgets/CXSelectWindowController.h"
#include "tests/support/EventLoopWait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {

using Item = CXSelectItemModel;

// Reads only the listed items and not their children, so the multi-layer test checks the leaves
// one by one.
QList<bool> ticks(const QList<CXSelectItemModelPtr>& items)
{
    QList<bool> selected;
    for (const CXSelectItemModelPtr& item : items)
        selected.append(item->isSelected);
    return selected;
}

// A chooser prepared as it opens, without its modal run.
class SelectWindowTest : public ::testing::Test {
protected:
    // Items, style and the rule for an empty selection are set before prepareWithTitles, since the
    // rows and the OK button are read as soon as it returns. By default an empty selection is not
    // allowed, which is what keeps OK disabled while nothing is ticked.
    void prepare(const QList<CXSelectItemModelPtr>& items, qint64 style, bool enableEmptySelection = false)
    {
        m_window.setSelectItems(items);
        m_window.setSelectStyle(style);
        m_window.setEnableEmptySelection(enableEmptySelection);
        m_window.prepareWithTitles({"Choose", "OK", "Cancel"});
    }
    // Emits the signal directly because the window is never shown. A failed assertion leaves only
    // this helper, and the calling test goes on.
    void click(const CXSelectItemModelPtr& item)
    {
        QTreeWidgetItem* row = m_window.rowOfItem(item);
        ASSERT_NE(row, nullptr);
        emit m_window.selectOutlineView()->itemClicked(row, 0);
    }

    CXSelectWindowController m_window;
};

TEST_F(SelectWindowTest, SingleLayerOkFollowsTheTicks)
{
    const QList<CXSelectItemModelPtr> items {
        Item::itemWithTitle("a", {}, false, false), Item::itemWithTitle("b", {}, false, false)};
    prepare(items, CXSelectWindowController::SingleLayerSelect);
    // Nothing is ticked yet and an empty selection is not allowed.
    EXPECT_FALSE(m_window.okButton()->isEnabled());
    click(items[0]);
    EXPECT_TRUE(m_window.okButton()->isEnabled());
    EXPECT_EQ(m_window.rowOfItem(items[0])->checkState(0), Qt::Checked);
    // A second click on an item unticks it: after a, b, a only b is left and OK stays enabled; the
    // next click on b leaves nothing and disables it.
    click(items[1]);
    click(items[0]);
    EXPECT_TRUE(m_window.okButton()->isEnabled());
    click(items[1]);
    EXPECT_FALSE(m_window.okButton()->isEnabled());
    EXPECT_EQ(m_window.okButton()->text(), u"OK");
}

TEST_F(SelectWindowTest, SingleLayerUniqueChoicesExcludeOthers)
{
    // The third argument makes a choice unique, the fourth ticks it from the start, so x and y
    // begin ticked and OK begins enabled.
    const QList<CXSelectItemModelPtr> items {Item::itemWithTitle("all", {}, true, false),
        Item::itemWithTitle("x", {}, false, true), Item::itemWithTitle("y", {}, false, true),
        Item::itemWithTitle("none", {}, true, false)};
    prepare(items, CXSelectWindowController::SingleLayerSelect);
    EXPECT_TRUE(m_window.okButton()->isEnabled());
    click(items[0]);
    // Ticking the unique "all" has cleared x and y.
    EXPECT_EQ(ticks(items), (QList<bool> {true, false, false, false}));
    // A plain choice unticks only the unique ones.
    click(items[1]);
    click(items[2]);
    // "all" went off with the click on x, and y then joined x, because plain choices do not
    // exclude each other.
    EXPECT_EQ(ticks(items), (QList<bool> {false, true, true, false}));
    // The row's check box has to follow the model when a click on another row unticks it.
    EXPECT_EQ(m_window.rowOfItem(items[0])->checkState(0), Qt::Unchecked);
}

TEST_F(SelectWindowTest, MultiLayerUniqueLeafUnticksEveryOtherTitle)
{
    const CXSelectItemModelPtr leaf = Item::itemWithTitle("only", {}, true, false);
    const CXSelectItemModelPtr sibling = Item::itemWithTitle("s", {}, false, true);
    // Shares its title with the unique leaf but sits under another parent and is not unique
    // itself.
    const CXSelectItemModelPtr twin = Item::itemWithTitle("only", {}, false, true);
    const QList<CXSelectItemModelPtr> items {
        Item::itemWithTitle("p", {}, false, true, {leaf, sibling}), Item::itemWithTitle("q", {}, false, true, {twin})};
    // Set before prepare, so that the row of q is already open when the window is ready; p keeps
    // the default and stays closed.
    items[1]->isExpanded = true;
    prepare(items, CXSelectWindowController::MultiLayerSelect);
    EXPECT_TRUE(m_window.rowOfItem(items[1])->isExpanded());
    EXPECT_FALSE(m_window.rowOfItem(items[0])->isExpanded());
    EXPECT_TRUE(m_window.okButton()->isEnabled());
    // The clearing compares titles, not objects: p, q and "s" lose their ticks, while the twin
    // keeps its own because it is also called "only".
    click(leaf);
    EXPECT_TRUE(leaf->isSelected);
    EXPECT_TRUE(twin->isSelected); // same title
    EXPECT_FALSE(sibling->isSelected);
    EXPECT_EQ(ticks(items), (QList<bool> {false, false}));
    // A plain choice unticks the unique one.
    click(sibling);
    // Here the unique flag decides and not the title: the leaf goes off, while its twin with the
    // same title stays ticked.
    EXPECT_FALSE(leaf->isSelected);
    EXPECT_TRUE(twin->isSelected);
}

TEST_F(SelectWindowTest, SingleSelectFollowsTheHighlightedRow)
{
    const QList<CXSelectItemModelPtr> items {
        Item::itemWithTitle("a", {}, false, false), Item::itemWithTitle("b", {}, false, false)};
    prepare(items, CXSelectWindowController::SingleSelect);
    // In this style the tick moves with the current row, so no click is needed: going from a to b
    // unticks a.
    m_window.selectOutlineView()->setCurrentItem(m_window.rowOfItem(items[0]));
    m_window.selectOutlineView()->setCurrentItem(m_window.rowOfItem(items[1]));
    EXPECT_EQ(ticks(items), (QList<bool> {false, true}));
}

TEST(SelectItemModelTest, SelectedItemsListParentThenChildren)
{
    const CXSelectItemModelPtr child = Item::itemWithTitle("child", {}, false, true);
    const CXSelectItemModelPtr other = Item::itemWithTitle("other", {}, false, false);
    const CXSelectItemModelPtr parent = Item::itemWithTitle("parent", 7, false, true, {other, child});
    // The item itself comes first if it is ticked, then its ticked children. "other" is not ticked
    // and is left out, so two items remain.
    const QList<CXSelectItemModelPtr> selected = parent->selectedItems();
    ASSERT_EQ(selected.size(), 2);
    EXPECT_EQ(selected[0], parent);
    EXPECT_EQ(selected[1], child);
    EXPECT_TRUE(Item::itemWithTitle("leaf", {}, false, false)->subSelectItemModels.isEmpty());
}

TEST(SelectWindowRunTest, CompletionLearnsWhetherOkEndedTheRun)
{
    // Empty until the completion runs, which tells "not called yet" from "called with false".
    std::optional<bool> result;
    // Ticked from the start, as click() does nothing on a disabled button and an empty selection
    // can leave OK disabled.
    const QList<CXSelectItemModelPtr> items {Item::itemWithTitle("a", {}, false, true)};
    CXSelectWindowController::openWithWindowTitle(
        "Choose", "OK", "Cancel", items, false, [&](bool ok) { result = ok; });
    EXPECT_FALSE(result); // runs later, from the event loop
    // Queued after the opening request, so the chooser is already modal when this fires inside the
    // chooser's own loop.
    QTimer::singleShot(0, [] {
        auto* window = qobject_cast<CXSelectWindowController*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        window->okButton()->click();
    });
    ASSERT_TRUE(spinEventLoopUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(*result);
}

TEST(SelectWindowRunTest, ButtonAlertAnswersThePressedPosition)
{
    // Has to be called before the alert is opened: the opening call blocks, and the timer fires
    // from the loop that runs inside it.
    const auto pressWhenShown = [](const QString& title) {
        QTimer::singleShot(0, [title] {
            QWidget* alert = QApplication::activeModalWidget();
            ASSERT_NE(alert, nullptr);
            for (QPushButton* button : alert->findChildren<QPushButton*>()) {
                if (button->text() == title) {
                    button->click();
                    // Leaves at once, since the click ends the alert whose buttons are being
                    // walked, and so that the failure below is not reached.
                    return;
                }
            }
            FAIL() << "no button " << title.toStdString();
        });
    };
    const QStringList titles {"first", "second", "third"};
    pressWhenShown("third");
    // The answer counts from 1, so "third" gives 3. That leaves 0 free for Cancel, a button the
    // alert adds to the given titles.
    EXPECT_EQ(CXSelectWindowController::simpleSelectWithMessage("Pick one", titles), 3);
    pressWhenShown("Cancel");
    EXPECT_EQ(CXSelectWindowController::simpleSelectWithMessage("Pick one", titles), 0);
}

TEST(SelectTableRowViewTest, SelectionColourWhileEmphasized)
{
    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::Highlight, Qt::blue);
    palette.setColor(QPalette::Inactive, QPalette::Highlight, Qt::gray);
    EXPECT_EQ(CXSelectTableRowView::selectionFill(palette, true), QColor(Qt::blue));
    CXSelectTableRowView::setSelectedColor(Qt::red);
    // A colour that has been set replaces only the emphasized fill; the row that is not emphasized
    // still takes the palette's inactive highlight, grey here.
    EXPECT_EQ(CXSelectTableRowView::selectionFill(palette, true), QColor(Qt::red));
    EXPECT_EQ(CXSelectTableRowView::selectionFill(palette, false), QColor(Qt::gray));
    // The colour belongs to the class and not to one row, so it is set back to an invalid colour
    // to keep red out of later tests.
    CXSelectTableRowView::setSelectedColor(QColor());
}

TEST(RowModelTest, SectionsOrderAndCopyTheirRowList)
{
    const auto row1 = CXRowModel::rowModelWithRow(1, "a", "b", {});
    const auto row2 = CXRowModel::rowModelWithRow(2, "c", "d", {});
    // Rows order by their number, 1 before 2, with -1, 0 or 1 as the result.
    EXPECT_EQ(row1->compare(*row2), -1);
    EXPECT_EQ(row2->compare(*row1), 1);
    EXPECT_EQ(row1->compare(*row1), 0);
    const auto section = CXSectionModel::sectionModelWithSection(3, "s", {row1});
    // The copy gets its own list but shares the row objects: appending to it leaves the source at
    // one row, and both lists start with the same row1.
    CXSectionModel copy = *section;
    copy.rowModels.append(row2);
    EXPECT_EQ(section->rowModels.size(), 1);
    EXPECT_EQ(copy.rowModels.first(), row1);
    EXPECT_EQ(CXSectionModel::sectionModelWithSection(4, "t", {})->compare(*section), 1);
}

} // namespace
