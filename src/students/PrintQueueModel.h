#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

class PrintQueue;

// A print queue as the rows of a list: NIS, nisn, nama, ttl, agama, kelamin,
// alamat, kelas, data1 and kelas2. It reads the queue as it stands and formats
// only the cells a view asks for; appended students come in as new rows, so a
// selection in the list survives them.
class PrintQueueModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int columns = 10;

    explicit PrintQueueModel(PrintQueue *queue, QObject *parent = nullptr);

    void setCaptions(const QStringList &captions);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QPointer<PrintQueue> m_queue;
    QStringList m_captions;
};
