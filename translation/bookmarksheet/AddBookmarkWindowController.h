#pragma once

// The add-bookmark sheet: a rating of 0 to 5 stars and the groups of a bookmark, run modally.
// Add (or Update; the Return key) ends the run with 1 and the chosen rating and group identifiers;
// Cancel, Escape and closing the window end it with 0. The sheet writes nothing to the store.
//
// Main thread only.

#include "translation/bookmarksheet/AddBookmarkViewModel.h"
#include "translation/bookmarksheet/RatingStarView.h"

#include <QDialog>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QTableWidget>

class XKBookmarkDataController;

class AddBookmarkWindowController : public QDialog, private RatingStarViewDelegate {
    Q_OBJECT
public:
    static constexpr int kResponseAdd = 1;
    static constexpr int kResponseCancel = 0;
    static inline const QString kGroupColumn = QStringLiteral("GroupColumn");
    static inline const QString kCheckColumn = QStringLiteral("CheckColumn");

    AddBookmarkWindowController(bool isUpdate, qint64 rating, const QList<qint64>& selectedIDs,
        XKBookmarkDataController* store, QWidget* parent = nullptr);

    bool isUpdate() const { return m_isUpdate; }
    qint64 selectedRating() const { return m_selectedRating; }
    const QList<qint64>& selectedIDs() const { return m_selectedIDs; }
    AddBookmarkViewModel& addBookmarkViewModel() { return m_addBookmarkViewModel; }
    RatingStarView* starView() const { return m_starView; }
    QTableWidget* groupTableView() const { return m_groupTableView; }
    QPushButton* addButton() const { return m_addButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

    void onClickAdd();
    void onClickCancel();
    void onClickCheck(bool checked, qint64 row);
    // Fills the rows anew from the view model.
    void reloadData();

private:
    void windowDidLoad(XKBookmarkDataController* store);
    void ratingStarView(RatingStarView& view, qint64 rating) override;

    bool m_isUpdate;
    qint64 m_selectedRating;
    QList<qint64> m_selectedIDs;
    AddBookmarkViewModel m_addBookmarkViewModel;
    QLabel* m_ratingLabel = nullptr;
    QLabel* m_groupLabel = nullptr;
    QWidget* m_ratingAreaView = nullptr;
    RatingStarView* m_starView = nullptr;
    QTableWidget* m_groupTableView = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_addButton = nullptr;
};
