#pragma once

#include "LoadedWindows.h"
#include "TestFolder.h"

#include "data/BukaData.h"
#include "platform/ScriptedDialogs.h"
#include "printing/FrmKenaikanKelas.h"
#include "students/PrintListService.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>

// A program folder with a database from the schema and scripted dialogs.
class PrintFixture
{
public:
    PrintFixture()
    {
        ok = folder.createDatabase() && BukaData::OpenDatabaseFile();
        dialogs = &ScriptedDialogs::install();
    }

    ~PrintFixture()
    {
        unloadForm();
        BukaData::closeDatabase();
        Dialogs::install(nullptr);
    }

    static void unloadForm()
    {
        if (isLoaded<FrmKenaikanKelas>())
            FrmKenaikanKelas::instance()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    bool addStudent(const QString &nis, const QString &status = QStringLiteral("0"),
                    const QString &kelas2 = QStringLiteral("X-1"))
    {
        QString n = nis, k = kelas2;
        n.replace(QLatin1String("'"), QLatin1String("''"));
        k.replace(QLatin1String("'"), QLatin1String("''"));
        return folder.execRaw(
            QStringLiteral("insert into tblanggota (NIS,nisn,nama,ttl,agama,kelamin,alamat,kelas,data1,"
                           "kelas2,status) values ('%1','N%1','Nama %1','Kota','Islam','L',"
                           "'Jl. Mawar','X IPA','ekstra','%2','%3')")
                .arg(n, k, status));
    }

    QString status(const QString &nis)
    {
        QString n = nis;
        n.replace(QLatin1String("'"), QLatin1String("''"));
        return folder.queryRaw(QStringLiteral("select status from tblanggota where NIS = '%1'").arg(n));
    }

    template <typename T> static T *child(QWidget *form, const char *name)
    {
        return form->findChild<T *>(QString::fromLatin1(name));
    }

    // The first cell of every row of a list.
    static QStringList itemTexts(QAbstractItemView *list)
    {
        QStringList texts;
        for (int i = 0; i < list->model()->rowCount(); ++i)
            texts.append(list->model()->index(i, 0).data().toString());
        return texts;
    }

    // The print list; touching it loads the custom-print form hidden, as the program's service does.
    static PrintQueue &printList()
    {
        FrmKenaikanKelas::instance();
        return PrintListService::instance().queueAsItStands();
    }

    // A student of that NIS with the other texts given in order (nisn .. kelas2).
    static Student student(const QString &nis, const QStringList &rest = {})
    {
        Student s;
        s.setValueAt(0, nis);
        for (int i = 0; i < rest.size() && i + 1 < Student::columnCount; ++i)
            s.setValueAt(i + 1, rest[i]);
        return s;
    }

    // NIS then nisn .. kelas2 of a queued student.
    static QStringList cells(const Student &s)
    {
        QStringList out;
        for (int i = 0; i < 10; ++i)
            out.append(s.valueAt(i));
        return out;
    }

    TestFolder folder;
    ScriptedDialogs *dialogs = nullptr;
    bool ok = false;
};
