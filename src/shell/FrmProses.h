#pragma once

#include <QWidget>

#include <functional>

class QProgressBar;
class QTimer;

// The splash window: fills its bar over ten ticks of 100 ms and on the eleventh
// closes itself and opens the main window.
class FrmProses : public QWidget
{
    Q_OBJECT

public:
    // openMainWindow is called once, on the tick that finds the bar full.
    explicit FrmProses(std::function<void()> openMainWindow, QWidget *parent = nullptr);

    QProgressBar *progressBar() const { return m_progress; }
    QTimer *timer() const { return m_timer; }

    // One tick of Timer1 (public so tests can step it).
    void Timer1_Timer();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void()> m_openMainWindow;
    QProgressBar *m_progress = nullptr;
    QTimer *m_timer = nullptr;
};
