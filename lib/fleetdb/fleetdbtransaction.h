#pragma once
// A transaction or savepoint of the fleet database held for a scope: begun by the constructor
// (which throws PSqlException when it cannot begin), ended by Commit, rolled back by the
// destructor when it was not committed. A failed rollback is ignored: the caller reports its
// own failure.
class PSqlDatabase;

class FleetDbTransaction
{
public:
    // A transaction of the SQL layer's kinds (0 plain, 3 immediate).
    FleetDbTransaction(PSqlDatabase &db, int kind);
    // A savepoint, which nests inside a transaction and begins one outside it.
    FleetDbTransaction(PSqlDatabase &db, const char *savepointName);
    ~FleetDbTransaction();
    FleetDbTransaction(const FleetDbTransaction &) = delete;
    FleetDbTransaction &operator=(const FleetDbTransaction &) = delete;

    void Commit();

private:
    PSqlDatabase &m_db;
    const char *m_savepoint = nullptr;
    bool m_open = true;
};
