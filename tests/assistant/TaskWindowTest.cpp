/*
 * Works on a real task window with the service's side left out: choosing a task, filling its
 * fields, the option menus, clearing and restoring, the three sizes, and Done. Choosing a row
 * changes which labels, fields and options are shown, and the tests read these back from the
 * window's widgets. Done stores the task in the preferences and hands a finished prompt to the
 * completion, and a second window then reads the stored values.
 */
#include "assistant/CXAIATPopUpButton.h"
#include "assistant/CXAIATTextField.h"
#include "assistant/CXAIAsistantTaskTableViews.h"
#include "assistant/CXAIAsistantTaskWindowController.h"
#include "assistant/CXAIBgColorTransformationButton.h"
#include "assistant/CXAIMenuButton.h"
#include "foundation/text/StringAdditions.h"
#include "shell/widgets/CXHoverGestureButton.h"
#include "shell/widgets/CXPlaceholderTextView.h"
#include "tests/assistant/AssistantFixture.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QTextCursor>
#include <QWidgetAction>

namespace {

QString title(const char* key)
{
    return StringAdditions::localizedFromTable(QString::fromLatin1(key), AIAsistantTitleKeys::kTable);
}

class TaskWindow : public AssistantFixture {
protected:
    void SetUp() override
    {
        AssistantFixture::SetUp();
        // Child widgets report isVisible() as false while their window is hidden, so the checks on
        // shown rows need it open.
        window.show();
    }

    // Takes the path of a user's choice in the list. Choosing the row that is already current
    // changes nothing.
    void choose(int task) { window.taskTableView()->setCurrentRow(task); }

