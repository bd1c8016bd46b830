/*
 * Holds a band's height, column count, printable bottom and controls, and checks each setter's
 * value before storing it. Controls are kept twice: owned in insertion order in a vector, and
 * indexed by lower-cased name in a hash. All add methods go through one template that refuses a
 * name already present in any letter case. The typed lookups go through control() and then a
 * dynamic_cast, so a wrong name or kind ends in an exception rather than a null.
 */
#include "reports/engine/Section.h"

#include "reports/engine/Barcode.h"
#include "reports/engine/Checks.h"
#include "reports/engine/Image.h"
#include "reports/engine/Label.h"
#include "reports/engine/SubReport.h"

namespace reports {

Section::Section(const QString &name, float height) : m_name(name), m_height(checkNotNegative(height)) {}

Section::~Section() = default;

void Section::setHeight(float twips)
{
    m_height = checkNotNegative(twips);
}

void Section::setColumnCount(int columns)
{
    if (columns < 1)
        throw ValueRefused("a section has at least one column");
    m_columns = columns;
}

void Section::setPrintableBottom(float twips)
{
    m_printableBottom = checkNotNegative(twips);
}

template <class T> T &Section::add(std::unique_ptr<T> control)
{
    // Names compare without case: adding "Label1" after "label1" throws, and control("LABEL1")
    // finds it.
    const QString key = control->name().toLower();
    if (m_byName.contains(key))
        throw ValueRefused("the section already holds a control named " + control->name().toStdString());
    // The reference is taken before the move, because control is empty once its pointer goes into
    // the vector. The hash keeps a raw pointer that stays valid while the vector owns the object.
    T &added = *control;
    m_byName.insert(key, control.get());
    m_controls.push_back(std::move(control));
    return added;
}

Label &Section::addLabel(const QString &name, float left, float top, float width, float height)
{
    return add(std::make_unique<Label>(name, left, top, width, height));
}

Image &Section::addImage(const QString &name, float left, float top, float width, float height)
{
    return add(std::make_unique<Image>(name, left, top, width, height));
}

Barcode &Section::addBarcode(const QString &name, float left, float top, float width, float height)
{
    return add(std::make_unique<Barcode>(name, left, top, width, height));
}

SubReport &Section::addSubReport(const QString &name, float left, float top, float width, float height)
{
    return add(std::make_unique<SubReport>(name, left, top, width, height));
}

Control &Section::control(const QString &name) const
{
    Control *found = m_byName.value(name.toLower());
    if (!found)
        throw NoSuchControl("no control named " + name.toStdString() + " in " + m_name.toStdString());
    return *found;
}

template <class T> T &Section::find(const QString &name) const
{
    // control() has already thrown for an unknown name, so a null cast here means the name exists
    // but belongs to a control of another kind.
    auto *found = dynamic_cast<T *>(&control(name));
    if (!found)
        throw NoSuchControl("the control " + name.toStdString() + " is of another kind");
    return *found;
}

Label &Section::label(const QString &name) const
{
    return find<Label>(name);
}
Image &Section::image(const QString &name) const
{
    return find<Image>(name);
}
Barcode &Section::barcode(const QString &name) const
{
    return find<Barcode>(name);
}
SubReport &Section::subReport(const QString &name) const
{
    return find<SubReport>(name);
}

} // namespace reports
