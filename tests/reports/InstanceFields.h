#pragma once

#include "reports/engine/Document.h"
#include "reports/engine/ReportErrors.h"
#include "reports/engine/Snapshot.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <vector>

// What one control of a taken Detail showed, by the control's name; an unknown name throws
// NoSuchControl, so a test that names a control wrongly fails rather than reading defaults.
namespace fixtures {

// The control of that name, the case of its letters aside; nullptr when the Detail holds none.
inline const reports::ControlSnapshot *control(const reports::Instance &instance, const QString &name)
{
    for (const reports::ControlSnapshot &c : instance.controls)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

inline const reports::ControlSnapshot &shown(const reports::Instance &instance, const QString &name)
{
    const reports::ControlSnapshot *c = control(instance, name);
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

// The Details laid out on a final page (0-based), in placing order; none on a page not final.
inline std::vector<int> instancesOnPage(const reports::Document &document, int page)
{
    std::vector<int> on;
    if (page < 0 || page >= document.pageCount())
        return on;
    for (int i = 0; i < document.instanceCount(); ++i)
        if (document.instance(i).page == page)
            on.push_back(i);
    return on;
}

} // namespace fixtures
