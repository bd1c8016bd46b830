#include "CardFixtures.h"
#include "Fixtures.h"
#include "ForkedCost.h"
#include "InstanceFields.h"
#include "JpegRows.h"
#include "PdfReason.h"
#include "ReportFixtures.h"
#include "TestFiles.h"
#include "TestMain.h"

#include "reports/CardPhotos.h"
#include "reports/aclapTemp.h"
#include "reports/engine/Document.h"
#include "reports/engine/Image.h"
#include "students/DaftarMhs.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QScopeGuard>
#include <QTest>
#include <QThreadPool>

#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

using namespace reports;

namespace {

using cardfixtures::photoLike;

QByteArray jpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// Largest and mean difference of the channels of two pictures of one size.
std::pair<int, double> channelDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    int largest = 0;
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            for (int d :
                 {qRed(p[col]) - qRed(q[col]), qGreen(p[col]) - qGreen(q[col]), qBlue(p[col]) - qBlue(q[col])}) {
                largest = std::max(largest, std::abs(d));
                sum += std::abs(d);
            }
        }
    }
    return {largest, sum / (3.0 * x.width() * x.height())};
}

// A photo-like picture's JPEG, and the whole picture decoded from it (the plain way), made
// once for the whole run: rows and files of one size and seed share them. The decode goes
// into the drawn picture's own buffer: a phone photo's 48 MB are not asked of the system twice.
struct PhotoFile
{
    QByteArray bytes;
    QImage whole;
};
QHash<std::pair<int, int>, QHash<int, QByteArray>> madeJpegs;
QHash<std::pair<int, int>, QHash<int, PhotoFile>> madeFiles;

const QByteArray &photoJpeg(QSize size, int seed)
{
    QByteArray &bytes = madeJpegs[{size.width(), size.height()}][seed];
    if (bytes.isEmpty())
        bytes = jpeg(photoLike(size, seed));
    return bytes;
}

const PhotoFile &photoFile(QSize size, int seed)
{
    PhotoFile &file = madeFiles[{size.width(), size.height()}][seed];
    if (file.bytes.isEmpty()) {
        file.whole = photoLike(size, seed);
        file.bytes = jpeg(file.whole);
        QBuffer buffer(&file.bytes);
        buffer.open(QIODevice::ReadOnly);
        if (!QImageReader(&buffer).read(&file.whole))
            file.whole = QImage();
    }
    return file;
}

// A process's own figures, from /proc/self/status, in bytes; -1 when not there.
qint64 statusBytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// The same JPEG, its bytes made distinct by a comment after the start marker.
QByteArray withComment(const QByteArray &jpeg, const QByteArray &comment)
{
    QByteArray segment("\xFF\xFE", 2);
    segment += char(0);
    segment += char(comment.size() + 2);
    return jpeg.left(2) + segment + comment + jpeg.mid(2);
}

// The JPEG with its frame declaring `size`: decodable as long as every component keeps its
// count of blocks a row and a column (a size within the last block of the written one).
QByteArray withFrameSize(QByteArray jpeg, QSize size)
{
    for (qsizetype at = 2; at + 9 < jpeg.size();) {
        if (quint8(jpeg[at]) != 0xFF)
            return {};
        const quint8 marker = quint8(jpeg[at + 1]);
        if (marker >= 0xC0 && marker <= 0xC2) {
            jpeg[at + 5] = char(size.height() >> 8);
            jpeg[at + 6] = char(size.height() & 0xFF);
            jpeg[at + 7] = char(size.width() >> 8);
            jpeg[at + 8] = char(size.width() & 0xFF);
            return jpeg;
        }
        at += 2 + (quint8(jpeg[at + 2]) << 8 | quint8(jpeg[at + 3]));
    }
    return {};
}

// Every JPEG decode of the process goes through libjpeg's start of decompression and header
// read: while a test listens, the sizes of the frames whose decodes begin are noted in order,
// and the first header read of the frames named in `slowHeaders` is held up a little, as a
// slow disk or a busy processor would hold up an earlier card's worker.
namespace jpeghook {
std::atomic<bool> listening{false};
std::mutex mutex;
std::vector<QSize> begun;
std::set<std::pair<int, int>> slowHeaders;
std::set<std::pair<int, int>> headersRead;
} // namespace jpeghook

// A file another program is still writing: once the first bytes of the file with inode `watched`
// have been read (through pread, as the picture door reads), `tail` is written on at its end.
namespace growhook {
std::atomic<ino_t> watched{0};
QByteArray path;
QByteArray tail;

void grownAfterRead(int fd)
{
    struct stat info;
    ino_t file = watched.load();
    if (file == 0 || ::fstat(fd, &info) != 0 || info.st_ino != file || !watched.compare_exchange_strong(file, 0))
        return;
    const int out = ::open(path.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (out >= 0) {
        if (::write(out, tail.constData(), size_t(tail.size())) != tail.size())
            std::fprintf(stderr, "growhook: the file did not grow\n");
        ::close(out);
    }
}
} // namespace growhook

} // namespace

extern "C" {
boolean jpeg_start_decompress(j_decompress_ptr cinfo)
{
    using Real = boolean (*)(j_decompress_ptr);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "jpeg_start_decompress"));
    if (jpeghook::listening) {
        std::lock_guard lock(jpeghook::mutex);
        jpeghook::begun.emplace_back(int(cinfo->image_width), int(cinfo->image_height));
    }
    return real(cinfo);
}

ssize_t pread(int fd, void *buffer, size_t count, off_t at)
{
    using Real = ssize_t (*)(int, void *, size_t, off_t);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "pread"));
    const ssize_t read = real(fd, buffer, count, at);
    growhook::grownAfterRead(fd);
    return read;
}

