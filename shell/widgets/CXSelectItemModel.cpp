/*
 * Builds a tree of choices and walks it recursively, either to collect the ticked ones or to
 * untick them. Both public untick methods share disSelectItems and differ in whether it spares
 * choices that are not unique.
 */
#include "shell/widgets/CXSelectItemModel.h"

CXSelectItemModelPtr CXSelectItemModel::itemWithTitle(const QString& title, const QVariant& object, bool isUnique,
    bool isSelected, const QList<CXSelectItemModelPtr>& subSelectItems)
{
    auto item = std::make_shared<CXSelectItemModel>();
    item->title = title;
    item->object = object;
    item->isUnique = isUnique;
    item->isSelected = isSelected;
    item->subSelectItemModels = subSelectItems;
    return item;
}

QList<CXSelectItemModelPtr> CXSelectItemModel::selectedItems()
{
    QList<CXSelectItemModelPtr> selected;
    // shared_from_this needs an existing shared owner, which itemWithTitle provides through
    // make_shared.
    if (isSelected)
        selected.append(shared_from_this());
    for (const CXSelectItemModelPtr& child : subSelectItemModels)
        selected.append(child->selectedItems());
    return selected;
}

void CXSelectItemModel::disSelectAllItemsWithCurrentItem(const CXSelectItemModel& current)
{
    disSelectItems(current, false);
}

void CXSelectItemModel::disSelectUiiqueItemWithCurrentItem(const CXSelectItemModel& current)
{
    disSelectItems(current, true);
}

void CXSelectItemModel::disSelectItems(const CXSelectItemModel& current, bool uniqueOnly)
{
    for (const CXSelectItemModelPtr& child : subSelectItemModels)
        child->disSelectItems(current, uniqueOnly);
    // The match is by title, not identity: another choice with the same title as the current one
    // keeps its tick.
    if (title != current.title && (!uniqueOnly || isUnique))
        isSelected = false;
}
