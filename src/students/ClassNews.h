#pragma once

#include <QObject>
#include <QStringList>

// News of the class list (`t_kelas`) for the windows that offer it as a
// choice: whoever changed it, or wants the choices taken afresh, announces the
// names here, and each window that offers them listens. No window fills
// another's class choice.
class ClassNews : public QObject
{
    Q_OBJECT
public:
    static ClassNews &instance();

    // `names` as ClassStore::distinctNames() gives them.
    void announce(const QStringList &names) { emit namesChanged(names); }

signals:
    // The names a class choice offers now.
    void namesChanged(const QStringList &names);

private:
    ClassNews() = default;
};
