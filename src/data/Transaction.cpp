/*
 * Guards one transaction. m_began records whether BEGIN succeeded and m_open whether it still
 * needs ending, so commit and rollback each end it at most once.
 */
#include "data/Transaction.h"

#include "data/Connection.h"

Transaction::Transaction(Connection &db) : m_db(db)
{
    const Result<bool> begun = m_db.beginTrans();
    m_began = begun.ok();
    m_open = m_began;
    if (!m_began)
        m_error = begun.message();
}

Transaction::~Transaction()
{
    rollback();
}

Result<bool> Transaction::commit()
{
    if (!m_began)
        return Result<bool>::failure(m_error);
    if (!m_open)
        return Result<bool>::failure(QStringLiteral("The transaction has already ended."));
    const Result<bool> committed = m_db.commitTrans();
    if (!committed) {
        m_error = committed.message();
        // rollback clears m_open, so the destructor's later call returns at once.
        rollback();
        return committed;
    }
    m_open = false;
    return true;
}

Result<bool> Transaction::rollback()
{
    if (!m_open)
        return true;
    m_open = false;
    // SQLite may already have rolled back on its own (e.g. after a full disk).
    if (!m_db.inTransaction())
        return true;
    return m_db.rollbackTrans();
}
