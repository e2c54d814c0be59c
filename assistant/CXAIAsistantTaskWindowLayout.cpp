// The geometry of the AI task window: its controls, the option rows of each task, the three window
// sizes with their fonts and widths, and the placeholders that shrink to their fields.

#include "assistant/CXAIAsistantTaskWindowController.h"

#include "assistant/CXAIATPopUpButton.h"
#include "assistant/CXAIATTextField.h"
#include "assistant/CXAIAsistantTaskTableViews.h"
#include "assistant/CXAIBgColorTransformationButton.h"
#include "foundation/text/StringAdditions.h"
#include "foundation/widgets/IconNamed.h"
#include "shell/analytics/CXAIAsistantMatomoController.h"
#include "shell/widgets/CXHoverGestureButton.h"
#include "shell/widgets/CXPlaceholderTextView.h"
#include "shell/windows/WindowSize.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

#include <cmath>

using namespace AIAsistantTitleKeys;

namespace {

// The control an option row holds.
enum class RowControl { None, Sender, Receiver, Relationship, First, Second, Third };

// labelKey is null in kNoRow alone, so code that measures or draws labels has to check for an
// empty row before it passes the key to text().
struct OptionRow {
    const char* labelKey;
    RowControl control;
};

// One entry of kTaskRows. The entry's position is the task's mode, because setRowsOfTask indexes
// the table with m_mode, so reordering the entries would give a task another task's rows. The two
// tags go onto the first and second pop-ups as their "tag" property.
struct TaskRows {
    const char* topicKey;
    CXAIAsistantTaskWindowController::RowSet rowSet;
    int firstTag;
    int secondTag;
    std::array<OptionRow, CXAIAsistantTaskWindowController::kRowCount> rows;
};

using Set = CXAIAsistantTaskWindowController::RowSet;
using Tag = CXAIAsistantTaskWindowController::PopUpTag;
// Fills the rows a task does not use, so that each task still has kRowCount rows.
constexpr OptionRow kNoRow {nullptr, RowControl::None};

// Per task, the label and control of each row; the third pop-up always offers the output languages.
constexpr std::array<TaskRows, CXAIAsistantTaskDataController::kTaskCount> kTaskRows {{
    {"MLS_WriteEmail", Set::Main, Tag::TagStyle, Tag::TagContentLength,
        {{{"MLS_Iam", RowControl::Sender}, {"MLS_WriteTo", RowControl::Receiver},
            {"MLS_IamRecipient", RowControl::Relationship}, {"MLS_Style", RowControl::First},
            {"MLS_Length", RowControl::Second}, {"MLS_AIOutputLanguage", RowControl::Third}}}},
    {"MLS_WriteEssay", Set::Other, Tag::TagStyle, Tag::TagContentLength,
        {{{"MLS_Style", RowControl::First}, {"MLS_Length", RowControl::Second},
            {"MLS_AIOutputLanguage", RowControl::Third}, kNoRow, kNoRow, kNoRow}}},
    {"MLS_AskAI", Set::Other, Tag::TagReplyDifficulty, Tag::TagContentLength,
        {{{"MLS_ReplyDifficulty", RowControl::First}, {"MLS_Length", RowControl::Second},
            {"MLS_AIOutputLanguage", RowControl::Third}, kNoRow, kNoRow, kNoRow}}},
    {"MLS_Rewrite", Set::Rewrite, Tag::TagStyle, Tag::TagAudience,
        {{{"MLS_ProposedChanges", RowControl::Sender}, {"MLS_Style", RowControl::First},
            {"MLS_ArticleAudience", RowControl::Second}, {"MLS_AIOutputLanguage", RowControl::Third}, kNoRow, kNoRow}}},
    {"MLS_SummaryMenuName", Set::Summary, Tag::TagSummaryFormat, Tag::TagStyle,
        {{{"MLS_SummaryFormat", RowControl::First}, {"MLS_AIOutputLanguage", RowControl::Third}, kNoRow, kNoRow, kNoRow,
            kNoRow}}},
}};

// Looks the key up in this window's own string table, kTable; the window title goes through
// StringAdditions::localized instead.
QString text(const char* key)
{
    return StringAdditions::localizedFromTable(QString::fromLatin1(key), kTable);
}

// Changes a copy of the widget's current font, so that its family and weight stay as they are.
void setPointSize(QWidget* widget, int pointSize)
{
    QFont font = widget->font();
    font.setPointSize(pointSize);
    widget->setFont(font);
}

// %1 is the background colour, which updateFontSizeBtnAppearance fills in to mark the chosen size.
const QString kSizeButtonStyle
    = QStringLiteral("QPushButton { background: %1; border: 1px solid grey; border-radius: 5px; padding: 2px 6px; }");

} // namespace

