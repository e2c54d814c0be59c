#pragma once

// Bare SQLite access to a bookmark database file, so that tests make old databases and look at
// rows without the store.

#include <QString>

#include <cstdint>

// Runs the statements (several, separated by ";"); false when one fails.
bool execOnFile(const QString& path, const QString& statements);
// The first column of the first row; -1 when the query fails or has no row.
std::int64_t integerOnFile(const QString& path, const QString& query);
QString textOnFile(const QString& path, const QString& query);
