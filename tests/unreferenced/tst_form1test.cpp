/*
 * Tests Form1Test, whose Command1 button posts a record to the contact service address kept under
 * the Kontak/alamat setting and reports the answer in message boxes. FakeService listens on
 * loopback and gathers each request until its header and Content-Length body are in. It records
 * the request together with the watched widget's cursor at that moment, then replies with its
 * scripted status and body after answerAfterMs, or never. Form1Fixture gives each test a
 * TestFolder and recording dialogs; on destruction it uninstalls the dialogs and sets the form's
 * class-wide time-out back to 0. The checks run straight after click, so each click finishes its
 * exchange before returning.
 */
#include "TestFolder.h"
#include "TestMain.h"

#include "data/Settings.h"
#include "platform/ScriptedDialogs.h"
#include "unreferenced/ContactPost.h"
#include "unreferenced/Form1Test.h"

#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

namespace {
// A loopback stand-in for the contact service: records each request and answers
// with the scripted status and body (or not at all, for the time-out).
class FakeService : public QObject
{
public:
    int status = 200;
    QByteArray body;
    bool answer = true;
    int answerAfterMs = 0; // with `answer`: the answer comes this much later
    QList<QByteArray> requests;
    QList<Qt::CursorShape> cursorsSeen;
    // When set, each complete request records this widget's cursor shape, which shows what the
    // form displays while it waits.
    QWidget *watched = nullptr;
    // listen binds it to LocalHost on any free port, and base builds the http address from that
    // port.
    QTcpServer server;

    bool listen() { return server.listen(QHostAddress::LocalHost); }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }

    FakeService()
    {
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = server.nextPendingConnection()) {
                // A heap buffer per connection collects its bytes across readyRead calls and is
                // freed, together with the socket, on disconnect.
                auto *buffer = new QByteArray;
                connect(s, &QTcpSocket::disconnected, s, [s, buffer] {
                    delete buffer;
                    s->deleteLater();
                });
                connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] { onData(s, buffer); });
            }
        });
    }

private:
    void onData(QTcpSocket *s, QByteArray *buffer)
    {
        buffer->append(s->readAll());
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        // The header is not complete yet, so this waits for more data.
        if (end < 0)
            return;
        const QByteArray head = buffer->left(end).toLower();
        const qsizetype at = head.indexOf("content-length:");
        // Reads the number after "content-length:" (15 characters) up to the end of its line;
        // without that header the body counts as empty. With "content-length: 12", the request is
        // complete once 12 bytes follow the blank line.
        const int length = at < 0 ? 0 : head.mid(at + 15, head.indexOf("\r\n", at) - at - 15).trimmed().toInt();
        if (buffer->size() < end + 4 + length)
            return;
        // The whole request, header and body, is stored, and then the buffer is emptied for any
        // further request on the same connection.
        requests.append(*buffer);
        buffer->clear();
        if (watched)
            cursorsSeen.append(watched->cursor().shape());
        // For the time-out case no reply is ever written and the connection stays open.
        if (!answer)
            return;
        // Only the status number and the body matter to the form, and the reply closes the
        // connection after one answer.
        const QByteArray reply = "HTTP/1.1 " + QByteArray::number(status) +
                                 " X\r\nContent-Length: " + QByteArray::number(body.size()) +
                                 "\r\nConnection: close\r\n\r\n" + body;
        // The timer is bound to the socket, so a delayed reply is dropped if the socket is gone by
        // then.
        QTimer::singleShot(answerAfterMs, s, [s, reply] {
            s->write(reply);
            s->flush();
            s->disconnectFromHost();
        });
    }
};

struct Form1Fixture
{
    TestFolder folder;
    // The dialogs are installed as the fixture is built, before any form exists, so every box the
    // form shows is recorded.
    ScriptedDialogs *dialogs = &ScriptedDialogs::install();
    ~Form1Fixture()
    {
        Dialogs::install(nullptr);
        Form1Test::setTimeoutMs(0);
    }
};

void click(Form1Test &form)
{
    form.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
}

QString header(const QByteArray &request, const QByteArray &name)
{
    for (const QByteArray &line : request.left(request.indexOf("\r\n\r\n")).split('\n'))
        if (line.toLower().startsWith(name.toLower() + ':'))
            return QString::fromLatin1(line.mid(name.size() + 1).trimmed());
    return QStringLiteral("<none>");
}
} // namespace

