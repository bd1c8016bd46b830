#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// The host's store of a control's saved properties: named values, each read
// and written with a default. A value equal to its default is not kept, and
// a missing name reads as the default.
class PropertyBag
{
public:
    QVariant ReadProperty(const QString &name, const QVariant &defaultValue) const;
    void WriteProperty(const QString &name, const QVariant &value, const QVariant &defaultValue);

    bool contains(const QString &name) const { return m_values.contains(name); }
    QVariantMap values() const { return m_values; }
    void setValues(const QVariantMap &values) { m_values = values; }

private:
    QVariantMap m_values;
};
