#pragma once

// A modal chooser: a tree of choices (CXSelectItemModel) in an outline, ticked one or several at a
// time by rules that let unique choices exclude the others; OK and Cancel end it and the completion
// learns which. The choice tree is the caller's and is changed in place. Also a button list alert
// (simpleSelectWithMessage). Main thread only.

#include "shell/widgets/CXSelectItemModel.h"

#include <QDialog>
#include <QHash>
#include <QStringList>

#include <functional>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CXSelectWindowController : public QDialog {
    Q_OBJECT

public:
    enum SelectStyle : qint64 {
        SingleLayerSelect = 0, // one level of check boxes
        MultiLayerSelect = 1, // a tree of check boxes
        SingleSelect = 2, // the highlighted row is the choice
    };
    using Completion = std::function<void(bool ok)>;

    // Makes a chooser and runs it from the main event loop; returns at once. The completion gets true
    // when the user pressed OK.
    static void openWithWindowTitle(const QString& windowTitle, const QString& okButtonTitle,
        const QString& cancelButtonTitle, const QList<CXSelectItemModelPtr>& selectItems, bool enableEmptySelection,
        const Completion& completion, qint64 selectStyle = SingleLayerSelect);
    // An alert with a scrolling column of buttons, one per title: the title's position counted from 1,
    // 0 for Cancel, -1 when it cannot be shown (no screen).
    static qint64 simpleSelectWithMessage(const QString& message, const QStringList& titles);

    explicit CXSelectWindowController(QWidget* parent = nullptr);

    void setSelectItems(const QList<CXSelectItemModelPtr>& items) { m_selectItems = items; }
    void setSelectStyle(qint64 style) { m_selectStyle = style; }
    void setEnableEmptySelection(bool enable) { m_enableEmptySelection = enable; }
    void setCompletion(const Completion& completion) { m_completion = completion; }

    // Titles (window, OK, Cancel), the outline and the OK button's state, as the window opens.
    void prepareWithTitles(const QStringList& titles);
    // prepareWithTitles, then the modal run, then the completion.
    void openWindowWithTitles(const QStringList& titles);

    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QTreeWidget* selectOutlineView() const { return m_selectOutlineView; }
    // The outline's row of a choice; nullptr when it shows none.
    QTreeWidgetItem* rowOfItem(const CXSelectItemModelPtr& item) const;

    void onClickOk();
    void onClickCancel();

private:
    void addRows(QTreeWidgetItem* parent, const QList<CXSelectItemModelPtr>& items);
    void onRowClicked(QTreeWidgetItem* row);
    void onCurrentRowChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void updateSameLayerItemsWithCurrentItem(const CXSelectItemModel& current);
    void reloadCheckStates();
    void updateOkButton();

    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
    QTreeWidget* m_selectOutlineView;
    QList<CXSelectItemModelPtr> m_selectItems;
    QHash<QTreeWidgetItem*, CXSelectItemModelPtr> m_itemOfRow;
    qint64 m_selectStyle = SingleLayerSelect;
    bool m_enableEmptySelection = false;
    Completion m_completion;
};