// Only creates, lays out and connects the widgets. The texts and task rows come from prepareUI,
// the option rows from setRowsOfTask and the measured widths from calculateBasisElmtWidth followed
// by updateUIForWindowSize.
CXAIAsistantTaskWindowController::CXAIAsistantTaskWindowController(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    buildInterface();
}

// Creates the controls as children of the window, which therefore owns them, then nests the
// layouts: the task table on the left, the options on the right. The option grid stays empty here,
// because its content depends on the task and setRowsOfTask fills it. The signals are connected
// last, so building the controls triggers no handler.
void CXAIAsistantTaskWindowController::buildInterface()
{
    setWindowTitle(StringAdditions::localized(QStringLiteral("MLS_BtnAiAssistant")));
    setWindowIcon(iconNamed(QStringLiteral("ic_main-funtion_question-to-AI")));
    setStyleSheet(QStringLiteral("CXAIAsistantTaskWindowController { background: #F6F6F6; }"));
    // A plain QWidget subclass does not paint its style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);

    m_testTopLabel = new QLabel(text("MLS_TestServer"), this);
    m_testTopLabel->setStyleSheet(QStringLiteral("color: #D0021B;"));
    m_headerView = new CXAIAsistantTaskTableHeaderView(this);
    m_headerView->setFixedHeight(60);
    m_taskTableView = new QListWidget(this);
    m_footView = new CXAIAsistantTaskTableFootView(this);
    m_footView->setFixedHeight(20);
    m_topicLabel = new QLabel(this);
    // The loop variable is a reference to the pointer, so the new labels are stored in m_labels
    // itself.
    for (QLabel*& label : m_labels)
        label = new QLabel(this);
    m_iAmTextField = new CXAIATTextField(this);
    m_writeToTextField = new CXAIATTextField(this);
    m_iAmYoursTextField = new CXAIATTextField(this);
    m_firstPopupBtn = new CXAIATPopUpButton(this);
    m_secondPopupBtn = new CXAIATPopUpButton(this);
    m_thirdPopupBtn = new CXAIATPopUpButton(this);
    // Set once, since the third pop-up offers the output languages in each task; setRowsOfTask
    // changes only the tags of the other two.
    m_thirdPopupBtn->setProperty("tag", int(TagOutputLanguage));
    m_questionTextView = new CXPlaceholderTextView(this);
    m_clearTextBtn = new CXHoverGestureButton(this);
    m_clearTextBtn->setIcon(iconNamed(QStringLiteral("ic_ai_clear")));
    m_clearTextBtn->setFlat(true);
    m_clearTextBtn->setFixedSize(24, 24);
    m_restoreTextLabel = new QLabel(this);
    m_restoreTextBtn = new CXHoverGestureButton(this);
    m_defaultFontSizeBtn = new QPushButton(this);
    m_largeFontSizeBtn = new QPushButton(this);
    m_moreLargeFontSizeBtn = new QPushButton(this);
    m_doneButton = new CXAIBgColorTransformationButton(this);

    auto* table = new QVBoxLayout;
    table->setSpacing(0);
    table->addWidget(m_headerView);
    table->addWidget(m_taskTableView);
    table->addWidget(m_footView);
    // Takes the spare height, so that the header, table and footer, whose heights are fixed, stay
    // together at the top.
    table->addStretch();

    m_rowsLayout = new QGridLayout;
    m_rowsLayout->setHorizontalSpacing(8);
    m_rowsLayout->setVerticalSpacing(6);
    // Labels go in column 0 and controls in column 1. The empty column 2 takes the spare width and
    // so keeps the fixed-width controls next to their labels.
    m_rowsLayout->setColumnStretch(2, 1);

    auto* restore = new QHBoxLayout;
    restore->addStretch();
    restore->addWidget(m_restoreTextLabel);
    restore->addWidget(m_restoreTextBtn);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_defaultFontSizeBtn);
    bottom->addWidget(m_largeFontSizeBtn);
    bottom->addWidget(m_moreLargeFontSizeBtn);
    bottom->addStretch();
    bottom->addWidget(m_doneButton);

    auto* options = new QVBoxLayout;
    options->setSpacing(6);
    options->addWidget(m_topicLabel);
    options->addLayout(m_rowsLayout);
    auto* question = new QHBoxLayout;
    question->setSpacing(4);
    question->addWidget(m_questionTextView, 1);
    question->addWidget(m_clearTextBtn, 0, Qt::AlignTop);
    options->addLayout(question);
    options->addLayout(restore);
    options->addStretch();
    options->addLayout(bottom);

    auto* body = new QHBoxLayout;
    body->setSpacing(12);
    body->addLayout(table);
    // The stretch of 1 gives the options any extra window width, while the table column keeps the
    // width set by updateUIForWindowSize.
    body->addLayout(options, 1);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, 6, 12, 12);
    root->setSpacing(4);
    root->addWidget(m_testTopLabel, 0, Qt::AlignHCenter);
    root->addLayout(body);
    resize(kWindowSizes[0].frame);

    // The row is -1 when the list has no current item, for example after it was cleared.
    connect(
        m_taskTableView, &QListWidget::currentRowChanged, this, [this](int row) { tableViewSelectionDidChange(row); });
    // Each lambda captures its own copy of the pointer, so the shared handler learns which pop-up
    // was clicked.
    for (CXAIATPopUpButton* popUp : {m_firstPopupBtn, m_secondPopupBtn, m_thirdPopupBtn})
        connect(popUp, &QPushButton::clicked, this, [this, popUp] { onClickSelectItemBtn(popUp); });
    // textChanged, unlike textEdited, also fires when code sets the text, so the limit applies to
    // that text too.
    for (CXAIATTextField* field : {m_iAmTextField, m_writeToTextField, m_iAmYoursTextField})
        connect(field, &QLineEdit::textChanged, this, [this, field] { applyFieldLimit(field); });
    connect(m_questionTextView, &QTextEdit::textChanged, this, [this] { applyQuestionLimit(); });
    connect(m_clearTextBtn, &QPushButton::clicked, this, [this] { onClickClearTextBtn(); });
    connect(m_restoreTextBtn, &QPushButton::clicked, this, [this] { onClickRestoreTextBtn(); });
    connect(m_doneButton, &QPushButton::clicked, this, [this] { onClickDoneBtn(); });
    connect(m_defaultFontSizeBtn, &QPushButton::clicked, this, [this] { onClickDefaultWindowSizeBtn(); });
    connect(m_largeFontSizeBtn, &QPushButton::clicked, this, [this] { onClickLargeWindowSizeBtn(); });
    connect(m_moreLargeFontSizeBtn, &QPushButton::clicked, this, [this] { onClickMoreLargeWindowSizeBtn(); });
}

