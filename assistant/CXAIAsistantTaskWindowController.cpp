// The tasks, options and actions of the AI task window; its geometry is in
// CXAIAsistantTaskWindowLayout.cpp.

#include "assistant/CXAIAsistantTaskWindowController.h"

#include "aiservice/CXAIAsistantPreferenceController.h"
#include "assistant/CXAIATPopUpButton.h"
#include "assistant/CXAIATTextField.h"
#include "assistant/CXAIAsistantTaskTableViews.h"
#include "assistant/CXAIBgColorTransformationButton.h"
#include "assistant/CXAIMenuButton.h"
#include "assistant/TextLimits.h"
#include "foundation/text/StringAdditions.h"
#include "shell/analytics/CXAIAsistantMatomoController.h"
#include "shell/widgets/CXHoverGestureButton.h"
#include "shell/widgets/CXPlaceholderTextView.h"

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTextCursor>
#include <QWidgetAction>

using namespace AIAsistantTitleKeys;

namespace {

// Text of a key from the assistant's own string table; the key is read as Latin-1.
QString text(const char* key)
{
    return StringAdditions::localizedFromTable(QString::fromLatin1(key), kTable);
}

} // namespace

CXAIAsistantTaskWindowController::~CXAIAsistantTaskWindowController() = default;

void CXAIAsistantTaskWindowController::showEvent(QShowEvent* event)
{
    // Loading comes before the base handler, so the window is already sized and filled when it
    // appears. Later shows return at once inside windowDidLoad.
    windowDidLoad();
    QWidget::showEvent(event);
}

void CXAIAsistantTaskWindowController::windowDidLoad()
{
    // A second run would load the stored values again and overwrite what the user has typed, so
    // only the first call does the work.
    if (m_loaded)
        return;
    m_loaded = true;
    // The label appears only while the connection address differs from the default one.
    m_testTopLabel->setVisible(
        CXAIAsistantPreferenceController::connectURLLink() != CXAIAsistantPreferenceController::kDefaultConnectURL);
    fitToScreenAtOpening();
    // The stored number may be out of range, so it is clamped to a valid row: -1 becomes 0 and 9
    // becomes 4. This must come before the row selection below, which uses m_mode.
    m_mode = quint64(std::clamp<qint64>(CXAIAsistantPreferenceController::taskMode(), 0, 4));
    prepareUI();
    setRowsOfTask();
    calculateBasisElmtWidth();
    updateFontSizeBtnAppearance();
    updateUIForWindowSize();
    m_taskTableView->setCurrentRow(int(m_mode));
    // Selecting the row the table already shows changes nothing, so the handling runs here too.
    tableViewSelectionDidChange(int(m_mode));
}

void CXAIAsistantTaskWindowController::insertText(const QString& inserted)
{
    // textCursor() returns a copy. Inserting through it changes the document and replaces the
    // selection; setting it back puts the visible cursor after the new text.
    QTextCursor cursor = m_questionTextView->textCursor();
    cursor.insertText(inserted);
    m_questionTextView->setTextCursor(cursor);
}

// Switches to another task: moves the highlight, changes the option rows and loads the stored
// values of the new task. Nothing is saved here, so text typed under the old task gives way to the
// stored question.
void CXAIAsistantTaskWindowController::tableViewSelectionDidChange(int row)
{
    // A list widget reports row -1 when it has no current row; the present task then stays as it
    // is.
    if (row < 0 || row >= int(CXAIAsistantTaskDataController::kTaskCount))
        return;
    // The kept text belongs to the old task's question. Dropping it stops the restore button from
    // putting it into another task.
    m_restoreUndoText.clear();
    const QString title = m_dataController.titleAtRow(quint64(row));
    // m_mode still names the old task here, so its highlight must go before the mode changes
    // below.
    if (CXAIAsistantTableRowCellView* previous = cellViewAtRow(int(m_mode)))
        previous->setHighlighted(false);
    // The mode follows from the row's title: row 1 has the title of "MLS_WriteEssay" and gives the
    // article mode. A title that matches none of the four gives the summary.
    if (title == localizedTitle(QStringLiteral("MLS_WriteEmail")))
        m_mode = CXAIAsistantTaskModeEmail;
    else if (title == localizedTitle(QStringLiteral("MLS_WriteEssay")))
        m_mode = CXAIAsistantTaskModeArticle;
    else if (title == localizedTitle(QStringLiteral("MLS_AskAI")))
        m_mode = CXAIAsistantTaskModeAsk;
    else if (title == localizedTitle(QStringLiteral("MLS_Rewrite")))
        m_mode = CXAIAsistantTaskModeRewrite;
    else
        m_mode = CXAIAsistantTaskModeSummary;
    if (CXAIAsistantTableRowCellView* current = cellViewAtRow(int(m_mode)))
        current->setHighlighted(true);
    m_restoreTextLabel->hide();
    m_restoreTextBtn->hide();
    setRowsOfTask();
    updateUIForWindowSize();
    // Comes last because it ends in updateBtnEnable, which sets the buttons from the new mode and
    // the newly loaded texts.
    restoreTaskValues();
}

