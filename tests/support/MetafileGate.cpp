#include "MetafileGate.h"

#include <QFile>

using imaging::standin::MetafileHelper;

MetafileGate::MetafileGate(Mode mode) : m_mode(mode)
{
    const QString real = MetafileHelper::program();
    if (!m_notes.isValid() || real.isEmpty())
        return;
    qputenv("ZELVANO_GATE_HELPER", QFile::encodeName(real));
    qputenv("ZELVANO_GATE_NOTES", QFile::encodeName(m_notes.path()));
    // The gate under a name of this one's own: a prepared helper is kept for its path, and one
    // started for an earlier gate (whose notes are gone) is not this one's.
    const QString gate = m_notes.filePath(QStringLiteral("zelvano-metafile-gate"));
    if (!QFile::link(QStringLiteral(ZELVANO_METAFILE_GATE), gate))
        return;
    if (mode == Mode::StartedEach) {
        MetafileHelper::setProgram(gate);
    } else {
        m_helperWasSet = qEnvironmentVariableIsSet("ZELVANO_METAFILE_HELPER");
        m_savedHelper = qgetenv("ZELVANO_METAFILE_HELPER");
        // The program finds it as its own: prepared once, at the next drawing.
        qputenv("ZELVANO_METAFILE_HELPER", QFile::encodeName(gate));
    }
    m_ready = true;
}

MetafileGate::~MetafileGate()
{
    if (!m_ready)
        return;
    if (m_mode == Mode::StartedEach) {
        MetafileHelper::setProgram({});
    } else if (m_helperWasSet) {
        qputenv("ZELVANO_METAFILE_HELPER", m_savedHelper);
    } else {
        qunsetenv("ZELVANO_METAFILE_HELPER");
    }
    // Drawings made through the gate stay good drawings; refusals it made the helper give
    // are not the real helper's.
    MetafileHelper::clearCache();
}

int MetafileGate::starts() const
{
    QFile f(m_notes.filePath(QStringLiteral("starts")));
    return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
}

void MetafileGate::next(Act act) const
{
    const char *word = act == Act::Abort   ? "abort"
                       : act == Act::Stop  ? "stop"
                       : act == Act::Flood ? "flood"
                                           : "end-server";
    // Written aside and put in place in one step: a helper starting meanwhile takes it whole.
    QFile f(m_notes.filePath(QStringLiteral("act.new")));
    if (f.open(QIODevice::WriteOnly) && f.write(word) > 0) {
        f.close();
        QFile::rename(f.fileName(), m_notes.filePath(QStringLiteral("act")));
    }
}