// Detects a screen too small for the window by comparing the frame size before and after the fit.
// If the fit changed the size, the two larger sizes would not fit either, so their buttons are
// disabled. A change of position alone does not count.
void CXAIAsistantTaskWindowController::fitToScreenAtOpening()
{
    const QRect before = frameGeometry();
    WindowSize::resizeToFit(this);
    if (frameGeometry().size() != before.size()) {
        m_largeFontSizeBtn->setEnabled(false);
        m_moreLargeFontSizeBtn->setEnabled(false);
    }
}

// Sets the texts, styles and start states that do not depend on the task. It has to run before
// calculateBasisElmtWidth, which reads the size buttons' hints and so needs their titles in place.
void CXAIAsistantTaskWindowController::prepareUI()
{
    m_questionTextView->setStyleSheet(
        QStringLiteral("CXPlaceholderTextView { background: white; border: none; border-radius: 10px;"
                       " padding: 10px 20px; }"));
    // Without a document margin the padding in the style sheet is the only inset around the text.
    m_questionTextView->document()->setDocumentMargin(0);
    setPointSize(m_questionTextView, kDefaultFontSize);
    m_questionTextView->setPlaceholderString(text("MLS_EnterQuestionAndAIResponseU"));

    m_taskTableView->setFrameShape(QFrame::NoFrame);
    m_taskTableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list's own selection and hover colours are switched off because the row cells show the
    // highlight themselves, through setHighlighted.
    m_taskTableView->setStyleSheet(QStringLiteral("QListWidget { background: white; }"
                                                  " QListWidget::item:selected, QListWidget::item:hover"
                                                  " { background: transparent; }"));
    fillTaskRows();

    m_defaultFontSizeBtn->setText(text("MLS_Normal"));
    m_largeFontSizeBtn->setText(text("MLS_Large"));
    m_moreLargeFontSizeBtn->setText(text("MLS_ExtraLarge"));

    // The button paints btnTitle in its own paintEvent, so the ordinary button text stays empty.
    m_doneButton->setText(QString());
    m_doneButton->setBtnTitle(text("MLS_SendWords"));
    m_doneButton->setEnabled(false);
    // Has to match the font that CXAIBgColorTransformationButton::titleFont builds, or the width
    // below would be measured for another font than the one painted.
    const QFont doneFont = [this] {
        QFont bold = m_doneButton->font();
        bold.setPointSize(CXAIBgColorTransformationButton::kTitleFontSize);
        bold.setBold(true);
        return bold;
    }();
    // A title 100 wide gives 100 + 60 + 24 = 184. The title starts at 22.5 + 24 + 5 = 51.5 and
    // ends at 151.5, which leaves 32.5 on the right. The height of twice the corner radius makes
    // both ends half circles.
    m_doneButton->setFixedSize(QFontMetrics(doneFont).horizontalAdvance(m_doneButton->btnTitle()) + 60
            + CXAIBgColorTransformationButton::kStarSide,
        2 * CXAIBgColorTransformationButton::kCornerRadius);

    const QString linkColour = QStringLiteral("#4B6CD1");
    m_restoreTextLabel->setText(text("MLS_RecoveryTextAfterDelete"));
    m_restoreTextLabel->setStyleSheet(QStringLiteral("color: %1;").arg(linkColour));
    m_restoreTextBtn->setText(text("MLS_Undo"));
    m_restoreTextBtn->setFlat(true);
    m_restoreTextBtn->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; text-decoration: underline; border: none; }").arg(linkColour));
    m_restoreTextLabel->hide();
    m_restoreTextBtn->hide();
}