int jpeg_read_header(j_decompress_ptr cinfo, boolean requireImage)
{
    using Real = int (*)(j_decompress_ptr, boolean);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "jpeg_read_header"));
    const int read = real(cinfo, requireImage);
    if (jpeghook::listening) {
        const std::pair<int, int> frame(int(cinfo->image_width), int(cinfo->image_height));
        bool slow = false;
        {
            std::lock_guard lock(jpeghook::mutex);
            slow = jpeghook::slowHeaders.count(frame) != 0 && jpeghook::headersRead.insert(frame).second;
        }
        if (slow)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return read;
}
}

namespace {

// Limits this process's address space, as `ulimit -v` would, to what it has now and `room` more.
bool limitAddressSpace(qint64 room)
{
    const qint64 size = statusBytes("VmSize:");
    const rlimit limit{rlim_t(size + room), rlim_t(size + room)};
    return size > 0 && setrlimit(RLIMIT_AS, &limit) == 0;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

std::shared_ptr<DaftarMhs> students(int count)
{
    auto list = std::make_shared<DaftarMhs>();
    for (int k = 1; k <= count; ++k) {
        auto s = std::make_shared<mahasiswa>();
        s->setNis(QStringLiteral("2024/%1").arg(k));
        s->setNama(QStringLiteral("Siswa %1").arg(k));
        list->Add(QString::number(k), s);
    }
    return list;
}

// A run of `cards` cards through the front report, its document written as a PDF to `pdf`.
struct CardRun
{
    std::unique_ptr<aclapTemp> report = std::make_unique<aclapTemp>();
    const Document *doc = nullptr;
    bool written = false;
    QString error;
};

CardRun runCards(int cards, const QString &pdf)
{
    CardRun run;
    run.report->setDaftarMhs(students(cards));
    run.doc = &run.report->run();
    run.written = writePdf(*run.doc, pdf, &run.error);
    return run;
}

// An upright 600 x 800 photo: red upper half, blue lower half, and a green block in the red
// half's left corner, so that a turn, a flip and a mirror each show.
QImage uprightPhoto()
{
    QImage image(600, 800, QImage::Format_RGB32);
    image.fill(QColor(220, 20, 20));
    QPainter p(&image);
    p.fillRect(0, 400, 600, 400, QColor(20, 20, 220));
    p.fillRect(0, 0, 150, 200, QColor(20, 200, 20));
    return image;
}

// The upright photo as a camera stores it under orientation tag `tag` (0: untagged): the pixels
// turned and flipped the other way from what the tag asks of a viewer, with the tag in an
// APP1 Exif segment. Made once per run.
const QByteArray &storedUnderTag(int tag)
{
    static QHash<int, QByteArray> made;
    QByteArray &bytes = made[tag];
    if (!bytes.isEmpty())
        return bytes;
    const QImage upright = uprightPhoto();
    const int w = upright.width(), h = upright.height();
    QImage stored(tag >= 5 ? QSize(h, w) : QSize(w, h), QImage::Format_RGB32);
    for (int y = 0; y < stored.height(); ++y) {
        for (int x = 0; x < stored.width(); ++x) {
            // The upright pixel shown where stored pixel (x, y) is: the tag's row 0 and column 0.
            QPoint from(x, y);
            switch (tag) {
            case 2: from = {w - 1 - x, y}; break;         // row 0 at the top, column 0 at the right
            case 3: from = {w - 1 - x, h - 1 - y}; break; // at the bottom, at the right
            case 4: from = {x, h - 1 - y}; break;         // at the bottom, at the left
            case 5: from = {y, x}; break;                 // at the left, column 0 at the top
            case 6: from = {w - 1 - y, x}; break;         // at the right, at the top
            case 7: from = {w - 1 - y, h - 1 - x}; break; // at the right, at the bottom
            case 8: from = {y, h - 1 - x}; break;         // at the left, at the bottom
            default: break;
            }
            stored.setPixel(x, y, upright.pixel(from));
        }
    }
    bytes = fixtures::jpegWithOrientation(stored, tag);
    return bytes;
}

// Where each colour of the orientation photo lies in a picture: the bounding boxes of its red,
// blue and green pixels.
struct ColourBoxes
{
    QRect red, blue, green;
};

ColourBoxes colourBoxes(const QImage &picture)
{
    ColourBoxes boxes;
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            QRect *box = r > 150 && g < 90 && b < 90   ? &boxes.red
                         : b > 150 && r < 90 && g < 90 ? &boxes.blue
                         : g > 140 && r < 90 && b < 90 ? &boxes.green
                                                       : nullptr;
            if (box)
                *box |= QRect(x, y, 1, 1);
        }
    }
    return boxes;
}

QString boxText(const QRect &box)
{
    return QStringLiteral("%1x%2 at %3,%4").arg(box.width()).arg(box.height()).arg(box.x()).arg(box.y());
}

// Boxes alike within a pixel on each edge (the two cards lie at other fractions of a pixel).
bool nearBox(const QRect &a, const QRect &b)
{
    return std::abs(a.left() - b.left()) <= 1 && std::abs(a.right() - b.right()) <= 1 &&
           std::abs(a.top() - b.top()) <= 1 && std::abs(a.bottom() - b.bottom()) <= 1;
}

// The photo frame of card `index` as printed at `dpi`, with a few pixels around it.
QImage printedPhoto(const Document &doc, int index, double dpi)
{
    const Instance card = doc.instance(index);
    const QRectF frame = fixtures::rect(card, QStringLiteral("photo")).translated(card.origin);
    const double px = dpi / 1440.0;
    const QRect pixels = QRectF(frame.topLeft() * px, frame.size() * px).toAlignedRect().adjusted(-4, -4, 4, 4);
    return fixtures::renderArea(doc, card.page, dpi, pixels);
}

