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

// The schema script the program was built with (assets/schema.sql).
QString shippedSchema();
// Brings an older file up to `schema`: every table it lacks is created with the
// schema's rows, every column it lacks is appended with its declared type and
// default (in a one-row table, with the value of the schema's row). Nothing else
// is removed or changed. Each addition that fails is skipped.
// Returns how many tables and columns were added, or -1 when the schema itself
// could not be read.
int addMissingFromSchema(Connection &connection, const QString &schema = shippedSchema());
} // namespace SchemaUpgrade