// Rebuilds the list from the data controller, with a new cell for each task. The old cells go with
// the cleared items, so a pointer from cellViewAtRow must not be kept across a refill. The new
// cells get the font of the current window size from updateUIForWindowSize.
void CXAIAsistantTaskWindowController::fillTaskRows()
{
    m_taskTableView->clear();
    for (quint64 row = 0; row < CXAIAsistantTaskDataController::kTaskCount; ++row) {
        auto* item = new QListWidgetItem(m_taskTableView);
        // Only the height counts here; the list stretches its rows to its own width.
        item->setSizeHint(QSize(0, kTableRowHeight));
        // Created without a parent, because setItemWidget below hands it over to the list.
        auto* cell = new CXAIAsistantTableRowCellView;
        cell->textField()->setText(m_dataController.titleAtRow(row));
        cell->imageView()->setPixmap(
            iconNamed(CXAIAsistantTaskDataController::imageNameAtRow(row))
                .pixmap(CXAIAsistantTableRowCellView::kImageSide, CXAIAsistantTableRowCellView::kImageSide));
        cell->imageView()->move(10, 0);
        cell->reset();
        cell->setHighlighted(row == m_mode);
        m_taskTableView->setItemWidget(item, cell);
    }
}

// Returns null for a row outside the list, -1 included, and for a row without a cell of this type,
// so callers have to check the result.
CXAIAsistantTableRowCellView* CXAIAsistantTaskWindowController::cellViewAtRow(int row) const
{
    QListWidgetItem* item = m_taskTableView->item(row);
    return item ? qobject_cast<CXAIAsistantTableRowCellView*>(m_taskTableView->itemWidget(item)) : nullptr;
}