// A phone's photo file, large as the files phones write are (25 to 31 MB for 48 MP): `jpeg`
// after a comment naming `card`, then comment segments up to `bytes` in all, as a camera's
// maker notes and preview pictures fill its file before the picture. Their bytes are zeros left
// unwritten, so that the file takes little room on the disk; it reads as any other.
bool writeLargePhoto(const QString &path, const QByteArray &jpeg, int card, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray named = withComment(jpeg.left(2), QByteArray("card ") + QByteArray::number(card));
    if (file.write(named) != named.size())
        return false;
    constexpr qint64 segment = 0xFFFF + 2;
    while (file.pos() + segment + jpeg.size() - 2 <= bytes) {
        if (file.write(QByteArray("\xFF\xFE\xFF\xFF", 4)) != 4 || !file.seek(file.pos() + segment - 4))
            return false;
    }
    return file.write(jpeg.mid(2)) == jpeg.size() - 2;
}

} // namespace

class tst_card_photos : public cardfixtures::CardReportTest
{
    Q_OBJECT
private slots:
    void decodedAtPrintSize_data();
    void decodedAtPrintSize();
    void decodedOncePerContent_data();
    void decodedOncePerContent();
    void photoOverTheCapsIsNoPicture();
    void readByItsOwnSize_data();
    void readByItsOwnSize();
    void cardThatCannotBeMadeIsNamed();
    void addressSpaceLimit();
    void runHoldsWhatItDraws();
    void decodesBeginInCardOrder();
    void photoUprightOnTheCard_data();
    void photoUprightOnTheCard();
    void largeFilesReadWithinTheBudget();
    void fileChangingWhileReadIsNamed();
};

// Against the plain way: the whole picture decoded, then shrunk smoothly to the same size.
void tst_card_photos::decodedAtPrintSize_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<int>("fit");
    QTest::addColumn<QSize>("expected");

    // The shipped photo frame, 1050 x 1400 twips: 219 x 292 pixels at 300 dpi.
    QTest::newRow("phone photo, zoom") << QSize(3000, 4000) << int(Image::Zoom) << QSize(219, 292);
    QTest::newRow("phone photo sideways, zoom") << QSize(4000, 3000) << int(Image::Zoom) << QSize(219, 164);
    QTest::newRow("phone photo sideways, stretch") << QSize(4000, 3000) << int(Image::Stretch) << QSize(219, 292);
    QTest::newRow("600x800, zoom") << QSize(600, 800) << int(Image::Zoom) << QSize(219, 292);
    QTest::newRow("just above the frame") << QSize(230, 300) << int(Image::Zoom) << QSize(219, 286);
    QTest::newRow("smaller than the frame stays") << QSize(150, 200) << int(Image::Zoom) << QSize(150, 200);
}

