#pragma once

#include <QByteArray>
#include <QString>

namespace CardPictures {

// A picture written beside its target under a temporary name, so that it can
// take the target's name in one step once everything else of a Save has
// succeeded. Until place() the target stays as it was. After place() the old
// file is kept aside (under "." + name + ".lama." + the staged file's six
// letters) until keep() drops it; undo() (or the destructor, when neither was
// called) puts it back. A staged file that is never placed is removed when this
// goes away.
class StagedPicture
{
public:
    StagedPicture(const QString &target, const QByteArray &bytes);
    ~StagedPicture();
    StagedPicture(const StagedPicture &) = delete;
    StagedPicture &operator=(const StagedPicture &) = delete;

    // Empty when the bytes are staged (or the target already holds exactly
    // these bytes, so there is nothing to replace); else what went wrong, the
    // Indonesian reason first.
    const QString &error() const { return m_error; }
    bool needsPlacing() const { return !m_staged.isEmpty(); }
    // The names inside the target's folder: the target, the staged file, and
    // where the old file waits while the new one is placed ("" when the target
    // did not exist when the picture was staged).
    QString targetName() const;
    QString stagedName() const;
    QString keptName() const;

    // Renames the staged file over the target, the old file set aside first.
    // Empty on success, else what went wrong (the Indonesian reason first); the
    // target is then still the old file, whole.
    QString place();
    // The placed picture stays; the old file is gone.
    void keep();
    // The old file takes its name back (a target that did not exist goes away);
    // false when it could not.
    bool undo();

private:
    QString m_target;
    QString m_staged; // empty when nothing needs placing
    QString m_old;    // where the old file waits while placed; empty when there was none
    QString m_error;
    bool m_placed = false;
};

} // namespace CardPictures