// Switches the option area to the task in m_mode: it relabels the shared controls, takes them all
// out of the grid and puts back those the task uses. Rewrite, for example, gets the sender field
// in row 0 and the three pop-ups in rows 1 to 3, and rows 4 and 5 stay hidden.
void CXAIAsistantTaskWindowController::setRowsOfTask()
{
    // A mode beyond the table is read as its last entry instead of making at() throw.
    const TaskRows& task = kTaskRows.at(std::min<quint64>(m_mode, kTaskRows.size() - 1));
    m_topicLabel->setText(text(task.topicKey));
    m_firstPopupBtn->setProperty("tag", task.firstTag);
    m_secondPopupBtn->setProperty("tag", task.secondTag);
    // Rewrite uses the sender field for its proposed changes, so the field needs another hint
    // there.
    const QString senderPlaceholder
        = text(m_mode == CXAIAsistantTaskModeRewrite ? "MLS_HowToFixForAI" : "MLS_WordAppearSignature");
    // The current point size is passed back unchanged, as setPlaceholder takes both values.
    // Fitting the size to the new text is the work of fitUIFontSize.
    m_iAmTextField->setPlaceholder(senderPlaceholder, m_iAmTextField->placeholderPointSize());
    m_writeToTextField->setPlaceholder(text("MLS_RecipientsTitle"), m_writeToTextField->placeholderPointSize());
    m_iAmYoursTextField->setPlaceholder(text("MLS_RoleExample"), m_iAmYoursTextField->placeholderPointSize());

    const std::array<std::pair<RowControl, QWidget*>, 6> controls {{
        {RowControl::Sender, m_iAmTextField},
        {RowControl::Receiver, m_writeToTextField},
        {RowControl::Relationship, m_iAmYoursTextField},
        {RowControl::First, m_firstPopupBtn},
        {RowControl::Second, m_secondPopupBtn},
        {RowControl::Third, m_thirdPopupBtn},
    }};
    // A control can sit in another row for each task: the first pop-up is in row 3 for the email
    // and in row 0 for the essay. So all of them leave the grid before any is placed. removeWidget
    // does not hide a widget, hence the separate hide().
    for (const auto& [control, widget] : controls) {
        m_rowsLayout->removeWidget(widget);
        widget->hide();
    }
    for (int row = 0; row < kRowCount; ++row) {
        QLabel* rowLabel = m_labels.at(std::size_t(row));
        // Taken out even when it is added again below, so that a label never has two entries in
        // the grid.
        m_rowsLayout->removeWidget(rowLabel);
        const OptionRow& option = task.rows.at(std::size_t(row));
        rowLabel->setVisible(option.control != RowControl::None);
        if (option.control == RowControl::None)
            continue;
        rowLabel->setText(text(option.labelKey));
        m_rowsLayout->addWidget(rowLabel, row, 0);
        for (const auto& [control, widget] : controls) {
            if (control == option.control) {
                m_rowsLayout->addWidget(widget, row, 1);
                widget->show();
            }
        }
    }
    m_activeRowSet = task.rowSet;
}