void tst_card_photos::decodedAtPrintSize()
{
    QFETCH(QSize, source);
    QFETCH(int, fit);
    QFETCH(QSize, expected);
    const PhotoFile &photo = photoFile(source, 3);
    const QByteArray &bytes = photo.bytes;
    const QImage picture = cardfixtures::printedPhoto(bytes, QSizeF(1050, 1400), fit);
    QCOMPARE(picture.size(), expected);

    // The whole picture decoded, kept for the next row of the same photo.
    QVERIFY(!photo.whole.isNull());
    QImage plain = photo.whole;
    if (plain.size() != expected)
        plain = plain.scaled(expected, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const auto [largest, mean] = channelDifference(picture, plain);
    QVERIFY2(mean < 1.5 && largest < 64, qPrintable(QString("mean %1, largest %2").arg(mean).arg(largest)));

    QVERIFY(cardfixtures::printedPhoto(QByteArray("not a picture"), QSizeF(1050, 1400), fit).isNull());
}

// A photo file whose header asks for more than the caps gives no picture (the card shows the
// placeholder) before anything is decoded, whatever Qt's process-wide reader limit (raised
// here as the picture loader once raised it).
void tst_card_photos::photoOverTheCapsIsNoPicture()
{
    const int limit = QImageReader::allocationLimit();
    const auto restore = qScopeGuard([limit] { QImageReader::setAllocationLimit(limit); });
    QImageReader::setAllocationLimit(512);
    for (const QSize &screen : {QSize(4096, 4096), QSize(8190, 8190)}) {
        const QByteArray gif = TestFiles::gifWithScreen(screen.width(), screen.height());
        QVERIFY(cardfixtures::printedPhoto(gif, QSizeF(1050, 1400), int(Image::Zoom)).isNull());
    }
}

// Each student's photo file by letter: files of one letter hold the same bytes; "-" no
// file, "?" a file that is no picture (both show the placeholder).
void tst_card_photos::decodedOncePerContent_data()
{
    QTest::addColumn<QString>("files");
    QTest::addColumn<int>("decodes");  // of the photos' and the placeholder's JPEGs
    QTest::addColumn<int>("pictures"); // distinct pictures on the cards

    QTest::newRow("one photo under four NIS") << "AAAA" << 1 << 1;
    QTest::newRow("two photos, alternating") << "ABAB" << 2 << 2;
    QTest::newRow("each its own") << "ABC" << 3 << 3;
    QTest::newRow("no files: the placeholder once") << "--" << 1 << 1;
    QTest::newRow("unreadable, then the placeholder") << "?-A?" << 2 << 2;
}

void tst_card_photos::decodedOncePerContent()
{
    QFETCH(QString, files);
    QFETCH(int, decodes);
    QFETCH(int, pictures);

    QVERIFY(QDir(m_folder->path()).mkpath("images") && QDir(m_folder->path()).mkpath("photos"));
    QVERIFY(writeFile(m_folder->file("images/temp.jpg"), photoJpeg(QSize(300, 400), 9)));
    for (int k = 1; k <= files.size(); ++k) {
        const QChar letter = files[k - 1];
        const QString path = m_folder->file(QStringLiteral("photos/2024-%1.jpg").arg(k));
        if (letter == '?')
            QVERIFY(writeFile(path, "GIF89a but not really"));
        else if (letter != '-')
            QVERIFY(writeFile(path, photoJpeg(QSize(1200, 1600), letter.unicode())));
    }

    // The decodes of the photos' sizes (the placeholder's and the students'), as libjpeg begins them.
    {
        std::lock_guard lock(jpeghook::mutex);
        jpeghook::begun.clear();
        jpeghook::slowHeaders.clear();
    }
    jpeghook::listening = true;
    auto stopListening = qScopeGuard([] { jpeghook::listening = false; });
    auto report = std::make_unique<aclapTemp>();
    report->setDaftarMhs(students(int(files.size())));
    const Document &doc = report->run();
    jpeghook::listening = false;
    QVERIFY2(doc.whole(), qPrintable(doc.failuresText()));
    QCOMPARE(doc.instanceCount(), files.size());
    {
        std::lock_guard lock(jpeghook::mutex);
        QCOMPARE(int(std::count_if(jpeghook::begun.begin(), jpeghook::begun.end(),
                                   [](QSize frame) { return frame == QSize(1200, 1600) || frame == QSize(300, 400); })),
                 decodes);
    }

    // Cards of one content show the very same picture, at its print size (the shipped
    // photo frame, 900 x 1200 twips: 188 x 250 pixels at 300 dpi).
    auto shown = [](QChar c) { return c == '?' || c == '-' ? QChar('P') : c; };
    for (int i = 0; i < files.size(); ++i) {
        const QImage a = fixtures::picture(doc.instance(i), "photo");
        QCOMPARE(a.size(), QSize(188, 250));
        for (int j = i + 1; j < files.size(); ++j)
            QCOMPARE(a.cacheKey() == fixtures::picture(doc.instance(j), "photo").cacheKey(),
                     shown(files[i]) == shown(files[j]));
    }

    // ... which a PDF embeds once: as many pictures as a one-card run, plus one per further photo.
    const QString pdf = m_folder->file("cards.pdf");
    QVERIFY(doc.writePdf(pdf));
    auto single = std::make_unique<aclapTemp>();
    single->setDaftarMhs(students(1));
    const QString onePdf = m_folder->file("one.pdf");
    QVERIFY(single->run().writePdf(onePdf));
    QCOMPARE(fixtures::countInFile(pdf, "/Subtype /Image"),
             fixtures::countInFile(onePdf, "/Subtype /Image") + pictures - 1);
}

// A photo file is read into a buffer of its own size, never one of the door's whole cap, and
// only from a regular file: a pipe or a folder under a photo's name shows the placeholder
// and does not hold the run up. What each card read, in bytes, is the size of the files it
// read (the placeholder's too, when it showed it).
void tst_card_photos::readByItsOwnSize_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("source");
    QTest::addColumn<bool>("ownRead");
    QTest::addColumn<bool>("placeholderRead");

    QTest::newRow("a photo") << "photo" << int(CardPhotos::Photo::Own) << true << false;
    QTest::newRow("a pipe under its name") << "pipe" << int(CardPhotos::Photo::Missing) << false << true;
    QTest::newRow("a folder under its name") << "folder" << int(CardPhotos::Photo::Missing) << false << true;
    QTest::newRow("no file") << "none" << int(CardPhotos::Photo::Missing) << false << true;
}

void tst_card_photos::readByItsOwnSize()
{
    QFETCH(QString, kind);
    QFETCH(int, source);
    QFETCH(bool, ownRead);
    QFETCH(bool, placeholderRead);

    QVERIFY(QDir(m_folder->path()).mkpath("images") && QDir(m_folder->path()).mkpath("photos"));
    const QByteArray placeholder = photoJpeg(QSize(300, 400), 9);
    QVERIFY(writeFile(m_folder->file("images/temp.jpg"), placeholder));
    const QByteArray own = photoJpeg(QSize(1200, 1600), 5);
    const QString path = m_folder->file("photos/2024-1.jpg");
    if (kind == "photo")
        QVERIFY(writeFile(path, own));
    else if (kind == "pipe")
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == "folder")
        QVERIFY(QDir().mkpath(path));

    // In a forked child, with less room for its address space to grow than the door's 64 MB
    // cap (a buffer of that size, even left untouched, would fail the card): what it read
    // through read(2).
    const QString placeholderPath = m_folder->file("images/temp.jpg");
    const QByteArray said = ForkedCost::runSaying([&]() -> QByteArray {
                                if (!limitAddressSpace(40 * 1024 * 1024))
                                    return "no limit";
                                const qint64 before = ForkedCost::bytesReadSoFar();
                                CardPhotos photos(QSizeF(1050, 1400), int(Image::Zoom), placeholderPath);
                                const CardPhotos::Photo photo = photos.take(1, QStringLiteral("2024/1"));
                                return QByteArray::number(int(photo.source)) + ' ' +
                                       QByteArray::number(int(!photo.picture.isNull())) + ' ' +
                                       QByteArray::number(ForkedCost::bytesReadSoFar() - before);
                            }).said;
    const QList<QByteArray> words = said.split(' ');
    QVERIFY2(words.size() == 3, said.constData());
    QCOMPARE(words[0].toInt(), source);
    QCOMPARE(words[1].toInt(), 1);
    // The files' bytes, and the few of /proc/self/io read at the start.
    const qint64 expected = (ownRead ? own.size() : 0) + (placeholderRead ? placeholder.size() : 0);
    QVERIFY2(words[2].toLongLong() >= expected && words[2].toLongLong() < expected + 4096, said.constData());
}

