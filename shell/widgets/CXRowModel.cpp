/*
 * Builds shared rows and sections from plain values and orders them by number. Both compare
 * methods go through one three-way helper, so texts and objects play no part in the order.
 */
#include "shell/widgets/CXRowModel.h"

namespace {

int ordering(qint64 left, qint64 right)
{
    // Compared rather than subtracted, since the difference of two qint64 values can overflow.
    return left < right ? -1 : (left > right ? 1 : 0);
}

} // namespace

std::shared_ptr<CXRowModel> CXRowModel::rowModelWithRow(
    qint64 row, const QString& text, const QString& detailText, const QVariant& object)
{
    return std::make_shared<CXRowModel>(CXRowModel {row, text, detailText, object});
}

int CXRowModel::compare(const CXRowModel& other) const
{
    return ordering(row, other.row);
}

std::shared_ptr<CXSectionModel> CXSectionModel::sectionModelWithSection(
    qint64 section, const QString& title, const QList<std::shared_ptr<CXRowModel>>& rowModels)
{
    return std::make_shared<CXSectionModel>(CXSectionModel {section, title, rowModels});
}

int CXSectionModel::compare(const CXSectionModel& other) const
{
    return ordering(section, other.section);
}
