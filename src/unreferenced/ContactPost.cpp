/*
 * Reads the service address from the settings, builds the fixed contact request URL on it and
 * posts it synchronously. post waits in a local event loop that ends when the reply finishes, with
 * a single-shot timer aborting the reply at the time-out. It then turns the reply into an Answer
 * and deletes the reply.
 */
#include "unreferenced/ContactPost.h"

#include "data/Settings.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>

namespace ContactPost {

QUrl configuredBase()
{
    const QString text = ReadSetting(settingsSection, settingsKey, "").trimmed();
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return QUrl();
    return url;
}

QUrl fullAddress(const QUrl &base)
{
    QUrl url = base;
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/restapi/index.php/kontak"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), QStringLiteral("10"));
    query.addQueryItem(QStringLiteral("nama"), QStringLiteral("Budi"));
    query.addQueryItem(QStringLiteral("nomor"), QStringLiteral("354"));
    url.setQuery(query);
    return url;
}

Answer post(const QUrl &address, int timeoutMs)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
    request.setRawHeader("User-Agent", "Firefox 3.6.4");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(timeoutMs);

    QNetworkReply *reply = manager.post(request, address.toString(QUrl::FullyEncoded).toUtf8());
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutMs); // the transfer time-out restarts on every byte; this one bounds the whole wait
    // A reply that has already finished will not emit finished again, so entering the loop then
    // could leave it waiting with nothing to quit it.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    Answer answer;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without an HTTP status (refused, aborted, network error) reached stays false; a redirect
    // comes back as its own status because redirects are not followed.
    answer.reached = status.isValid();
    answer.status = status.toInt();
    if (answer.reached)
        answer.text = QString::fromUtf8(reply->read(maxAnswerBytes));
    delete reply;
    return answer;
}

} // namespace ContactPost