// A photo that cannot be made for want of memory is not a file without a picture: the card is
// named as not made, and neither a PDF nor a printer gets the document. In a forked child,
// under an address-space limit with room for a run of cards (one run made before it), one
// card's photo is a grey progressive 5600 x 5600 whose decode alone holds 60 MB of coefficients;
// the other cards show the placeholder.
void tst_card_photos::cardThatCannotBeMadeIsNamed()
{
    QVERIFY(QDir(m_folder->path()).mkpath("images") && QDir(m_folder->path()).mkpath("photos"));
    QVERIFY(writeFile(m_folder->file("images/temp.jpg"), photoJpeg(QSize(300, 400), 9)));
    constexpr int cards = 4, dear = 3;
    // fixtures::fewScanProgressiveJpeg(QSize(5600, 5600), 1), made when the tests were built.
    const QByteArray large = fixtures::madeAtBuild("few-scans-5600x5600-grey.jpg");
    QVERIFY(!large.isEmpty());
    QVERIFY(writeFile(m_folder->file(QStringLiteral("photos/2024-%1.jpg").arg(dear)), large));
    const QString pdf = m_folder->file("cards.pdf");
    const QByteArray said =
        ForkedCost::runSaying([&]() -> QByteArray {
            {
                // What a run loads once (fonts, the placeholder's reading) is loaded before the limit.
                auto warm = std::make_unique<aclapTemp>();
                warm->setDaftarMhs(students(1));
                if (!warm->run().whole())
                    return "no run";
            }
            if (!limitAddressSpace(24 * 1024 * 1024))
                return "no limit";
            const CardRun run = runCards(cards, pdf);
            const Document &doc = *run.doc;
            const QString &error = run.error;
            const bool written = run.written;
            const QByteArray words =
                QByteArray::number(doc.instanceCount()) + '\n' + QByteArray::number(qint64(doc.failures().size())) +
                '\n' + (doc.failures().empty() ? QByteArray() : doc.failures()[0].subject.toUtf8()) + '\n' +
                (written ? "written" : "refused") + '\n' + QByteArray::number(error == doc.failuresText());
            return words + '\n' + doc.failuresText().toUtf8();
        }).said;
    const QList<QByteArray> words = said.split('\n');
    QVERIFY2(words.size() >= 6, said.constData());
    QCOMPARE(words[0].toInt(), cards); // the other cards are all there
    QCOMPARE(words[1].toInt(), 1);
    QCOMPARE(words[2], QByteArray("2024/3 Siswa 3")); // the card named by its student
    const QString failures = QString::fromUtf8(said.mid(said.indexOf(words[5])));
    QVERIFY2(failures.contains(QStringLiteral("Kartu berikut tidak dapat dibuat")) &&
                 failures.contains(QStringLiteral("memori tidak cukup")),
             said.constData());
    QCOMPARE(words[3], QByteArray("refused"));
    QCOMPARE(words[4], QByteArray("1")); // the refusal is the failures' text
    QVERIFY(!QFile::exists(pdf));
}

// Under an address-space limit (as `ulimit -v` sets it) a run of cards gives every page or
// says which cards it could not make, in a forked child: never a short document written as
// if whole. 100 cards: 10 A4 pages.
void tst_card_photos::addressSpaceLimit()
{
    QVERIFY(QDir(m_folder->path()).mkpath("images") && QDir(m_folder->path()).mkpath("photos"));
    QVERIFY(writeFile(m_folder->file("images/temp.jpg"), photoJpeg(QSize(300, 400), 9)));
    constexpr int cards = 100;
    for (int k = 1; k <= cards; ++k)
        QVERIFY(writeFile(m_folder->file(QStringLiteral("photos/2024-%1.jpg").arg(k)),
                          photoJpeg(QSize(600, 800), 40 + k % 10)));
    const QString pdf = m_folder->file("cards.pdf");
    QThreadPool::globalInstance()->waitForDone();
    const QByteArray words = ForkedCost::runSaying([&]() -> QByteArray {
                                 // Room for the run's own work, well under what one cap-sized read maps.
                                 if (!limitAddressSpace(100 * 1024 * 1024))
                                     return "no limit";
                                 const CardRun run = runCards(cards, pdf);
                                 const Document &doc = *run.doc;
                                 const QString &error = run.error;
                                 const bool written = run.written;
                                 int withPhoto = 0;
                                 for (int i = 0; i < doc.instanceCount(); ++i)
                                     withPhoto += !fixtures::picture(doc.instance(i), "photo").isNull();
                                 return QByteArray::number(doc.pageCount()) + ' ' + (written ? "written" : "refused") +
                                        ' ' + (doc.whole() ? "whole" : "short") + ' ' + QByteArray::number(withPhoto) +
                                        ' ' + QByteArray::number(qint64(doc.notes().size())) + '\n' + error.toUtf8();
                             }).said;
    QVERIFY2(!words.isEmpty() && words != "no limit" && words != "threw", words.constData());
    qInfo("%s", words.constData());
    const QList<QByteArray> said = words.split('\n').value(0).split(' ');
    const QString error = QString::fromUtf8(words.mid(words.indexOf('\n') + 1));
    if (said.value(1) == "written") {
        QCOMPARE(said.value(2), QByteArray("whole"));
        QCOMPARE(said.value(0), QByteArray("10"));
        // Each card with its own photo: none without, none with the placeholder.
        QCOMPARE(said.value(3), QByteArray::number(cards));
        QCOMPARE(said.value(4), QByteArray("0"));
        QCOMPARE(fixtures::countInFile(pdf, "/Type /Page\n"), 10);
    } else {
        QVERIFY2(!error.isEmpty(), words.constData());
        QVERIFY(!QFile::exists(pdf));
    }
}

