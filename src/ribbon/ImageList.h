#pragma once

#include <QList>
#include <QObject>
#include <QPixmap>

// The host's list of button pictures. Pictures are numbered from 1, as the
// ribbon's AddButton calls number them.
class ImageList : public QObject
{
    Q_OBJECT
public:
    explicit ImageList(QObject *parent = nullptr);

    void add(const QPixmap &picture);
    int count() const;
    bool contains(int number) const;
    QPixmap picture(int number) const; // null when there is no such number

private:
    QList<QPixmap> m_pictures;
};
