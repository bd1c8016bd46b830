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

    void setNis(QString vData) { set(Field::Nis, std::move(vData)); }
    QString nis() const { return get(Field::Nis); }

    void setNisn(QString vData) { set(Field::Nisn, std::move(vData)); }
    QString nisn() const { return get(Field::Nisn); }

    void setNama(QString vData) { set(Field::Nama, std::move(vData)); }
    QString nama() const { return get(Field::Nama); }

    void setTtl(QString vData) { set(Field::Ttl, std::move(vData)); }
    QString ttl() const { return get(Field::Ttl); }

    void setAgama(QString vData) { set(Field::Agama, std::move(vData)); }
    QString agama() const { return get(Field::Agama); }

    void setKelamin(QString vData) { set(Field::Kelamin, std::move(vData)); }
    QString kelamin() const { return get(Field::Kelamin); }

    void setAlamat(QString vData) { set(Field::Alamat, std::move(vData)); }
    QString alamat() const { return get(Field::Alamat); }

    void setKelas(QString vData) { set(Field::Kelas, std::move(vData)); }
    QString kelas() const { return get(Field::Kelas); }

    void setData1(QString vData) { set(Field::Data1, std::move(vData)); }
    QString Data1() const { return get(Field::Data1); }

private:
    using Field = Student::Field;
    void set(Field f, QString value) { m_student.setValue(f, std::move(value)); }
    QString get(Field f) const { return m_student.value(f); }

    Student m_student;
};
