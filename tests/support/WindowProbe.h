#pragma once

// Asks the window's thread to answer while work runs: a timer of that thread fires every
// `intervalMs`, and the probe keeps how often it was answered and the longest stretch the thread
// went without answering (a timer that cannot fire while the thread is busy elsewhere). The
// stretch is a figure for benches; a test asserts order instead (the window answered before the
// work's result came), never a stretch of time.
#include <QElapsedTimer>
#include <QTimer>
#include <QtGlobal>

class WindowProbe
{
public:
    explicit WindowProbe(int intervalMs = 20)
    {
        m_timer.setInterval(intervalMs);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answered(); });
    }

    void start()
    {
        m_answers = 0;
        m_longestMs = 0;
        m_since.start();
        m_timer.start();
    }
    // Stops, counting the stretch since the last answer too.
    void stop()
    {
        answered();
        --m_answers;
        m_timer.stop();
    }

    int answers() const { return m_answers; }
    qint64 longestGapMs() const { return m_longestMs; }

private:
    void answered()
    {
        m_longestMs = qMax(m_longestMs, m_since.restart());
        ++m_answers;
    }

    QTimer m_timer;
    QElapsedTimer m_since;
    int m_answers = 0;
    qint64 m_longestMs = 0;
};