// Reads the stored values of the current task into local strings, then fills the controls in one
// place. The lambdas capture those locals by reference and the values are used right after the
// switch, so each completion has to run before its call returns.
void CXAIAsistantTaskWindowController::restoreTaskValues()
{
    using Prefs = CXAIAsistantPreferenceController;
    // A string the task does not use stays empty and so clears its control; nothing of the
    // previous task remains there.
    QString question;
    QString sender;
    QString receiver;
    QString relationship;
    QString first;
    QString second;
    QString third;
    switch (m_mode) {
    case CXAIAsistantTaskModeEmail:
        Prefs::writeEmailParametersWithCompletion(
            [&](const QString& senderName, const QString& to, const QString& relation, const QString& q,
                const QString& style, const QString& language, const QString& length) {
                // The three pop-ups have fixed slots: third is the output language in every task,
                // while first and second depend on the task. The preference calls pass their
                // values in another order, here style, language, length, so each value is assigned
                // by name.
                sender = senderName;
                receiver = to;
                relationship = relation;
                question = q;
                first = style;
                second = length;
                third = language;
            });
        break;
    case CXAIAsistantTaskModeArticle:
        Prefs::articleParametersWithCompletion(
            [&](const QString& q, const QString& language, const QString& length, const QString& style) {
                question = q;
                first = style;
                second = length;
                third = language;
            });
        break;
    case CXAIAsistantTaskModeAsk:
        Prefs::askByAIParametersWithCompletion(
            [&](const QString& q, const QString& language, const QString& length, const QString& difficulty) {
                question = q;
                first = difficulty;
                second = length;
                third = language;
            });
        break;
    case CXAIAsistantTaskModeRewrite:
        Prefs::rewriteParametersWithCompletion([&](const QString& q, const QString& language, const QString& tip,
                                                   const QString& style, const QString& audience) {
            question = q;
            // The rewrite has no sender; its tip shares the first text field, and saveTaskValues
            // reads it back from there.
            sender = tip;
            first = style;
            second = audience;
            third = language;
        });
        break;
    default:
        Prefs::summaryParametersWithCompletion([&](const QString& q, const QString& language, const QString& format) {
            // The summary has only a format and a language, so second stays empty.
            question = q;
            first = format;
            third = language;
        });
        break;
    }
    // While the flag is set, the limit handlers skip their cutting, so stored texts are shown as
    // they were saved. The handlers may still refresh the buttons when only some fields are
    // filled, which is why updateBtnEnable runs again at the end.
    m_applyingLimit = true;
    m_iAmTextField->setText(sender);
    m_writeToTextField->setText(receiver);
    m_iAmYoursTextField->setText(relationship);
    m_questionTextView->setPlainText(question);
    m_applyingLimit = false;
    m_firstPopupBtn->setTitle(first);
    m_secondPopupBtn->setTitle(second);
    m_thirdPopupBtn->setTitle(third);
    m_questionTextView->setPlaceholderString(questionPlaceholder());
    // Asks for a repaint so that the new placeholder is drawn even when the text was empty before
    // and still is.
    m_questionTextView->viewport()->update();
    updateBtnEnable();
}

QString CXAIAsistantTaskWindowController::questionPlaceholder() const
{
    switch (m_mode) {
    case CXAIAsistantTaskModeEmail:
        return text("MLS_WriteOutlineAndHelpYou");
    case CXAIAsistantTaskModeArticle:
        return text("MLS_EnterOutlineAndAIHelpU");
    case CXAIAsistantTaskModeAsk:
        return text("MLS_EnterQuestionAndAIResponseU");
    case CXAIAsistantTaskModeRewrite:
        return text("MLS_EnterYourTextForRewrite");
    default:
        return text("MLS_EnterYourTextForSumary");
    }
}

// Derives the state of the Done, clear and restore controls from the current texts, so it has to
// run after every change to the question, the e-mail fields, the mode or the kept text.
void CXAIAsistantTaskWindowController::updateBtnEnable()
{
    const bool hasQuestion = !m_questionTextView->toPlainText().isEmpty();
    bool enabled = hasQuestion;
    // Only the e-mail task also needs its three text fields. The test is for empty text, so a
    // single space counts as filled.
    if (m_mode == CXAIAsistantTaskModeEmail) {
        enabled = enabled && !m_iAmTextField->text().isEmpty() && !m_writeToTextField->text().isEmpty()
            && !m_iAmYoursTextField->text().isEmpty();
    }
    m_doneButton->setEnabled(enabled);
    m_clearTextBtn->setVisible(hasQuestion);
    // Restore is offered only while the question is empty and a cleared text is kept. Typing hides
    // the offer but keeps the text, so emptying the question again brings the offer back.
    const bool offerRestore = !hasQuestion && !m_restoreUndoText.isEmpty();
    m_restoreTextBtn->setVisible(offerRestore);
    m_restoreTextLabel->setVisible(offerRestore);
}

