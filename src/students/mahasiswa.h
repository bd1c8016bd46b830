#pragma once

#include "students/Student.h"

#include <QString>

#include <memory>

// One student as a card report reads it: the report's view of a Student, nine
// texts (NIS to data1) read and written exactly as given (no trimming, no
// checks). A new record holds nine empty texts. Records are shared
// (std::shared_ptr) between the builder and the report's student list.
class mahasiswa
{
public:
    mahasiswa() = default;
    explicit mahasiswa(Student student) : m_student(std::move(student)) {}
    static std::shared_ptr<mahasiswa> from(const Student &student) { return std::make_shared<mahasiswa>(student); }

    const Student &student() const { return m_student; }

    void setNis(QString vData) { set(AtNis, std::move(vData)); }
    QString nis() const { return get(AtNis); }

    void setNisn(QString vData) { set(AtNisn, std::move(vData)); }
    QString nisn() const { return get(AtNisn); }

    void setNama(QString vData) { set(AtNama, std::move(vData)); }
    QString nama() const { return get(AtNama); }

    void setTtl(QString vData) { set(AtTtl, std::move(vData)); }
    QString ttl() const { return get(AtTtl); }

    void setAgama(QString vData) { set(AtAgama, std::move(vData)); }
    QString agama() const { return get(AtAgama); }

    void setKelamin(QString vData) { set(AtKelamin, std::move(vData)); }
    QString kelamin() const { return get(AtKelamin); }

    void setAlamat(QString vData) { set(AtAlamat, std::move(vData)); }
    QString alamat() const { return get(AtAlamat); }

    void setKelas(QString vData) { set(AtKelas, std::move(vData)); }
    QString kelas() const { return get(AtKelas); }

    void setData1(QString vData) { set(AtData1, std::move(vData)); }
    QString Data1() const { return get(AtData1); }

private:
    // Positions in Student::columns().
    enum Column { AtNis, AtNisn, AtNama, AtTtl, AtAgama, AtKelamin, AtAlamat, AtKelas, AtData1 };

    void set(Column c, QString value) { m_student.setValueAt(c, std::move(value)); }
    QString get(Column c) const { return m_student.valueAt(c); }

    Student m_student;
};