// Fifty cards, each with its own 16 MP progressive photo, all asked for at once: the process
// itself, from the start of the run to its end, holds the decodes its budget allows together
// (a progressive decode keeps every coefficient of the photo until its last scan) and the
// pictures at their print size, never a photo's buffers for each worker. Measured as the peak
// resident size of a forked child (VmHWM), set back to the child's size when the run starts.
void tst_card_photos::runHoldsWhatItDraws()
{
    QVERIFY(QDir(m_folder->path()).mkpath("images") && QDir(m_folder->path()).mkpath("photos"));
    QVERIFY(writeFile(m_folder->file("images/temp.jpg"), photoJpeg(QSize(300, 400), 9)));
    // A 16 MP photo of one colour in the fewest scans a progressive colour file can have
    // (fixtures::fewScanProgressiveJpeg, made when the tests were built).
    QByteArray progressive = fixtures::madeAtBuild("few-scans-4608x3456-colour.jpg");
    QVERIFY(!progressive.isEmpty());
    constexpr int cards = 50;
    for (int k = 1; k <= cards; ++k) {
        // The same photo, its bytes made distinct by a comment: fifty decodes.
        const QByteArray bytes = withComment(progressive, QByteArray("card ") + QByteArray::number(k));
        QVERIFY(writeFile(m_folder->file(QStringLiteral("photos/2024-%1.jpg").arg(k)), bytes));
    }
    progressive.clear();
    // What the earlier rows made stays out of the child's size.
    madeJpegs.clear();
    madeFiles.clear();
    malloc_trim(0);

    const QString placeholder = m_folder->file("images/temp.jpg");
    // Qt's own pool (smooth scaling runs on it) starts afresh in the child.
    QThreadPool::globalInstance()->waitForDone();
    const QByteArray words =
        ForkedCost::runSaying([&]() -> QByteArray {
            QFile reset(QStringLiteral("/proc/self/clear_refs"));
            if (!reset.open(QIODevice::WriteOnly) || reset.write("5") != 1)
                return "no reset";
            reset.close();
            const qint64 start = statusBytes("VmHWM:");
            int own = 0;
            jpeghook::begun.clear();
            jpeghook::slowHeaders.clear();
            jpeghook::listening = true;
            {
                CardPhotos photos(QSizeF(1050, 1400), int(Image::Zoom), placeholder);
                for (int k = 1; k <= cards; ++k)
                    photos.request(k, QStringLiteral("2024/%1").arg(k));
                for (int k = 1; k <= cards; ++k) {
                    const CardPhotos::Photo photo = photos.take(k, QStringLiteral("2024/%1").arg(k));
                    own += photo.source == CardPhotos::Photo::Own && photo.picture.size() == QSize(219, 164);
                }
            }
            jpeghook::listening = false;
            const auto decodes = std::count(jpeghook::begun.begin(), jpeghook::begun.end(), QSize(4608, 3456));
            return QByteArray::number(own) + ' ' + QByteArray::number(decodes) + ' ' + QByteArray::number(start) + ' ' +
                   QByteArray::number(statusBytes("VmHWM:"));
        }).said;
    const QList<QByteArray> said = words.split(' ');
    QVERIFY2(said.size() == 4, words.constData());
    QCOMPARE(said[0].toInt(), cards);
    QCOMPARE(said[1].toInt(), cards);
    const qint64 mib = 1024 * 1024, start = said[2].toLongLong(), peak = said[3].toLongLong();
    const QString figures = QStringLiteral("peak %1 MB, at the start %2 MB").arg(peak / mib).arg(start / mib);
    qInfo("%s", qPrintable(figures));
    QVERIFY2(start > 0 && peak <= 150 * mib, qPrintable(figures));
    // The decodes were held: a progressive 16 MP photo's coefficients are some 48 MB.
    QVERIFY2(peak - start >= 40 * mib, qPrintable(figures));
}

// Twelve cards whose photos each hold more than half the decode budget, so that one decodes at
// a time, asked for at once with four workers: the decodes begin in card order, also when the
// first cards' workers come to their decodes last (their header reads held up here). Each
// card's photo declares a size of its own, by which its decode is known.
void tst_card_photos::decodesBeginInCardOrder()
{
    QVERIFY(QDir(m_folder->path()).mkpath("images") && QDir(m_folder->path()).mkpath("photos"));
    const QString placeholder = m_folder->file("images/temp.jpg");
    QVERIFY(writeFile(placeholder, photoJpeg(QSize(300, 400), 9)));
    const QSize written(4608, 3456);
    // fixtures::fewScanProgressiveJpeg(written, 3), made when the tests were built.
    const QByteArray photo = fixtures::madeAtBuild("few-scans-4608x3456-colour.jpg");
    QVERIFY(!photo.isEmpty());
    constexpr int cards = 12;
    const auto frameOf = [&written](int card) {
        return QSize(written.width() - (card - 1) % 8, written.height() - (card - 1) / 8);
    };
    QList<QSize> expected;
    for (int k = 1; k <= cards; ++k) {
        const QByteArray bytes = withFrameSize(photo, frameOf(k));
        QVERIFY(!bytes.isEmpty());
        QVERIFY(writeFile(m_folder->file(QStringLiteral("photos/2024-%1.jpg").arg(k)), bytes));
        expected << frameOf(k);
    }
    {
        std::lock_guard lock(jpeghook::mutex);
        jpeghook::begun.clear();
        jpeghook::headersRead.clear();
        jpeghook::slowHeaders.clear();
        for (int k = 1; k <= 3; ++k)
            jpeghook::slowHeaders.emplace(frameOf(k).width(), frameOf(k).height());
    }
    jpeghook::listening = true;
    auto stopListening = qScopeGuard([] { jpeghook::listening = false; });
    int own = 0;
    {
        CardPhotos photos(QSizeF(1050, 1400), int(Image::Zoom), placeholder, 4);
        for (int k = 1; k <= cards; ++k)
            photos.request(k, QStringLiteral("2024/%1").arg(k));
        for (int k = 1; k <= cards; ++k)
            own += photos.take(k, QStringLiteral("2024/%1").arg(k)).source == CardPhotos::Photo::Own;
    }
    jpeghook::listening = false;
    QCOMPARE(own, cards);
    std::lock_guard lock(jpeghook::mutex);
    QCOMPARE(QList<QSize>(jpeghook::begun.begin(), jpeghook::begun.end()), expected);
}