void CXAIAsistantTaskWindowController::applyFieldLimit(CXAIATTextField* field)
{
    // Setting the cut text can bring the change handler back in here. The flag makes that inner
    // call skip the cutting and only refresh the buttons.
    if (!m_applyingLimit) {
        const QString cut = TextLimits::cutToLimit(field->text(), TextLimits::kFieldLimit);
        if (cut != field->text()) {
            m_applyingLimit = true;
            field->setText(cut);
            m_applyingLimit = false;
        }
    }
    updateBtnEnable();
}

void CXAIAsistantTaskWindowController::applyQuestionLimit()
{
    if (!m_applyingLimit) {
        const QString whole = m_questionTextView->toPlainText();
        const QString cut = TextLimits::cutToLimit(whole, TextLimits::kQuestionLimit);
        if (cut != whole) {
            m_applyingLimit = true;
            m_questionTextView->setPlainText(cut);
            // setPlainText puts the cursor at the start, so it is moved to the end, where the user
            // can go on typing.
            m_questionTextView->moveCursor(QTextCursor::End);
            m_applyingLimit = false;
        }
    }
    updateBtnEnable();
}

// Opens the option list of a pop-up button. The button's "tag" property picks the list; a button
// without the property reads as 0, which is TagStyle, and an unknown tag opens nothing.
void CXAIAsistantTaskWindowController::onClickSelectItemBtn(CXAIATPopUpButton* popUp)
{
    QStringList titles;
    switch (popUp->property("tag").toInt()) {
    case TagStyle:
        titles = CXAIAsistantTaskDataController::styleTitlesWithMode(m_mode);
        break;
    case TagOutputLanguage:
        titles = CXAIAsistantTaskDataController::AIoutputLangaugeTitles();
        break;
    case TagReplyDifficulty:
        titles = CXAIAsistantTaskDataController::replyDifficultyTitles();
        break;
    case TagContentLength:
        titles = CXAIAsistantTaskDataController::contentLengthTitles();
        break;
    case TagAudience:
        titles = CXAIAsistantTaskDataController::audienceTitles();
        break;
    case TagSummaryFormat:
        titles = CXAIAsistantTaskDataController::summaryFormats();
        break;
    default:
        return;
    }
    auto* menu = new QMenu(this);
    // The menu deletes itself when it closes. m_selectMenu is a QPointer and then becomes null, so
    // it never dangles.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const QString& title : titles) {
        auto* item = new CXAIMenuButton(popUp->rect(), title);
        // The item remembers its button, because onClickMenuItemBtn serves all pop-ups and must
        // know which one to change.
        item->setFromView(popUp);
        connect(item, &QPushButton::clicked, this, [this, item] { onClickMenuItemBtn(item); });
        auto* action = new QWidgetAction(menu);
        // The action takes ownership of the item and the menu owns the action, so both go when the
        // menu is deleted.
        action->setDefaultWidget(item);
        menu->addAction(action);
    }
    m_selectMenu = menu;
    // popup() returns at once, and the choice arrives later through the item's click. The menu
    // opens 5 points below the button: for one 30 points high, at y 35 in the button's
    // coordinates.
    menu->popup(popUp->mapToGlobal(QPoint(0, popUp->height() + 5)));
}

void CXAIAsistantTaskWindowController::onClickMenuItemBtn(CXAIMenuButton* item)
{
    // A click on a button inside a widget action does not close the menu by itself. The deletion
    // on close is deferred to the event loop, so item can still be read below.
    if (m_selectMenu)
        m_selectMenu->close();
    // The choice is kept only as the button's title, which onClickDoneBtn reads later.
    if (auto* popUp = qobject_cast<CXAIATPopUpButton*>(item->fromView()))
        popUp->setTitle(item->text());
}

void CXAIAsistantTaskWindowController::onClickClearTextBtn()
{
    // The text must be copied before clear(); afterwards there would be nothing left to restore.
    m_restoreUndoText = m_questionTextView->toPlainText();
    m_questionTextView->clear();
    updateBtnEnable();
}

void CXAIAsistantTaskWindowController::onClickRestoreTextBtn()
{
    m_questionTextView->setPlainText(m_restoreUndoText);
    // The kept text is used once. Without this, emptying the question by hand would offer the old
    // text again.
    m_restoreUndoText.clear();
    updateBtnEnable();
}

