#pragma once

#include <QStringList>

class Connection;

// Columns that older database files lack are added at every start. Each statement
// that fails (the column is already there) is ignored and the next one runs.
namespace SchemaUpgrade {
QStringList tambahFieldStatements();
QStringList tambahField2Statements();
// Returns how many statements succeeded.
int TambahField(Connection &connection);
int TambahField2(Connection &connection);
} // namespace SchemaUpgrade
