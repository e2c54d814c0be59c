#pragma once

// The AI task window: the user picks one of the five writing tasks in the table on the left, writes
// the question and sets the task's options in the rows on the right, and presses Done. Each task's
// last question and options live in the assistant's preferences: they come back when the task is
// chosen and are stored by Done, which then hands the task number and its prompt text to the
// completion. Pen text is inserted at the question's selection. The window has three sizes (normal,
// large, extra large) with their own fonts and widths.
//
// Main thread only. The window's widgets are its children; it is a top-level window of its own.

#include "assistant/CXAIAsistantTaskDataController.h"

#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class CXAIATPopUpButton;
class CXAIATTextField;
class CXAIBgColorTransformationButton;
class CXAIAsistantTableRowCellView;
class CXAIAsistantTaskTableFootView;
class CXAIAsistantTaskTableHeaderView;
class CXAIMenuButton;
class CXHoverGestureButton;
class CXPlaceholderTextView;
class QGridLayout;
class QLabel;
class QListWidget;
class QPushButton;

class CXAIAsistantTaskWindowController : public QWidget {
    Q_OBJECT

public:
    using Completion = std::function<void(quint64 mode, const QString& text)>;

    // Which controls the option rows hold: the e-mail task's, the article's and ask's, the summary's
    // and the rewrite's.
    enum class RowSet { Main, Other, Summary, Rewrite };
    // Tags of the pop-ups: the option list each offers.
    enum PopUpTag : int {
        TagStyle = 0,
        TagOutputLanguage = 1,
        TagReplyDifficulty = 2,
        TagContentLength = 3,
        TagAudience = 4,
        TagSummaryFormat = 5,
    };
    static constexpr int kRowCount = 6;
    static constexpr int kTableRowHeight = 48;
    static constexpr int kDefaultFontSize = 18;
    // The placeholders shrink in 2-point steps down to this size and no further.
    static constexpr int kMinPlaceholderFontSize = 8;
    static constexpr int kNormalHeight = 590;

    struct WindowSizeRow {
        QSize frame;
        int tableWidth;
        int tableHeight; // 0: the window's height less kTableHeightMargin
        int questionHeight;
        int fontSize;
        double widthFactor;
    };
    static constexpr int kTableHeightMargin = 186;
    static constexpr std::array<WindowSizeRow, 3> kWindowSizes {{
        {QSize(858, 590), 300, 402, 162, 18, 1.0},
        {QSize(943, 649), 345, 0, 186, 19, 1.15},
        {QSize(1029, 708), 360, 0, 194, 20, 1.2},
    }};

    // Made with the window's controls; windowDidLoad runs when the window is first shown (or asked
    // for by window()).
    explicit CXAIAsistantTaskWindowController(QWidget* parent = nullptr);
    ~CXAIAsistantTaskWindowController() override;

    Completion completion() const { return m_completion; }
    void setCompletion(Completion completion) { m_completion = std::move(completion); }
    quint64 mode() const { return m_mode; }
    void setMode(quint64 mode) { m_mode = mode; }
    quint64 windowSize() const { return m_windowSize; }
    const CXAIAsistantTaskDataController& dataController() const { return m_dataController; }
    QString restoreUndoText() const { return m_restoreUndoText; }
    QMenu* selectMenu() const { return m_selectMenu; }
    RowSet activeRowSet() const { return m_activeRowSet; }
    quint64 basisLabelWidth() const { return m_basisLabelWidth; }
    quint64 basisSizeBtnWidth() const { return m_basisSizeBtnWidth; }

    // Loads the window once: fits it to its screen, takes the stored task and fills its rows.
    void windowDidLoad();
    // Into the question at its selection, replacing the selected text.
    void insertText(const QString& text);

    // The table's selection moved to the row.
    void tableViewSelectionDidChange(int row);
    void onClickSelectItemBtn(CXAIATPopUpButton* popUp);
    void onClickMenuItemBtn(CXAIMenuButton* item);
    void onClickClearTextBtn();
    void onClickRestoreTextBtn();
    void onClickDoneBtn();
    void onClickDefaultWindowSizeBtn();
    void onClickLargeWindowSizeBtn();
    void onClickMoreLargeWindowSizeBtn();

