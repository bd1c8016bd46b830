/*
 * Makes a new unopened connection on each call, and turns text into UTF-8 bytes for the QR
 * encoder.
 */
#include "data/DatabaseEngine.h"

#include "data/Connection.h"

std::shared_ptr<Connection> DatabaseEngine::NewConnection()
{
    return std::make_shared<Connection>();
}

QByteArray DatabaseEngine::textToBytes(const QString &text)
{
    return text.toUtf8();
}
