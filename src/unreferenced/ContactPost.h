#pragma once

#include <QString>
#include <QUrl>

// The contact record the test form posts, and the post itself: one request,
// waited for in a local event loop, never longer than the time-out. No windows.
namespace ContactPost {

// Where the address of the contact service is kept in setting.ini; empty or
// missing means the form sends nothing.
inline const QString settingsSection = QStringLiteral("Kontak");
inline const QString settingsKey = QStringLiteral("alamat");

constexpr int defaultTimeoutMs = 15000;
constexpr qint64 maxAnswerBytes = 64 * 1024; // longer answers are cut

// The configured base address (scheme http or https and a host), or an empty
// URL when none is configured or it is not such an address.
QUrl configuredBase();

// base + "/restapi/index.php/kontak?id=10&nama=<name>&nomor=354".
QUrl fullAddress(const QUrl &base);

struct Answer
{
    bool reached = false; // false: no answer (refused, time-out, network error)
    int status = 0;
    QString text; // the body, cut at maxAnswerBytes
};

// POST of the full address to itself as body, with the form's two headers.
Answer post(const QUrl &address, int timeoutMs = defaultTimeoutMs);

} // namespace ContactPost
