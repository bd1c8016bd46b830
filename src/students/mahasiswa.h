#pragma once

#include <QString>

// One student as it travels from the print list to a card report: nine texts,
// stored exactly as given (no trimming, no checks). A new record holds nine
// empty texts. Records are shared (std::shared_ptr) between the builder and the
// report's student list.
class mahasiswa
{
public:
    void setNis(QString vData);
    QString nis() const;

    void setNisn(QString vData);
    QString nisn() const;

    void setNama(QString vData);
    QString nama() const;

    void setTtl(QString vData);
    QString ttl() const;

    void setAgama(QString vData);
    QString agama() const;

    void setKelamin(QString vData);
    QString kelamin() const;

    void setAlamat(QString vData);
    QString alamat() const;

    void setKelas(QString vData);
    QString kelas() const;

    void setData1(QString vData);
    QString Data1() const;

private:
    QString m_nis;
    QString m_nisn;
    QString m_nama;
    QString m_ttl;
    QString m_agama;
    QString m_kelamin;
    QString m_alamat;
    QString m_kelas;
    QString m_data1;
};
