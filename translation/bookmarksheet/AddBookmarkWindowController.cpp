/*
 * Builds the sheet in its constructor and holds the result for the caller to read after the modal
 * run. A click on a check box goes to the view model, which applies its rules, and the rows are
 * then filled again from it. Star clicks arrive through the delegate and replace the rating at
 * once, whereas the group identifiers are copied out of the view model only on Add.
 */
#include "translation/bookmarksheet/AddBookmarkWindowController.h"

#include "translation/bookmarksheet/BookmarkSheetText.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kGroupColumnIndex = 0;
constexpr int kCheckColumnIndex = 1;

} // namespace

AddBookmarkWindowController::AddBookmarkWindowController(
    bool isUpdate, qint64 rating, const QList<qint64>& selectedIDs, XKBookmarkDataController* store, QWidget* parent)
    : QDialog(parent)
    , m_isUpdate(isUpdate)
    , m_selectedRating(rating)
    , m_selectedIDs(selectedIDs)
{
    setObjectName(QStringLiteral("AddBookmarkWindowController"));
    windowDidLoad(store);
}

void AddBookmarkWindowController::windowDidLoad(XKBookmarkDataController* store)
{
    // Loaded before any widget is made, because reloadData at the end of this method takes its
    // rows from the view model.
    m_addBookmarkViewModel.loadGroupsWithSelectedIDs(store, m_selectedIDs);
    using BookmarkSheetText::text;
    setWindowTitle(text(m_isUpdate ? QStringLiteral("MLS_UpdateBookmark") : QStringLiteral("MLS_AddBookmark")));
    m_ratingLabel = new QLabel(text(QStringLiteral("MLS_Rating")), this);
    m_groupLabel = new QLabel(text(QStringLiteral("MLS_Group")), this);
    m_ratingAreaView = new QWidget(this);
    m_ratingAreaView->setFixedSize(160, 28);
    // Clamped while still signed: cast directly, a rating of -1 would become a huge unsigned
    // number and light all the stars.
    m_starView = new RatingStarView(
        quint64(std::clamp<qint64>(m_selectedRating, 0, RatingStarView::kStarCount)), m_ratingAreaView);
    // No layout manages the star view; setting its geometry once is enough because the area around
    // it has a fixed size.
    m_starView->setGeometry(m_ratingAreaView->rect());
    m_starView->setDelegate(this);
    m_groupTableView = new QTableWidget(0, 2, this);
    m_groupTableView->setObjectName(QStringLiteral("groupTableView"));
    m_groupTableView->setHorizontalHeaderLabels({kGroupColumn, kCheckColumn});
    m_groupTableView->horizontalHeader()->hide();
    m_groupTableView->verticalHeader()->hide();
    m_groupTableView->horizontalHeader()->setSectionResizeMode(kGroupColumnIndex, QHeaderView::Stretch);
    m_groupTableView->horizontalHeader()->setSectionResizeMode(kCheckColumnIndex, QHeaderView::ResizeToContents);
    // Rows are never selected; only their tick boxes change.
    m_groupTableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_groupTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_groupTableView->setStyleSheet(QStringLiteral("QTableWidget { background: transparent; }"));
    m_groupTableView->setShowGrid(false);
    m_cancelButton = new QPushButton(text(QStringLiteral("MLS_Cancel")), this);
    m_addButton = new QPushButton(text(m_isUpdate ? QStringLiteral("MLS_Update") : QStringLiteral("MLS_Add")), this);
    // Push buttons in a dialog are auto-default and would take the Return key when focused.
    // Turning that off for Cancel leaves Return to the Add button.
    m_cancelButton->setAutoDefault(false);
    m_addButton->setDefault(true);
    connect(m_addButton, &QPushButton::clicked, this, [this] { onClickAdd(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { onClickCancel(); });

    auto* rating = new QHBoxLayout;
    rating->addWidget(m_ratingLabel);
    rating->addWidget(m_ratingAreaView);
    rating->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_addButton);
    auto* column = new QVBoxLayout(this);
    column->addLayout(rating);
    column->addWidget(m_groupLabel);
    column->addWidget(m_groupTableView, 1);
    column->addLayout(buttons);
    resize(360, 320);
    reloadData();
}

void AddBookmarkWindowController::reloadData()
{
    const qint64 rows = m_addBookmarkViewModel.groupCount();
    m_groupTableView->setRowCount(int(rows));
    for (int row = 0; row < rows; ++row) {
        auto* name = new QTableWidgetItem(m_addBookmarkViewModel.groupNameWithIndex(row));
        name->setFlags(Qt::ItemIsEnabled);
        m_groupTableView->setItem(row, kGroupColumnIndex, name);
        auto* check = qobject_cast<QCheckBox*>(m_groupTableView->cellWidget(row, kCheckColumnIndex));
        // A row's check box is made once and then reused. This method also runs from within that
        // box's own clicked signal, so replacing the box here would discard the widget that is
        // still emitting. The captured row stays right because rows are not moved.
        if (!check) {
            check = new QCheckBox;
            connect(check, &QCheckBox::clicked, this, [this, row](bool checked) { onClickCheck(checked, row); });
            m_groupTableView->setCellWidget(row, kCheckColumnIndex, check);
        }
        // setChecked does not emit clicked, so refilling the rows does not lead back into
        // onClickCheck.
        check->setChecked(m_addBookmarkViewModel.isGroupSelectedWithIndex(row));
    }
}

void AddBookmarkWindowController::onClickAdd()
{
    // Copied before done, since the caller reads selectedIDs once the modal run has returned.
    m_selectedIDs = m_addBookmarkViewModel.selectedTagIDs();
    done(kResponseAdd);
}

void AddBookmarkWindowController::onClickCancel()
{
    // m_selectedRating may already hold a newly clicked rating here, so the caller has to go by
    // the result code.
    done(kResponseCancel);
}

void AddBookmarkWindowController::onClickCheck(bool checked, qint64 row)
{
    m_addBookmarkViewModel.setGroupSelected(checked, row);
    // One click can change other rows: ticking Unfiled clears the rest, and unticking the last
    // group ticks Unfiled again. Hence the whole table is refilled.
    reloadData();
}

void AddBookmarkWindowController::ratingStarView(RatingStarView&, qint64 rating)
{
    m_selectedRating = rating;
}