// A photo stored as a camera stores it under each orientation tag prints on the shipped card as
// the upright photo does: in proportion (the red upper half 3:2), the right way up and not
// mirrored (red above blue, the green corner at the upper left), in the very box the untagged
// photo fills, on the card's picture and on the page printed at 150 dpi. A phone held upright
// writes 6.
void tst_card_photos::photoUprightOnTheCard_data()
{
    QTest::addColumn<int>("tag");
    QTest::newRow("1: as stored") << 1;
    QTest::newRow("2: mirrored") << 2;
    QTest::newRow("3: upside down") << 3;
    QTest::newRow("4: flipped") << 4;
    QTest::newRow("5: transposed") << 5;
    QTest::newRow("6: turned right, as a phone held upright writes") << 6;
    QTest::newRow("7: transversed") << 7;
    QTest::newRow("8: turned left") << 8;
}

void tst_card_photos::photoUprightOnTheCard()
{
    QFETCH(int, tag);
    QVERIFY(QDir(m_folder->path()).mkpath("images") && QDir(m_folder->path()).mkpath("photos"));
    QVERIFY(writeFile(m_folder->file("images/temp.jpg"), photoJpeg(QSize(300, 400), 9)));
    // Card 1 the untagged photo, card 2 the same photo stored under the tag.
    QVERIFY(writeFile(m_folder->file("photos/2024-1.jpg"), storedUnderTag(0)));
    QVERIFY(writeFile(m_folder->file("photos/2024-2.jpg"), storedUnderTag(tag)));
    auto report = std::make_unique<aclapTemp>();
    report->setDaftarMhs(students(2));
    const Document &doc = report->run();
    QVERIFY2(doc.whole(), qPrintable(doc.failuresText()));
    QCOMPARE(doc.instanceCount(), 2);
    QVERIFY(doc.notes().empty()); // both the students' own photos

    // Printed at 150 dpi: the photo's box on each card, measured by its colours.
    const ColourBoxes untagged = colourBoxes(printedPhoto(doc, 0, 150)),
                      tagged = colourBoxes(printedPhoto(doc, 1, 150));
    const QString figures = QStringLiteral("red half %1 (untagged %2), blue half %3 (untagged %4), corner %5")
                                .arg(boxText(tagged.red), boxText(untagged.red), boxText(tagged.blue),
                                     boxText(untagged.blue), boxText(tagged.green));
    qInfo("tag %d: %s", tag, qPrintable(figures));
    QVERIFY2(!untagged.red.isEmpty() && !untagged.blue.isEmpty() && !untagged.green.isEmpty(), qPrintable(figures));
    QVERIFY2(nearBox(tagged.red, untagged.red) && nearBox(tagged.blue, untagged.blue) &&
                 nearBox(tagged.green, untagged.green),
             qPrintable(figures));

    // The card's picture: the untagged one's size, and the upright photo's colours where they lie.
    const QImage plain = fixtures::picture(doc.instance(0), "photo"),
                 turned = fixtures::picture(doc.instance(1), "photo");
    QCOMPARE(turned.size(), plain.size());
    QVERIFY2(std::abs(plain.width() * 4 - plain.height() * 3) <= 4, qPrintable(boxText(plain.rect())));
    const ColourBoxes inPlain = colourBoxes(plain), inTurned = colourBoxes(turned);
    for (const auto &[name, a, b] :
         {std::tuple("red", inPlain.red, inTurned.red), std::tuple("blue", inPlain.blue, inTurned.blue),
          std::tuple("green", inPlain.green, inTurned.green)})
        QVERIFY2(nearBox(a, b), qPrintable(QStringLiteral("%1 on the card's picture: untagged %2, tagged %3")
                                               .arg(QLatin1String(name), boxText(a), boxText(b))));

    // The untagged photo itself as drawn: the red half 3:2, above the blue one; the corner at its upper left.
    const QRect &red = untagged.red, &blue = untagged.blue, &green = untagged.green;
    QVERIFY2(std::abs(red.width() * 2 - red.height() * 3) <= 6, qPrintable(figures));
    QVERIFY2(red.bottom() < blue.top() + 2 && std::abs(red.height() - blue.height()) <= 2, qPrintable(figures));
    QVERIFY2(std::abs(green.left() - red.left()) <= 1 && std::abs(green.top() - red.top()) <= 1 &&
                 green.width() * 3 < red.width(),
             qPrintable(figures));
}

