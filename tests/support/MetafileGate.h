#pragma once

#include "imaging/standin/MetafileHelper.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// The metafile helper behind the tests' gate (zelvano-metafile-gate, MetafileGateProgram.cpp)
// while this lives: each drawing's helper notes its start and does what the test asked of it
// before it becomes the real helper. Prepared: the gate is the helper the program finds by
// default (its environment), kept prepared as the real one is, its children the program's own;
// StartedEach: it is set as the program's helper (MetafileHelper::setProgram), started for each
// drawing. The program keeps no count or hook of its own for the tests: the starts are counted
// here, by the helpers that started.
class MetafileGate
{
public:
    enum class Mode { Prepared, StartedEach };
    // What the next drawing's helper does as soon as it starts.
    enum class Act { Abort, Stop, Flood, EndPreparedHelper };

    explicit MetafileGate(Mode mode = Mode::Prepared);
    ~MetafileGate();
    MetafileGate(const MetafileGate &) = delete;
    MetafileGate &operator=(const MetafileGate &) = delete;

    bool ready() const { return m_ready; }
    // Drawings' helpers started so far under the gate.
    int starts() const;
    void next(Act act) const;

private:
    QTemporaryDir m_notes;
    Mode m_mode;
    QByteArray m_savedHelper; // the environment's helper before, and whether it was set
    bool m_helperWasSet = false;
    bool m_ready = false;
};
