#pragma once

#include <QWidget>

class QPushButton;

// Test window "Form1": its one button posts a fixed contact record to the
// contact service configured in setting.ini and shows the service's answer.
class Form1Test : public QWidget
{
    Q_OBJECT
public:
    explicit Form1Test(QWidget *owner = nullptr);

    // Tests shorten the wait; 0 restores the default.
    static void setTimeoutMs(int ms);

private:
    void Command1_Click();

    QPushButton *m_Command1 = nullptr;
};
