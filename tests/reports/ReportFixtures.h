#pragma once

#include "reports/engine/Report.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>

// A report whose handlers are set by the test. Records: `records` Details, each
// filled by `fill(k)` (1-based) before it is taken.
class ListReport : public reports::Report
{
public:
    int records = 0;
    bool fetches = true;
    std::function<void()> onStart;
    std::function<void(int)> fill;
    std::function<void()> onEnd;
    std::function<void(int &, int)> onClose;
    int counter = 0;
    int fetchCalls = 0;

protected:
    void reportStart() override
    {
        if (onStart)
            onStart();
    }
    bool hasFetchData() const override { return fetches; }
    void fetchData(bool &eof) override
    {
        ++fetchCalls;
        ++counter;
        if (counter > records) {
            eof = true;
            return;
        }
        eof = false;
        if (fill)
            fill(counter);
    }
    void reportEnd() override
    {
        if (onEnd)
            onEnd();
    }
    void queryClose(int &cancel, int closeMode) override
    {
        if (onClose)
            onClose(cancel, closeMode);
    }
};

namespace fixtures {
// Makes every write past `bytes` into a file of this process fail, as on a full
// disk, for the life of the object (the file-size limit; its signal is ignored).
class DiskFullAfter
{
public:
    explicit DiskFullAfter(long long bytes);
    ~DiskFullAfter();
    DiskFullAfter(const DiskFullAfter &) = delete;
    DiskFullAfter &operator=(const DiskFullAfter &) = delete;

private:
    unsigned long long m_previous;
};

// Rows of text a caption of at most 8 points takes in a page picture: 1, or 2 when
// ink reaches below its first row. `label` is in twips on the page, `offset` where
// the page starts in the picture.
int textRows(const QImage &picture, const QRectF &label, double dpi, QPoint offset = QPoint());

// Sets the A4 front-report page of the cards: 2 columns of 3270 high Details.
void setA4Cards(reports::Report &report, float left = 680.4f, float right = 0.0f, int columns = 2);
// A picture of `size` shading from `from` at the top left to `to` at the bottom right.
QImage gradient(QSize size, QColor from, QColor to);
// Decodes the barcode of the given zxing format name ("Code128", "QRCode") in a picture; "" when none.
QString decode(const QImage &image, const char *format);
// Only `pixels` of a page (0-based) drawn at `dpi`: the same pixels as in renderPage(),
// without drawing the whole page.
QImage renderArea(const reports::Document &doc, int page, double dpi, const QRect &pixels);
// Number of times `needle` occurs in a file.
int countInFile(const QString &path, const QByteArray &needle);
QByteArray readFile(const QString &path);
} // namespace fixtures
