#pragma once

#include "TestFolder.h"

#include "data/BukaData.h"
#include "platform/ScriptedDialogs.h"
#include "printing/FrmKenaikanKelas.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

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
        if (FrmKenaikanKelas::isLoaded())
            FrmKenaikanKelas::printList()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    bool addStudent(const QString &nis, const QString &status = QStringLiteral("0"),
                    const QString &kelas2 = QStringLiteral("X-1"))
    {
        QString n = nis, k = kelas2;
        n.replace(QLatin1String("'"), QLatin1String("''"));
        k.replace(QLatin1String("'"), QLatin1String("''"));
        return folder.execRaw(QStringLiteral("insert into tblanggota (NIS,nisn,nama,ttl,agama,kelamin,alamat,kelas,data1,"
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

    template<typename T>
    static T *child(QWidget *form, const char *name)
    {
        return form->findChild<T *>(QString::fromLatin1(name));
    }

    static QStringList itemTexts(QTreeWidget *list)
    {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts.append(list->topLevelItem(i)->text(0));
        return texts;
    }

    TestFolder folder;
    ScriptedDialogs *dialogs = nullptr;
    bool ok = false;
};
