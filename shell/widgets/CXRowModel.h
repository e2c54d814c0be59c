#pragma once

// The rows and sections of a sectioned table: plain values, ordered by their numbers. A section's
// copy is a new section with its own list holding the same rows.

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

struct CXRowModel {
    qint64 row = 0;
    QString text;
    QString detailText;
    QVariant object;

    static std::shared_ptr<CXRowModel> rowModelWithRow(
        qint64 row, const QString& text, const QString& detailText, const QVariant& object);
    // -1, 0 or 1 by row.
    int compare(const CXRowModel& other) const;
};

struct CXSectionModel {
    qint64 section = 0;
    QString title;
    QList<std::shared_ptr<CXRowModel>> rowModels;

    static std::shared_ptr<CXSectionModel> sectionModelWithSection(
        qint64 section, const QString& title, const QList<std::shared_ptr<CXRowModel>>& rowModels);
    // -1, 0 or 1 by section.
    int compare(const CXSectionModel& other) const;
};