// Finishes the task: stores the mode, builds the prompt, reports and saves, and calls the
// completion last, when the preferences already hold the new values. The titles are read once at
// the start, so all steps work with the same options.
void CXAIAsistantTaskWindowController::onClickDoneBtn()
{
    const QString first = m_firstPopupBtn->title();
    const QString second = m_secondPopupBtn->title();
    const QString third = m_thirdPopupBtn->title();
    CXAIAsistantPreferenceController::setTaskMode(qint64(m_mode));
    const QString prompt = promptText(first, second, third);
    reportTask(first, second, third);
    saveTaskValues(first, second, third);
    if (m_completion)
        m_completion(m_mode, prompt);
}

QString CXAIAsistantTaskWindowController::promptText(
    const QString& first, const QString& second, const QString& third) const
{
    // The third title does two jobs: it can select the language folder of the sample, and it later
    // fills "{language}".
    QString prompt = CXAIAsistantTaskDataController::sampleWithMode(m_mode, third);
    if (m_mode > CXAIAsistantTaskModeAsk)
        return prompt;
    const QString question = m_questionTextView->toPlainText();
    // replace() changes every occurrence and does nothing if the sample lacks the placeholder, so
    // a sample may leave some out.
    prompt.replace(QStringLiteral("{user_input}"), question);
    prompt.replace(QStringLiteral("{language}"), third);
    prompt.replace(QStringLiteral("{word_length}"), second);
    if (m_mode == CXAIAsistantTaskModeAsk) {
        // The first pop-up holds the reply difficulty in the ask task, but the style in the
        // article and e-mail tasks.
        prompt.replace(QStringLiteral("{reply_difficulty}"), first);
        return prompt;
    }
    prompt.replace(QStringLiteral("{style}"), first);
    if (m_mode == CXAIAsistantTaskModeEmail) {
        prompt.replace(QStringLiteral("{sender_name}"), m_iAmTextField->text());
        prompt.replace(QStringLiteral("{receiver}"), m_writeToTextField->text());
        prompt.replace(QStringLiteral("{relationship}"), m_iAmYoursTextField->text());
    }
    return prompt;
}

void CXAIAsistantTaskWindowController::reportTask(
    const QString& first, const QString& second, const QString& third) const
{
    // The summary reports its task-list title, as the table shows it.
    QMap<QString, QString> parameters;
    // The keys name the kind of option, not the pop-up: the second pop-up goes under "3" as a
    // length but under "2" as the rewrite's audience. The comparison relies on e-mail, article and
    // ask being numbered before the rewrite.
    if (m_mode <= CXAIAsistantTaskModeAsk)
        parameters = {{QStringLiteral("1"), first}, {QStringLiteral("3"), second}, {QStringLiteral("4"), third}};
    else if (m_mode == CXAIAsistantTaskModeRewrite)
        parameters = {{QStringLiteral("1"), first}, {QStringLiteral("2"), second}, {QStringLiteral("4"), third}};
    else
        parameters = {{QStringLiteral("4"), third}};
    CXAIAsistantMatomoController::sharedController().sendLogWithFeature(
        CXAIAsistantMatomoController::FeatureTask, m_dataController.titleAtRow(m_mode), parameters);
}

// Counterpart of restoreTaskValues: each control must be saved as the value it is filled from
// there. All arguments are strings, so the compiler would not notice two that were swapped.
void CXAIAsistantTaskWindowController::saveTaskValues(
    const QString& first, const QString& second, const QString& third) const
{
    using Prefs = CXAIAsistantPreferenceController;
    const QString question = m_questionTextView->toPlainText();
    switch (m_mode) {
    case CXAIAsistantTaskModeEmail:
        // Here the question comes before the relationship, whereas the reading call delivers the
        // relationship first. The options go in as style, language, length, that is first, third,
        // second.
        Prefs::saveWriteEmailByAIWithSenderName(m_iAmTextField->text(), m_writeToTextField->text(), question,
            m_iAmYoursTextField->text(), first, third, second);
        break;
    case CXAIAsistantTaskModeArticle:
        Prefs::saveArticleByAIWithUserInput(question, third, second, first);
        break;
    case CXAIAsistantTaskModeAsk:
        Prefs::saveAskByAIWithUserInput(question, third, second, first);
        break;
    case CXAIAsistantTaskModeRewrite:
        // The tip is taken from the first text field, and second is the audience here, not a
        // length.
        Prefs::saveRewriteByAIWithUserInput(question, third, m_iAmTextField->text(), first, second);
        break;
    default:
        Prefs::saveSummaryByAIWithUserInput(question, third, first);
        break;
    }
}