    CXAIAsistantTaskWindowController window;
};

TEST_F(TaskWindow, ANeverConfirmedTaskOpensWithTheFirstTitlesAndNoQuestion)
{
    EXPECT_EQ(window.mode(), 0u);
    EXPECT_EQ(window.activeRowSet(), CXAIAsistantTaskWindowController::RowSet::Main);
    EXPECT_EQ(window.firstPopupBtn()->title(), title("MLS_ProfessionalAndFormal"));
    EXPECT_EQ(window.secondPopupBtn()->title(), title("MLS_ShortTerm"));
    EXPECT_EQ(window.thirdPopupBtn()->title(), title("MLS_ChineseTraditional"));
    EXPECT_TRUE(window.questionTextView()->toPlainText().isEmpty());
    EXPECT_TRUE(window.cellViewAtRow(0)->highlighted());
    // The e-mail task is open with its question and its fields still empty.
    EXPECT_FALSE(window.doneButton()->isEnabled());
}

TEST_F(TaskWindow, EachTaskShowsItsRows)
{
    // What one task should show: its set of rows, the labels from top to bottom, and whether the
    // first text field and the second option button are there.
    struct Rows {
        int task;
        CXAIAsistantTaskWindowController::RowSet set;
        QStringList labels;
        bool senderShown;
        bool secondShown;
    };
    using Set = CXAIAsistantTaskWindowController::RowSet;
    // The window opens on task 0, so that task comes last: each choice is then a real change, and
    // the fullest set of rows has to come back after the shortest.
    const QList<Rows> cases {
        {1, Set::Other, {title("MLS_Style"), title("MLS_Length"), title("MLS_AIOutputLanguage")}, false, true},
        {2, Set::Other, {title("MLS_ReplyDifficulty"), title("MLS_Length"), title("MLS_AIOutputLanguage")}, false,
            true},
        {3, Set::Rewrite,
            {title("MLS_ProposedChanges"), title("MLS_Style"), title("MLS_ArticleAudience"),
                title("MLS_AIOutputLanguage")},
            true, true},
        {4, Set::Summary, {title("MLS_SummaryFormat"), title("MLS_AIOutputLanguage")}, false, false},
        {0, Set::Main,
            {title("MLS_Iam"), title("MLS_WriteTo"), title("MLS_IamRecipient"), title("MLS_Style"), title("MLS_Length"),
                title("MLS_AIOutputLanguage")},
            true, true},
    };
    for (const Rows& rows : cases) {
        choose(rows.task);
        EXPECT_EQ(window.mode(), quint64(rows.task));
        EXPECT_EQ(window.activeRowSet(), rows.set) << rows.task;
        QStringList shown;
        for (int row = 0; row < CXAIAsistantTaskWindowController::kRowCount; ++row) {
            // Only visible labels are gathered, in row order, so a row left over from the task
            // before would show up as an extra entry.
            if (window.label(row)->isVisible())
                shown << window.label(row)->text();
        }
        EXPECT_EQ(shown, rows.labels) << rows.task;
        EXPECT_EQ(window.iAmTextField()->isVisible(), rows.senderShown) << rows.task;
        EXPECT_EQ(window.secondPopupBtn()->isVisible(), rows.secondShown) << rows.task;
        EXPECT_TRUE(window.cellViewAtRow(rows.task)->highlighted());
    }
    // Row 4 was the task chosen before the last one, so its highlight must have been taken back.
    EXPECT_FALSE(window.cellViewAtRow(4)->highlighted());
    EXPECT_EQ(window.iAmTextField()->placeholderString(), title("MLS_WordAppearSignature"));
    choose(3);
    // The rewrite task uses the sender's field for the proposed changes, so its hint changes with
    // the task.
    EXPECT_EQ(window.iAmTextField()->placeholderString(), title("MLS_HowToFixForAI"));
}

TEST_F(TaskWindow, DoneNeedsAQuestionAndInTheEmailTaskAllThreeFields)
{
    window.questionTextView()->setPlainText(QStringLiteral("a question"));
    EXPECT_FALSE(window.doneButton()->isEnabled());
    window.iAmTextField()->setText(QStringLiteral("Ann"));
    window.writeToTextField()->setText(QStringLiteral("Bob"));
    // Two of the three fields are not enough, even with a question.
    EXPECT_FALSE(window.doneButton()->isEnabled());
    window.iAmYoursTextField()->setText(QStringLiteral("colleague"));
    EXPECT_TRUE(window.doneButton()->isEnabled());
    choose(2);
    EXPECT_FALSE(window.doneButton()->isEnabled()); // the ask task's own, empty question
    window.questionTextView()->setPlainText(QStringLiteral("why?"));
    EXPECT_TRUE(window.doneButton()->isEnabled());
}

TEST_F(TaskWindow, LongTextsAreCutAtTheirLimits)
{
    window.questionTextView()->setPlainText(QString(6100, u'q'));
    EXPECT_EQ(window.questionTextView()->toPlainText(), QString(6000, u'q'));
    window.iAmTextField()->setText(QString(300, u'n'));
    // The field is already at 300 and the cursor at its end, so this would be character 301 and is
    // refused.
    window.iAmTextField()->insert(QStringLiteral("m"));
    EXPECT_EQ(window.iAmTextField()->text(), QString(300, u'n'));
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
    // 299 letters and the two units of the face make 301, one over the limit. The face goes as a
    // whole and 299 letters stay.
    window.writeToTextField()->setText(QString(299, u'r') + face);
    EXPECT_EQ(window.writeToTextField()->text(), QString(299, u'r'));
}

TEST_F(TaskWindow, PenTextReplacesTheSelection)
{
    window.questionTextView()->setPlainText(QStringLiteral("one two three"));
    QTextCursor cursor = window.questionTextView()->textCursor();
    // "one " takes positions 0 to 3, so 4 to 7 selects "two". KeepAnchor holds the start at 4
    // while the cursor moves.
    cursor.setPosition(4);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    window.questionTextView()->setTextCursor(cursor);
    window.insertText(QStringLiteral("2"));
    EXPECT_EQ(window.questionTextView()->toPlainText(), QStringLiteral("one 2 three"));
}

TEST_F(TaskWindow, ClearOffersRestoreUntilTheTaskChanges)
{
    window.questionTextView()->setPlainText(QStringLiteral("keep me"));
    EXPECT_TRUE(window.clearTextBtn()->isVisible());
    window.clearTextBtn()->click();
    EXPECT_TRUE(window.questionTextView()->toPlainText().isEmpty());
    EXPECT_TRUE(window.restoreTextBtn()->isVisible());
    EXPECT_TRUE(window.restoreTextLabel()->isVisible());
    window.restoreTextBtn()->click();
    EXPECT_EQ(window.questionTextView()->toPlainText(), QStringLiteral("keep me"));
    EXPECT_FALSE(window.restoreTextBtn()->isVisible());

    // Clearing again makes the text restorable once more. Going to another task and back must then
    // drop it, so that one task's text cannot be restored into another.
    window.clearTextBtn()->click();
    choose(1);
    choose(0);
    EXPECT_TRUE(window.restoreUndoText().isEmpty());
    EXPECT_FALSE(window.restoreTextBtn()->isVisible());
}

TEST_F(TaskWindow, OptionMenuOffersTheListAndSetsTheChosenTitle)
{
    choose(2);
    // The click has to return with the menu still open, since its entries are read and clicked
    // afterwards.
    window.firstPopupBtn()->click();
    QMenu* menu = window.selectMenu();
    ASSERT_NE(menu, nullptr);
    QStringList offered;
    CXAIMenuButton* last = nullptr;
    for (QAction* action : menu->actions()) {
        // Each entry is a widget action holding a menu button, so the title is read from the
        // button and not from the action.
        last = qobject_cast<CXAIMenuButton*>(static_cast<QWidgetAction*>(action)->defaultWidget());
        offered << last->text();
    }
    EXPECT_EQ(offered, CXAIAsistantTaskDataController::replyDifficultyTitles());
    // After the loop this is the last entry offered, and its title must appear on the option
    // button.
    last->click();
    EXPECT_EQ(window.firstPopupBtn()->title(), title("MLS_ProfessionalAndInDepth"));
}

TEST_F(TaskWindow, DoneStoresTheTaskAndHandsOverThePrompt)
{
    // No task has the number 99, so it would still be here if the completion were not called.
    quint64 doneMode = 99;
    QString prompt;
    window.setCompletion([&](quint64 mode, const QString& text) {
        doneMode = mode;
        prompt = text;
    });
    choose(2);
    window.questionTextView()->setPlainText(QStringLiteral("Why is the sky blue?"));
    window.secondPopupBtn()->setTitle(title("MLS_LongTerm"));
    window.doneButton()->click();
    EXPECT_EQ(doneMode, 2u);
    EXPECT_TRUE(prompt.contains(QStringLiteral("Why is the sky blue?")));
    EXPECT_TRUE(prompt.contains(title("MLS_LongTerm")));
    // The prompt is built from a template with names in braces; a brace left over would mean a
    // value was not filled in.
    EXPECT_FALSE(prompt.contains(u'{'));
    EXPECT_EQ(Prefs::taskMode(), 2);

    // A new window opens on the stored task with its stored values.
    CXAIAsistantTaskWindowController again;
    again.show();
    EXPECT_EQ(again.mode(), 2u);
    EXPECT_EQ(again.questionTextView()->toPlainText(), QStringLiteral("Why is the sky blue?"));
    EXPECT_EQ(again.secondPopupBtn()->title(), title("MLS_LongTerm"));
}

TEST_F(TaskWindow, SizesSetWidthsFontsAndTableHeight)
{
    // The test screen is smaller than the normal frame: the window was fitted to it and offers only
    // the normal size.
    ASSERT_LT(QGuiApplication::primaryScreen()->availableGeometry().width(), 858);
    EXPECT_FALSE(window.largeFontSizeBtn()->isEnabled());
    EXPECT_FALSE(window.moreLargeFontSizeBtn()->isEnabled());
    const QSize fitted = window.size();
    window.onClickDefaultWindowSizeBtn(); // not taller than 590: nothing changes
    EXPECT_EQ(window.size(), fitted);
    // The size buttons are disabled on this small screen, so the handler is called directly.
    window.onClickMoreLargeWindowSizeBtn();
    EXPECT_EQ(window.windowSize(), 2u);
    // These are 1.2 times the normal 858 by 590: 1029.6 is cut to 1029, and 590 gives exactly 708.
    EXPECT_EQ(window.size(), QSize(1029, 708));
    // 708 - 186 = 522. The normal size has its own height of 402, which is not 590 - 186 = 404.
    EXPECT_EQ(window.taskTableView()->height(), 708 - 186);
    EXPECT_EQ(window.label(0)->maximumWidth(), int(window.basisLabelWidth() * 1.2));
    EXPECT_EQ(window.cellViewAtRow(0)->textField()->font().pointSize(), 20);
    EXPECT_EQ(window.iAmTextField()->font().pointSize(), 18); // typed text stays at 18
    // At 708 the window is now taller than 590, so the same call that did nothing before takes
    // effect.
    window.onClickDefaultWindowSizeBtn();
    EXPECT_EQ(window.size(), QSize(858, 590));
    EXPECT_EQ(window.taskTableView()->height(), 402);
    EXPECT_EQ(window.cellViewAtRow(0)->textField()->font().pointSize(), 18);
}

TEST_F(TaskWindow, LongPlaceholdersShrinkInStepsButNotBelowTheSmallestSize)
{
    // 400 wide letters do not fit at any size, so the shrinking runs down to its lower bound and
    // stops there.
    window.iAmTextField()->setPlaceholder(QString(400, u'W'), 18);
    window.onClickMoreLargeWindowSizeBtn();
    EXPECT_EQ(window.iAmTextField()->placeholderPointSize(), CXAIAsistantTaskWindowController::kMinPlaceholderFontSize);
    window.writeToTextField()->setPlaceholder(QStringLiteral("short"), 18);
    // The window already has this size, but the call still fits the hints again: the short one
    // goes from 18 to the full 20.
    window.onClickMoreLargeWindowSizeBtn();
    EXPECT_EQ(window.writeToTextField()->placeholderPointSize(), 20);
}

} // namespace