// Phones write their 48 MP photos as files of 25 to 31 MB. A card's photo file is read only once
// its bytes fit the decode budget beside the decodes under way, so that workers waiting for
// their turn hold no file: eight cards, each its own 24 MB photo file (a 16 MP progressive photo,
// whose decode holds 48 MB of coefficients, so that one decodes at a time), all asked for at
// once with eight workers, peak at most 1.2 times one card's run, and are all made under an
// address-space limit with room for a few cards' work but not for eight files read ahead. The
// peak is the whole process's (VmHWM) of a forked child.
void tst_card_photos::largeFilesReadWithinTheBudget()
{
    QVERIFY(QDir(m_folder->path()).mkpath("images") && QDir(m_folder->path()).mkpath("photos"));
    const QString placeholder = m_folder->file("images/temp.jpg");
    QVERIFY(writeFile(placeholder, photoJpeg(QSize(300, 400), 9)));
    // fixtures::fewScanProgressiveJpeg(QSize(4608, 3456), 3), made when the tests were built.
    const QByteArray progressive = fixtures::madeAtBuild("few-scans-4608x3456-colour.jpg");
    QVERIFY(!progressive.isEmpty());
    constexpr int cards = 8, workers = 8;
    constexpr qint64 mib = 1024 * 1024, fileBytes = 24 * mib;
    for (int k = 1; k <= cards; ++k) {
        const QString path = m_folder->file(QStringLiteral("photos/2024-%1.jpg").arg(k));
        QVERIFY(writeLargePhoto(path, progressive, k, fileBytes));
        QVERIFY(QFileInfo(path).size() > fileBytes - 128 * 1024);
    }
    madeJpegs.clear();
    madeFiles.clear();
    malloc_trim(0);
    QThreadPool::globalInstance()->waitForDone();

    // One card, then all of them asked for at once, in one forked child: the peak of each run
    // (VmHWM, set back to the child's size between them), the second under an address-space
    // limit with room for the run's threads, one card's file and decode and the pictures made,
    // and some to spare; not for what a worker of each card would hold.
    constexpr qint64 room = 180 * mib;
    const QByteArray said =
        ForkedCost::runSaying([&]() -> QByteArray {
            QString failure;
            const auto made = [&](int count) {
                int own = 0;
                CardPhotos photos(QSizeF(1050, 1400), int(Image::Zoom), placeholder, workers);
                for (int k = 1; k <= count; ++k)
                    photos.request(k, QStringLiteral("2024/%1").arg(k));
                for (int k = 1; k <= count; ++k) {
                    const CardPhotos::Photo photo = photos.take(k, QStringLiteral("2024/%1").arg(k));
                    own += photo.source == CardPhotos::Photo::Own && photo.picture.size() == QSize(219, 164);
                    if (photo.source == CardPhotos::Photo::Failed && failure.isEmpty())
                        failure = photo.failure;
                }
                return own;
            };
            const int alone = made(1);
            const qint64 onePeak = statusBytes("VmHWM:");
            QFile reset(QStringLiteral("/proc/self/clear_refs"));
            if (!reset.open(QIODevice::WriteOnly) || reset.write("5") != 1)
                return "no reset";
            reset.close();
            if (!limitAddressSpace(room))
                return "no limit";
            const int all = made(cards);
            return QByteArray::number(alone) + ' ' + QByteArray::number(onePeak) + ' ' + QByteArray::number(all) + ' ' +
                   QByteArray::number(statusBytes("VmHWM:")) + ' ' + failure.toUtf8();
        }).said;
    const QList<QByteArray> words = said.split(' ');
    QVERIFY2(words.size() >= 4, said.constData());
    const qint64 onePeak = words[1].toLongLong(), allPeak = words[3].toLongLong();
    const QString figures = QStringLiteral("one card: peak %1 MB; %2 cards under the limit: %3 made, peak %4 MB %5")
                                .arg(onePeak / mib)
                                .arg(cards)
                                .arg(words[2].toInt())
                                .arg(allPeak / mib)
                                .arg(QString::fromUtf8(said.mid(words[0].size() + words[1].size() + words[2].size() +
                                                                words[3].size() + 4)));
    qInfo("%s", qPrintable(figures));
    QCOMPARE(words[0].toInt(), 1);
    QVERIFY2(words[2].toInt() == cards, qPrintable(figures));
    QVERIFY2(onePeak > 0 && allPeak <= onePeak * 6 / 5, qPrintable(figures));
}

// A photo file another program is still writing while the card reads it is refused by the
// picture door's reason, "file berubah ketika dibaca": the card is named as not made, never
// printed from the part read.
void tst_card_photos::fileChangingWhileReadIsNamed()
{
    QVERIFY(QDir(m_folder->path()).mkpath("images") && QDir(m_folder->path()).mkpath("photos"));
    QVERIFY(writeFile(m_folder->file("images/temp.jpg"), photoJpeg(QSize(300, 400), 9)));
    const QString path = m_folder->file("photos/2024-1.jpg");
    QVERIFY(writeFile(path, photoJpeg(QSize(600, 800), 4)));
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    growhook::path = QFile::encodeName(path);
    growhook::tail = QByteArray(4096, 'x');
    growhook::watched = info.st_ino;
    auto stopWatching = qScopeGuard([] { growhook::watched = 0; });

    auto report = std::make_unique<aclapTemp>();
    report->setDaftarMhs(students(1));
    const Document &doc = report->run();
    QVERIFY2(!doc.whole(), "the card was made of the file as it was read");
    QCOMPARE(growhook::watched.load(), ino_t(0)); // the file grew while read
    QCOMPARE(doc.failures().size(), size_t(1));
    QCOMPARE(doc.failures()[0].subject, QStringLiteral("2024/1 Siswa 1"));
    QVERIFY2(doc.failures()[0].reason.contains(QStringLiteral("file berubah ketika dibaca")),
             qPrintable(doc.failuresText()));
}

ZELVANO_TEST_MAIN(tst_card_photos)
#include "tst_card_photos.moc"
