/*
 * Defines the nine paired accessors of a student record. Each setter stores the given text
 * unchanged, with no trimming or validation, and the matching getter returns that stored text by
 * value; no field affects another.
 */
#include "students/mahasiswa.h"

// Setters take the text by value and move it into place, so passing a temporary costs no second
// copy.
void mahasiswa::setNis(QString vData)
{
    m_nis = std::move(vData);
}

QString mahasiswa::nis() const
{
    return m_nis;
}

void mahasiswa::setNisn(QString vData)
{
    m_nisn = std::move(vData);
}

QString mahasiswa::nisn() const
{
    return m_nisn;
}

void mahasiswa::setNama(QString vData)
{
    m_nama = std::move(vData);
}

QString mahasiswa::nama() const
{
    return m_nama;
}

void mahasiswa::setTtl(QString vData)
{
    m_ttl = std::move(vData);
}

QString mahasiswa::ttl() const
{
    return m_ttl;
}

void mahasiswa::setAgama(QString vData)
{
    m_agama = std::move(vData);
}

QString mahasiswa::agama() const
{
    return m_agama;
}

void mahasiswa::setKelamin(QString vData)
{
    m_kelamin = std::move(vData);
}

QString mahasiswa::kelamin() const
{
    return m_kelamin;
}

void mahasiswa::setAlamat(QString vData)
{
    m_alamat = std::move(vData);
}

QString mahasiswa::alamat() const
{
    return m_alamat;
}

void mahasiswa::setKelas(QString vData)
{
    m_kelas = std::move(vData);
}

QString mahasiswa::kelas() const
{
    return m_kelas;
}

void mahasiswa::setData1(QString vData)
{
    m_data1 = std::move(vData);
}

QString mahasiswa::Data1() const
{
    return m_data1;
}
