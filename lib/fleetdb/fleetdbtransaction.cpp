/*
 * Runs a scope as a transaction or, when a savepoint name was given, through SAVEPOINT statements;
 * a null m_savepoint selects the first form at the commit and the rollback.
 */
#include "fleetdb/fleetdbtransaction.h"

#include "base/sql/psqldatabase.h"
#include "base/sql/psqlexception.h"

#include <string>

FleetDbTransaction::FleetDbTransaction(PSqlDatabase &db, int kind) : m_db(db)
{
    m_db.BeginTransaction(kind);
}

FleetDbTransaction::FleetDbTransaction(PSqlDatabase &db, const char *savepointName)
    : m_db(db), m_savepoint(savepointName)
{
    m_db.ExecuteUpdateUtf8((std::string("SAVEPOINT ") + m_savepoint + ";").c_str());
}

FleetDbTransaction::~FleetDbTransaction()
{
    if (!m_open)
        return;
    try {
        if (!m_savepoint) {
            m_db.RollbackTransaction();
            return;
        }
        // ROLLBACK TO undoes the changes but keeps the savepoint, so RELEASE must follow.
        m_db.ExecuteUpdateUtf8((std::string("ROLLBACK TO ") + m_savepoint + ";").c_str());
        m_db.ExecuteUpdateUtf8((std::string("RELEASE ") + m_savepoint + ";").c_str());
    } catch (const PSqlException &) {
    }
}

void FleetDbTransaction::Commit()
{
    if (m_savepoint)
        m_db.ExecuteUpdateUtf8((std::string("RELEASE ") + m_savepoint + ";").c_str());
    else
        m_db.CommitTransaction();
    // Not reached when the commit throws, so the destructor then rolls back.
    m_open = false;
}
