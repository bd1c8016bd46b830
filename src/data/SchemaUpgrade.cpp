#include "data/SchemaUpgrade.h"

#include "data/Connection.h"

namespace SchemaUpgrade {

QStringList tambahFieldStatements()
{
    return {QStringLiteral("Alter table tblsetting add column latar1 text(100)")};
}

QStringList tambahField2Statements()
{
    return {
        QStringLiteral("Alter table tblsetting add column latar2 text(100)"),
        QStringLiteral("Alter table tblsetting add column logo text(100)"),
        QStringLiteral("Alter table tblsetting add column logo2 text(100)"),
        QStringLiteral("Alter table tblsetting add column ttd text(100)"),
        QStringLiteral("Alter table tblsetting add column lain text(100)"),
        QStringLiteral("Alter table ukuran3 add column ttd_v bit"),
        QStringLiteral("Alter table ukuran3 add column ttd_h integer"),
        QStringLiteral("Alter table ukuran3 add column ttd_w integer"),
        QStringLiteral("Alter table ukuran3 add column ttd_l integer"),
        QStringLiteral("Alter table ukuran3 add column ttd_t integer"),
        QStringLiteral("Alter table ukuran3 add column check9 bit"),
    };
}

namespace {
int runAll(Connection &connection, const QStringList &statements)
{
    int ok = 0;
    for (const QString &sql : statements)
        if (connection.execute(sql))
            ++ok;
    return ok;
}
} // namespace

int TambahField(Connection &connection)
{
    return runAll(connection, tambahFieldStatements());
}

int TambahField2(Connection &connection)
{
    return runAll(connection, tambahField2Statements());
}

} // namespace SchemaUpgrade
