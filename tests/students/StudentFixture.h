#pragma once

#include "TestFolder.h"
#include "TestMain.h"

#include "data/BukaData.h"
#include "platform/ScriptedDialogs.h"
#include "students/frmAggota.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

// A program folder with a database from the schema, the placeholder photo
// (solid red) and scripted dialogs. Students are added with addStudent().
class StudentFixture
{
public:
    static inline const QColor placeholderColor{220, 0, 0};

    explicit StudentFixture(const QString &extraSql = QString())
    {
        ok = folder.createDatabase(extraSql) && QDir(folder.path()).mkpath(QStringLiteral("images")) &&
             solidImage(placeholderColor, 60, 80).save(folder.file(QStringLiteral("images/temp.jpg")), "JPEG", 95) &&
             BukaData::OpenDatabaseFile();
        dialogs = &ScriptedDialogs::install();
    }

    ~StudentFixture()
    {
        closeEntryForm();
        BukaData::closeDatabase();
        Dialogs::install(nullptr);
    }

    static void closeEntryForm()
    {
        if (frmAggota::isLoaded())
            frmAggota::instance()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static QImage solidImage(const QColor &color, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(color);
        return image;
    }

    bool addStudent(const QString &nis, const QString &nama, const QString &status = QStringLiteral("0"),
                    const QString &kelas2 = QStringLiteral("X-1"))
    {
        QString n = nis, m = nama;
        n.replace(QLatin1String("'"), QLatin1String("''"));
        m.replace(QLatin1String("'"), QLatin1String("''"));
        return folder.execRaw(
            QStringLiteral("insert into tblanggota (NIS,nisn,nama,ttl,agama,kelamin,alamat,kelas,data1,"
                           "kelas2,status) values ('%1','N%1','%2','Kota, 1 Jan 2008','Islam','L',"
                           "'Jl. Mawar','X IPA','ekstra','%3','%4')")
                .arg(n, m, kelas2, status));
    }

    // A photo file for a NIS, in one colour.
    bool writePhoto(const QString &fileName, const QColor &color)
    {
        QDir(folder.path()).mkpath(QStringLiteral("photos"));
        return solidImage(color, 40, 50).save(folder.file(QStringLiteral("photos/") + fileName), "JPEG", 95);
    }

    QString count(const QString &where = QStringLiteral("1=1"))
    {
        return folder.queryRaw(QStringLiteral("select count(*) from tblanggota where ") + where);
    }

    // The colour in the middle of a picture, with JPEG's small drift allowed for.
    static bool looksLike(const QImage &image, const QColor &color)
    {
        if (image.isNull())
            return false;
        const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
        return qAbs(c.red() - color.red()) < 30 && qAbs(c.green() - color.green()) < 30 &&
               qAbs(c.blue() - color.blue()) < 30;
    }

    TestFolder folder;
    ScriptedDialogs *dialogs = nullptr;
    bool ok = false;
};

// The entry form and its controls, by name.
inline frmAggota *form()
{
    return frmAggota::instance();
}

inline QLineEdit *edit(const char *name)
{
    return form()->findChild<QLineEdit *>(QLatin1String(name));
}

inline void click(const char *button)
{
    form()->findChild<QPushButton *>(QLatin1String(button))->click();
}

// Waits until what the windows read on worker threads has come back, as the user sees it: the
// busy cursor gone.
[[nodiscard]] inline bool workDone()
{
    return testmain::waitFor([] { return !QGuiApplication::overrideCursor(); });
}

// What the form sees when its window becomes the active one.
inline void activate()
{
    QEvent e(QEvent::WindowActivate);
    QCoreApplication::sendEvent(form(), &e);
}
