#pragma once

#include "LoadedWindows.h"
#include "TestFolder.h"
#include "TestMain.h"

#include "data/BukaData.h"
#include "designer/CardElementView.h"
#include "designer/Form12.h"
#include "designer/PicturesComing.h"
#include "platform/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QEvent>

// A program folder with a database from the schema (plus any SQL given) and
// scripted dialogs; the designer is closed and destroyed when it ends.
class DesignerFixture
{
public:
    explicit DesignerFixture(const QString &extraSql = QString())
    {
        ok = folder.createDatabase(extraSql) && BukaData::OpenDatabaseFile();
        dialogs = &ScriptedDialogs::install();
    }

    ~DesignerFixture()
    {
        closeDesigner();
        BukaData::closeDatabase();
        Dialogs::install(nullptr);
    }

    static void closeDesigner()
    {
        if (isLoaded<Form12>())
            Form12::instance()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static Form12 *form() { return Form12::instance(); }

    // Until the pictures the designer reads off the window's thread have come (its opening's
    // and its picks'); false only when they never do.
    [[nodiscard]] static bool waitForPictures()
    {
        return testmain::waitFor([] { return !isLoaded<Form12>() || !picturesComing(*Form12::instance()); });
    }

    template <typename T = QWidget> static T *control(const QString &name) { return form()->findChild<T *>(name); }

    TestFolder folder;
    ScriptedDialogs *dialogs = nullptr;
    bool ok = false;
};

// The designer window and one of its card elements, by name.
inline Form12 *form()
{
    return DesignerFixture::form();
}

inline CardElement *element(const QString &name)
{
    return form()->findChild<CardElement *>(name);
}
