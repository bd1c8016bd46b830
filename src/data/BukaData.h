#pragma once

#include <QString>

#include <functional>
#include <memory>

class Connection;

// The one shared connection of the program. Every window and report takes it
// afresh for each statement: OpenDatabaseFile may replace it at any time, and a
// recordset already read stays valid when it does.
namespace BukaData {

// program folder + "database/base.db"; set by OpenDatabaseFile.
QString dbPath();

// The shared connection; never null (an unopened connection before the first
// OpenDatabaseFile and after a failed one, so every statement simply fails).
std::shared_ptr<Connection> dbConnection();
Connection &db();

// Makes a new connection, puts it in place of the shared one and opens the
// database file on it. A failure is passed to the failure handler (the program
// installs one that shows it in a message box) and returned; it is never thrown.
// A 0-byte file gets the program's tables from the shipped schema, and the
// notice handler is told so (emptyFileMessage).
bool OpenDatabaseFile(QString *error = nullptr);

// Called with the error text when OpenDatabaseFile fails.
void setOpenFailureHandler(std::function<void(const QString &error)> handler);
// Called with a text the user must read when OpenDatabaseFile succeeded but found
// something to report (a 0-byte file that was made a new, empty database).
void setOpenNoticeHandler(std::function<void(const QString &notice)> handler);

// What the user is told about a 0-byte database file at `path`: what was done
// with it, or, with a `failure`, why nothing could be done.
QString emptyFileMessage(const QString &path, const QString &failure);

// Drops the shared connection (the main window does this when it closes).
void closeDatabase();

} // namespace BukaData