// Measures the widths that updateUIForWindowSize later multiplies by the factor of the window
// size. It measures at the normal size only, so it has to run before the first call of
// updateUIForWindowSize and not again for each size.
void CXAIAsistantTaskWindowController::calculateBasisElmtWidth()
{
    // Every task's row labels at the normal size, so that no task's label is cut.
    QFont labelFont = m_labels[0]->font();
    labelFont.setPointSize(kWindowSizes[0].fontSize);
    const QFontMetrics metrics(labelFont);
    // The least label width. A longest label of 100 gives 104 and so stays at 120, while one of
    // 150 gives 154.
    int labelWidth = 120;
    for (const TaskRows& task : kTaskRows) {
        for (const OptionRow& row : task.rows) {
            if (row.labelKey)
                labelWidth = std::max(labelWidth, metrics.horizontalAdvance(text(row.labelKey)) + 4);
        }
    }
    // The three size buttons share the width of the widest one, and at least 45.
    int buttonWidth = 45;
    for (QPushButton* button : {m_defaultFontSizeBtn, m_largeFontSizeBtn, m_moreLargeFontSizeBtn})
        buttonWidth = std::max(buttonWidth, button->sizeHint().width());
    m_basisLabelWidth = quint64(labelWidth);
    m_basisSizeBtnWidth = quint64(buttonWidth);
}

// Paints the button of the current size grey and the other two white. It also logs the size with
// each call, so calling it merely to refresh the colours would count as another choice of size.
void CXAIAsistantTaskWindowController::updateFontSizeBtnAppearance()
{
    QPushButton* chosen = m_defaultFontSizeBtn;
    QString title = QStringLiteral("MLS_Normal");
    if (m_windowSize == 1) {
        chosen = m_largeFontSizeBtn;
        title = QStringLiteral("MLS_Large");
    } else if (m_windowSize != 0) {
        chosen = m_moreLargeFontSizeBtn;
        title = QStringLiteral("MLS_ExtraLarge");
    }
    for (QPushButton* button : {m_defaultFontSizeBtn, m_largeFontSizeBtn, m_moreLargeFontSizeBtn})
        button->setStyleSheet(
            kSizeButtonStyle.arg(button == chosen ? QStringLiteral("#F1F1F1") : QStringLiteral("white")));
    CXAIAsistantMatomoController::sharedController().sendLogWithFeature(
        CXAIAsistantMatomoController::FeatureFontSize, localizedTitle(title), 1);
}

// Applies the row of kWindowSizes for m_windowSize to the fixed sizes and fonts. It leaves the
// window's own frame to the caller, and needs the basis widths from calculateBasisElmtWidth.
void CXAIAsistantTaskWindowController::updateUIForWindowSize()
{
    // A size other than 1 or 2 falls back to the normal row.
    const std::size_t index = m_windowSize == 1 || m_windowSize == 2 ? std::size_t(m_windowSize) : 0;
    const WindowSizeRow& size = kWindowSizes.at(index);
    // A table height of zero or less in the row means that the table follows the window. The
    // window must then already have its new height, and the max below keeps a very low window from
    // giving a negative size.
    const int tableHeight = size.tableHeight > 0 ? size.tableHeight : height() - kTableHeightMargin;
    m_taskTableView->setFixedSize(size.tableWidth, std::max(0, tableHeight));
    m_headerView->setFixedWidth(size.tableWidth);
    m_footView->setFixedWidth(size.tableWidth);
    for (QWidget* control : std::initializer_list<QWidget*> {m_iAmTextField, m_writeToTextField, m_iAmYoursTextField,
             m_firstPopupBtn, m_secondPopupBtn, m_thirdPopupBtn})
        control->setFixedSize(size.tableWidth, CXAIATPopUpButton::kArrowSide + 2);
    // Rounded down to whole pixels: a basis of 130 with a factor of 1.25 would give 162.5 and so
    // 162.
    const int labelWidth = int(std::floor(double(m_basisLabelWidth) * size.widthFactor));
    const int buttonWidth = int(std::floor(double(m_basisSizeBtnWidth) * size.widthFactor));
    for (QLabel* rowLabel : m_labels)
        rowLabel->setFixedWidth(labelWidth);
    for (QPushButton* button : {m_defaultFontSizeBtn, m_largeFontSizeBtn, m_moreLargeFontSizeBtn})
        button->setFixedWidth(buttonWidth);
    m_questionTextView->setFixedHeight(size.questionHeight);

    setPointSize(m_topicLabel, size.fontSize);
    for (QWidget* widget :
        std::initializer_list<QWidget*> {m_labels[0], m_labels[1], m_labels[2], m_labels[3], m_labels[4], m_labels[5]})
        setPointSize(widget, size.fontSize);
    for (CXAIATTextField* field : {m_iAmTextField, m_writeToTextField, m_iAmYoursTextField})
        setPointSize(field, size.fontSize);
    for (int row = 0; row < m_taskTableView->count(); ++row) {
        if (CXAIAsistantTableRowCellView* cell = cellViewAtRow(row))
            setPointSize(cell->textField(), size.fontSize);
    }
    // Comes last because it reads the field widths and fonts set above.
    fitUIFontSize();
}