    // Outlets, for the flow and the tests.
    QListWidget* taskTableView() const { return m_taskTableView; }
    CXAIAsistantTableRowCellView* cellViewAtRow(int row) const;
    QLabel* topicLabel() const { return m_topicLabel; }
    QLabel* label(int row) const { return m_labels.at(std::size_t(row)); }
    CXAIATTextField* iAmTextField() const { return m_iAmTextField; }
    CXAIATTextField* writeToTextField() const { return m_writeToTextField; }
    CXAIATTextField* iAmYoursTextField() const { return m_iAmYoursTextField; }
    CXAIATPopUpButton* firstPopupBtn() const { return m_firstPopupBtn; }
    CXAIATPopUpButton* secondPopupBtn() const { return m_secondPopupBtn; }
    CXAIATPopUpButton* thirdPopupBtn() const { return m_thirdPopupBtn; }
    CXAIBgColorTransformationButton* doneButton() const { return m_doneButton; }
    CXPlaceholderTextView* questionTextView() const { return m_questionTextView; }
    CXHoverGestureButton* clearTextBtn() const { return m_clearTextBtn; }
    CXHoverGestureButton* restoreTextBtn() const { return m_restoreTextBtn; }
    QLabel* restoreTextLabel() const { return m_restoreTextLabel; }
    QLabel* testTopLabel() const { return m_testTopLabel; }
    QPushButton* defaultFontSizeBtn() const { return m_defaultFontSizeBtn; }
    QPushButton* largeFontSizeBtn() const { return m_largeFontSizeBtn; }
    QPushButton* moreLargeFontSizeBtn() const { return m_moreLargeFontSizeBtn; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Layout and sizes.
    void buildInterface();
    // Fits the window to its screen; a window that had to shrink offers only the normal size.
    void fitToScreenAtOpening();
    void prepareUI();
    void calculateBasisElmtWidth();
    void updateFontSizeBtnAppearance();
    void updateUIForWindowSize();
    void fitUIFontSize();
    void fillTaskRows();
    void applyWindowSizeAction(quint64 size);
    void setRowsOfTask();

    // Tasks and options.
    void restoreTaskValues();
    void updateBtnEnable();
    void applyFieldLimit(CXAIATTextField* field);
    void applyQuestionLimit();
    QString questionPlaceholder() const;
    QString promptText(const QString& first, const QString& second, const QString& third) const;
    void reportTask(const QString& first, const QString& second, const QString& third) const;
    void saveTaskValues(const QString& first, const QString& second, const QString& third) const;

    Completion m_completion;
    quint64 m_mode = 0;
    quint64 m_windowSize = 0;
    CXAIAsistantTaskDataController m_dataController;
    QString m_restoreUndoText;
    QPointer<QMenu> m_selectMenu;
    RowSet m_activeRowSet = RowSet::Main;
    quint64 m_basisLabelWidth = 0;
    quint64 m_basisSizeBtnWidth = 0;
    bool m_loaded = false;
    bool m_applyingLimit = false;

    QListWidget* m_taskTableView = nullptr;
    CXAIAsistantTaskTableHeaderView* m_headerView = nullptr;
    CXAIAsistantTaskTableFootView* m_footView = nullptr;
    QLabel* m_topicLabel = nullptr;
    std::array<QLabel*, kRowCount> m_labels {};
    QGridLayout* m_rowsLayout = nullptr;
    CXAIATTextField* m_iAmTextField = nullptr;
    CXAIATTextField* m_writeToTextField = nullptr;
    CXAIATTextField* m_iAmYoursTextField = nullptr;
    CXAIATPopUpButton* m_firstPopupBtn = nullptr;
    CXAIATPopUpButton* m_secondPopupBtn = nullptr;
    CXAIATPopUpButton* m_thirdPopupBtn = nullptr;
    CXAIBgColorTransformationButton* m_doneButton = nullptr;
    CXPlaceholderTextView* m_questionTextView = nullptr;
    CXHoverGestureButton* m_clearTextBtn = nullptr;
    CXHoverGestureButton* m_restoreTextBtn = nullptr;
    QLabel* m_restoreTextLabel = nullptr;
    QLabel* m_testTopLabel = nullptr;
    QPushButton* m_defaultFontSizeBtn = nullptr;
    QPushButton* m_largeFontSizeBtn = nullptr;
    QPushButton* m_moreLargeFontSizeBtn = nullptr;
};
