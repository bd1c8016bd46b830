// The reader of another program's clipboard, against another program on a real X display
// (tests/support/clipboard_owner): what it reads, and where it stops. Run on a display of its
// own by the entry tst_clipboardreader_display (tests/platform/on-display.sh).
#include "ClipboardOwner.h"
#include "TestMain.h"

#include "platform/ClipboardReader.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <future>

Q_DECLARE_METATYPE(ClipboardReader::Failure)

namespace {

using Failure = ClipboardReader::Failure;

// Bytes no two places of which are alike, so that a piece lost, doubled or out of order shows.
QByteArray counted(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = 2463534242u;
    for (char &c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x);
    }
    return bytes;
}

const QList<QByteArray> pictureTypes{"image/png", "image/jpeg", "image/gif", "image/bmp"};

} // namespace

class tst_clipboardreader : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
                 "needs an X display: runs through tests/platform/on-display.sh");
        QVERIFY(m_folder.isValid());
    }

    // What the owner offers and sends, and what the reader makes of it.
    void readsWhatTheOwnerSends_data()
    {
        QTest::addColumn<QStringList>("options"); // the owner's, before its offers
        QTest::addColumn<QStringList>("offers");  // TYPE=SIZE: that many counted bytes
        QTest::addColumn<qint64>("maxBytes");     // the reader's limit
        QTest::addColumn<Failure>("failure");     // what the reader says
        QTest::addColumn<QByteArray>("type");     // the type read
        QTest::addColumn<int>("size");            // of the counted bytes read
        const qint64 mb = 1024 * 1024;
        QTest::newRow("in pieces, every byte in its place")
            << QStringList() << QStringList{"image/png=1000003"} << 600 * mb << Failure::NoFailure
            << QByteArray("image/png") << 1000003;
        QTest::newRow("at once, the first type asked for that is offered")
            << QStringList() << QStringList{"image/bmp=5000", "image/jpeg=6000"} << 600 * mb << Failure::NoFailure
            << QByteArray("image/jpeg") << 6000;
        QTest::newRow("the limit itself, in pieces")
            << QStringList() << QStringList{"image/png=300000"} << qint64(300000) << Failure::NoFailure
            << QByteArray("image/png") << 300000;
        QTest::newRow("none of the types asked for")
            << QStringList() << QStringList{"text/plain=10"} << 600 * mb << Failure::NoFailure << QByteArray() << 0;
        QTest::newRow("announces more than the limit")
            << QStringList{"--announce", "2000000"} << QStringList{"image/png=1000"} << mb << Failure::OverCap
            << QByteArray("image/png") << 0;
        QTest::newRow("sends more than the limit in pieces, having announced less")
            << QStringList{"--announce", "1000"} << QStringList{"image/png=300001"} << qint64(300000)
            << Failure::OverCap << QByteArray("image/png") << 0;
        QTest::newRow("sends pieces without end")
            << QStringList{"--endless", "--announce", "1000"} << QStringList{"image/png=1000"} << 2 * mb
            << Failure::OverCap << QByteArray("image/png") << 0;
        QTest::newRow("sends more than the limit at once")
            << QStringList() << QStringList{"image/png=40000"} << qint64(39999) << Failure::OverCap
            << QByteArray("image/png") << 0;
        QTest::newRow("never answers") << QStringList{"--silent"} << QStringList{"image/png=1000"} << 600 * mb
                                       << Failure::NoAnswer << QByteArray("image/png") << 0;
    }

    void readsWhatTheOwnerSends()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, offers);
        QFETCH(qint64, maxBytes);
        QFETCH(Failure, failure);
        QFETCH(QByteArray, type);
        QFETCH(int, size);
        QStringList arguments = options;
        QList<QByteArray> offered{"TARGETS"};
        for (const QString &offer : offers) {
            const QString name = offer.section(QLatin1Char('='), 0, 0);
            const QString file = m_folder.filePath(QString(name).replace(QLatin1Char('/'), QLatin1Char('-')));
            QFile out(file);
            const QByteArray bytes = counted(offer.section(QLatin1Char('='), 1).toInt());
            QVERIFY(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
            arguments << name + QLatin1Char('=') + file;
            offered << name.toLatin1();
        }
        ClipboardOwner owner;
        QVERIFY(owner.start(arguments));

        const ClipboardReader::Read read = readAside({maxBytes, 300, {}});
        QCOMPARE(read.failure, failure);
        QCOMPARE(read.type, type);
        QCOMPARE(QSet<QByteArray>(read.offered.cbegin(), read.offered.cend()),
                 QSet<QByteArray>(offered.cbegin(), offered.cend()));
        if (failure == Failure::NoFailure)
            QCOMPARE(read.bytes, size > 0 ? counted(size) : QByteArray());
    }

    // No one owns the clipboard: nothing is offered, nothing fails.
    void nobodyOwnsTheClipboard()
    {
        const ClipboardReader::Read read = readAside({1024, 300, {}});
        QCOMPARE(read.failure, Failure::NoFailure);
        QVERIFY(read.offered.isEmpty());
        QVERIFY(read.type.isEmpty());
    }

    // The caller stops wanting the bytes while the owner holds them: the reader ends at once,
    // though the owner may take ten minutes.
    void endsWhenNoLongerWanted()
    {
        const QString file = m_folder.filePath(QStringLiteral("held.png"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(counted(1000)) == 1000);
        out.close();
        ClipboardOwner owner;
        QVERIFY(owner.start({QStringLiteral("--hold"), QStringLiteral("image/png=") + file}));
        std::atomic<bool> wanted = true;
        std::future<ClipboardReader::Read> reading =
            std::async(std::launch::async, [display = ClipboardReader::displayName(), &wanted] {
                return ClipboardReader::read(display, pictureTypes,
                                             {1024 * 1024, 10 * 60 * 1000, [&wanted] { return wanted.load(); }});
            });
        QVERIFY(owner.said("asked image/png"));
        wanted = false;
        QVERIFY(
            testmain::waitFor([&] { return reading.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        QCOMPARE(reading.get().failure, Failure::Dropped);
    }

private:
    // Read on another thread, as the program does, while this one keeps its events going.
    static ClipboardReader::Read readAside(const ClipboardReader::Limits &limits)
    {
        std::future<ClipboardReader::Read> reading =
            std::async(std::launch::async, [display = ClipboardReader::displayName(), limits] {
                return ClipboardReader::read(display, pictureTypes, limits);
            });
        if (!testmain::waitFor([&] { return reading.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }))
            return ClipboardReader::Read{Failure::NoAnswer, {}, {"(the reader did not end)"}, {}};
        return reading.get();
    }

    QTemporaryDir m_folder;
};

ZELVANO_TEST_MAIN(tst_clipboardreader)
#include "tst_clipboardreader.moc"