// Shrinks each placeholder until it fits its field. The search starts from the field's font, which
// updateUIForWindowSize has just set to the size's own, so a placeholder made small for one window
// size can grow again for the next.
void CXAIAsistantTaskWindowController::fitUIFontSize()
{
    for (CXAIATTextField* field : {m_iAmTextField, m_writeToTextField, m_iAmYoursTextField}) {
        // setFixedSize makes the maximum width the field's exact width at once, whereas width()
        // may still be the old one until the layout runs. A field of 200 leaves 180 for the text.
        const int target = field->maximumWidth() - 20;
        int pointSize = field->font().pointSize();
        QFont font = field->font();
        const auto widthAt = [&](int points) {
            font.setPointSize(points);
            return QFontMetrics(font).horizontalAdvance(field->placeholderString());
        };
        // Goes down in steps of two and tests the next size before taking it, so the result never
        // drops below the minimum because of a step. From 16 with a minimum of 11 it could reach
        // 12, but not 10. A text still too wide then keeps the last size reached.
        while (widthAt(pointSize) > target && pointSize - 2 >= kMinPlaceholderFontSize)
            pointSize -= 2;
        // The typed text keeps the default size at each window size; only the placeholder takes
        // the fitted one.
        setPointSize(field, kDefaultFontSize);
        field->setPlaceholder(field->placeholderString(), pointSize);
    }
}

// The shared path of the three size buttons. The size must be an index of kWindowSizes, since at()
// throws for any other value.
void CXAIAsistantTaskWindowController::applyWindowSizeAction(quint64 size)
{
    m_windowSize = size;
    // Comes before updateUIForWindowSize, which may derive the table's height from the window's.
    resize(kWindowSizes.at(std::size_t(size)).frame);
    updateUIForWindowSize();
    // Again, once the layout has taken the new widths, so that a smaller size can shrink the window.
    layout()->activate();
    resize(kWindowSizes.at(std::size_t(size)).frame);
    updateFontSizeBtnAppearance();
}

void CXAIAsistantTaskWindowController::onClickDefaultWindowSizeBtn()
{
    // A window already at or below the normal height, such as one shrunk to a small screen, is not
    // enlarged to the full normal frame. Only the size is recorded; nothing is laid out or logged.
    if (height() <= kNormalHeight) {
        m_windowSize = 0;
        return;
    }
    applyWindowSizeAction(0);
}

void CXAIAsistantTaskWindowController::onClickLargeWindowSizeBtn()
{
    applyWindowSizeAction(1);
    // Has to follow applyWindowSizeAction, which sets the full frame and would undo an earlier
    // fit.
    WindowSize::resizeToFit(this);
}

void CXAIAsistantTaskWindowController::onClickMoreLargeWindowSizeBtn()
{
    applyWindowSizeAction(2);
}
