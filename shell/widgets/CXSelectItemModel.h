#pragma once

// One choice of the select window, and a tree of them: a title, an object the caller attaches, and
// the flags the window reads and changes in place. A unique choice excludes the others when ticked.
// Shared by the caller and the window; main thread.

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class CXSelectItemModel;
using CXSelectItemModelPtr = std::shared_ptr<CXSelectItemModel>;

// Made only through itemWithTitle, so that a choice can hand out shared owners of itself.
class CXSelectItemModel : public std::enable_shared_from_this<CXSelectItemModel> {
public:
    static CXSelectItemModelPtr itemWithTitle(const QString& title, const QVariant& object, bool isUnique,
        bool isSelected, const QList<CXSelectItemModelPtr>& subSelectItems = {});

    QString title;
    QVariant object;
    bool isUnique = false;
    bool isSelected = false;
    bool isExpanded = false; // opened when the window is shown
    QList<CXSelectItemModelPtr> subSelectItemModels;

    // The ticked choices of this branch, depth first: this one, then those of each child in order.
    QList<CXSelectItemModelPtr> selectedItems();
    // Unticks every choice of this branch whose title differs from the current one's, children first.
    void disSelectAllItemsWithCurrentItem(const CXSelectItemModel& current);
    // The same, for unique choices only.
    void disSelectUiiqueItemWithCurrentItem(const CXSelectItemModel& current);

private:
    void disSelectItems(const CXSelectItemModel& current, bool uniqueOnly);
};
