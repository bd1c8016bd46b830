#pragma once

#include <QDialog>

// The About box.
class Form5 : public QDialog
{
    Q_OBJECT

public:
    explicit Form5(QWidget *owner = nullptr);

    static QString yearLine(int year);

protected:
    void paintEvent(QPaintEvent *event) override;
};
