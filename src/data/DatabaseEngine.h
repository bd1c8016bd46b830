#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class Connection;

// The entry object of the database layer.
class DatabaseEngine
{
public:
    // A new, unopened connection on every call.
    static std::shared_ptr<Connection> NewConnection();
    // The bytes the QR encoder is fed with for a text (UTF-8).
    static QByteArray textToBytes(const QString &text);
};