class tst_form1test : public QObject
{
    Q_OBJECT
private slots:
    void postsTheRecord()
    {
        Form1Fixture fx;
        FakeService service;
        QVERIFY(service.listen());
        QVERIFY(WriteSetting(QStringLiteral("Kontak"), QStringLiteral("alamat"), service.base()));
        Form1Test form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Form1"));
        service.body = "ok";
        service.watched = &form;
        click(form);
        click(form); // two clicks, two independent requests
        QCOMPARE(service.requests.size(), 2);
        QCOMPARE(service.requests[0], service.requests[1]);
        const QByteArray req = service.requests[0];
        const QString path = QStringLiteral("/restapi/index.php/kontak?id=10&nama=Budi&nomor=354");
        // The record goes in the query string of a POST, and the full URL, service address
        // included, is repeated as the request body.
        QCOMPARE(QString::fromLatin1(req.left(req.indexOf("\r\n"))), QStringLiteral("POST %1 HTTP/1.1").arg(path));
        QCOMPARE(header(req, "Content-Type"), QStringLiteral("application/x-www-form-urlencoded"));
        QCOMPARE(header(req, "User-Agent"), QStringLiteral("Firefox 3.6.4"));
        QCOMPARE(QString::fromLatin1(req.mid(req.indexOf("\r\n\r\n") + 4)), service.base() + path);
        // Each answered click shows two boxes: the body first, then the status.
        QCOMPARE(fx.dialogs->messageTexts(), (QStringList{"ok", "200", "ok", "200"}));
        QCOMPARE(fx.dialogs->messages().first().title, QString()); // the program's title
        // The form showed a wait cursor while each request was in flight, and it is back to the
        // arrow once done.
        QCOMPARE(service.cursorsSeen, (QList<Qt::CursorShape>{Qt::WaitCursor, Qt::WaitCursor}));
        QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
    }

    void answers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("200 empty") << 200 << QByteArray() << QStringList{"", "200"};
        QTest::newRow("200 markup stays text") << 200 << QByteArray("<b>x</b>") << QStringList{"<b>x</b>", "200"};
        // A 70000-byte body is shown cut to its first 65536 characters.
        QTest::newRow("long answer cut") << 200 << QByteArray(70000, 'a')
                                         << QStringList{QString(64 * 1024, QLatin1Char('a')), "200"};
        // Any status but 200, even another success code or a redirect, gives one failure box and
        // no body.
        QTest::newRow("201") << 201 << QByteArray("made") << QStringList{"gagal input"};
        QTest::newRow("204") << 204 << QByteArray() << QStringList{"gagal input"};
        QTest::newRow("404") << 404 << QByteArray("nope") << QStringList{"gagal input"};
        QTest::newRow("302 not followed") << 302 << QByteArray() << QStringList{"gagal input"};
    }
    void answers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, boxes);
        Form1Fixture fx;
        FakeService service;
        QVERIFY(service.listen());
        // An address ending in a slash is accepted and still sends exactly one request.
        QVERIFY(WriteSetting(QStringLiteral("Kontak"), QStringLiteral("alamat"), service.base() + QLatin1Char('/')));
        service.status = status;
        service.body = body;
        Form1Test form;
        click(form);
        QCOMPARE(service.requests.size(), 1);
        QCOMPARE(fx.dialogs->messageTexts(), boxes);
        QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
    }

    void noAnswer_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("refused") << true;
        QTest::newRow("time-out") << false;
    }
    void noAnswer()
    {
        QFETCH(bool, refused);
        Form1Fixture fx;
        FakeService service;
        QVERIFY(service.listen());
        QVERIFY(WriteSetting(QStringLiteral("Kontak"), QStringLiteral("alamat"), service.base()));
        // Closing the server before the click makes the connection refused.
        if (refused)
            service.server.close();
        // The service answers, but only well after the form's time-out and before the
        // default one. The form's wait and the answer's delay run on timers of this one
        // thread, which fire in the order they are due however busy the machine is: a
        // form that waited longer than its time-out would show this answer.
        const int timeoutMs = 50;
        service.body = "late";
        // 20 × 50 gives 1000 ms, far past the form's 50 ms wait.
        service.answerAfterMs = 20 * timeoutMs;
        QVERIFY(service.answerAfterMs < ContactPost::defaultTimeoutMs);
        // The time-out is set on the class before the form is built, and the fixture sets it back
        // afterwards.
        Form1Test::setTimeoutMs(timeoutMs);
        Form1Test form;
        click(form);
        QCOMPARE(fx.dialogs->messageTexts(), QStringList{"gagal input"});
        QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
    }

    void noAddressSendsNothing_data()
    {
        QTest::addColumn<QString>("setting"); // null: no key at all
        QTest::newRow("missing") << QString();
        QTest::newRow("empty") << "";
        // An address without a scheme counts as no address.
        QTest::newRow("not an address") << "127.0.0.1";
    }
    void noAddressSendsNothing()
    {
        QFETCH(QString, setting);
        Form1Fixture fx;
        // The null row writes nothing, so the key is absent rather than empty.
        if (!setting.isNull())
            QVERIFY(WriteSetting(QStringLiteral("Kontak"), QStringLiteral("alamat"), setting));
        Form1Test form;
        click(form);
        // No service runs here; the only outcome is one box about the unset address, with the
        // cursor restored.
        QCOMPARE(fx.dialogs->messages().size(), 1);
        QVERIFY(fx.dialogs->messageTexts().first().startsWith(QLatin1String("Alamat layanan kontak belum diatur")));
        QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
    }
};

ZELVANO_TEST_MAIN(tst_form1test)
#include "tst_form1test.moc"
