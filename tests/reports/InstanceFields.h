#pragma once

#include "reports/engine/ReportErrors.h"
#include "reports/engine/Snapshot.h"

#include <QImage>
#include <QRectF>
#include <QString>

// What one control of a taken Detail showed, by the control's name; an unknown name throws
// NoSuchControl, so a test that names a control wrongly fails rather than reading defaults.
namespace fixtures {

inline const reports::ControlSnapshot &shown(const reports::Instance &instance, const QString &name)
{
    const reports::ControlSnapshot *c = instance.control(name);
    if (!c)
        throw reports::NoSuchControl("no control named " + name.toStdString() + " in the instance");
    return *c;
}
inline QString caption(const reports::Instance &instance, const QString &name)
{
    return shown(instance, name).caption;
}
inline bool visible(const reports::Instance &instance, const QString &name)
{
    return shown(instance, name).visible;
}
inline QImage picture(const reports::Instance &instance, const QString &name)
{
    return shown(instance, name).picture;
}
inline QRectF rect(const reports::Instance &instance, const QString &name)
{
    return shown(instance, name).rect;
}

} // namespace fixtures
