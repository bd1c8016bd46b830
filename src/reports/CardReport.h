#pragma once

#include "imaging/PictureDoor.h"
#include "reports/engine/Report.h"
#include "students/DaftarMhs.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

namespace reports {

// What every card report is handed before it runs: the students (keys "1".."n",
// in print order) and the side chosen in the print dialog ("Depan", "Belakang"
// or "Depan Belakang"). A report without a list prints no card.
class CardReport : public Report
{
public:
    void setDaftarMhs(std::shared_ptr<const DaftarMhs> list) { m_daftarMhs = std::move(list); }
    std::shared_ptr<const DaftarMhs> daftarMhs() const { return m_daftarMhs; }

    // On the A4 papers "Depan Belakang" lays the cards out in one column.
    void setSide(const QString &side) { m_side = side; }
    const QString &side() const { return m_side; }

    // One card a student.
    int expectedDetails() const override { return m_daftarMhs ? m_daftarMhs->Count() : 0; }

    // The picture files a run loads through its picture loader, found before it runs (the
    // background names read from the database); none by default.
    virtual QStringList pictureFiles() { return {}; }
    // Those files read before the run, off the window's thread (a large picture takes long to
    // decode), by path: the run takes each picture from here rather than reading its file
    // again. A file not here is read when the run needs it.
    using ReadPictures = QHash<QString, imaging::PictureDoor::Opened>;
    void setReadPictures(std::shared_ptr<const ReadPictures> read) { m_readPictures = std::move(read); }
    const std::shared_ptr<const ReadPictures> &readPictures() const { return m_readPictures; }

protected:
    CardReport() = default;

private:
    std::shared_ptr<const DaftarMhs> m_daftarMhs;
    std::shared_ptr<const ReadPictures> m_readPictures;
    QString m_side;
};

} // namespace reports
