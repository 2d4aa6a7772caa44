#pragma once
// A prepared statement for updates, with blobs bound by parameter number.
struct sqlite3;
struct sqlite3_stmt;

class PSqlStatement {
public:
    PSqlStatement() = default;
    PSqlStatement(sqlite3 *db, sqlite3_stmt *statement);
    PSqlStatement(PSqlStatement &&other) noexcept;
    // Finalizes a statement it still holds (errors swallowed), then takes over the other's;
    // the other is left without a statement.
    PSqlStatement &operator=(PSqlStatement &&other) noexcept;
    PSqlStatement(const PSqlStatement &) = delete;
    PSqlStatement &operator=(const PSqlStatement &) = delete;
    virtual ~PSqlStatement();

    // Binds a copy of the bytes to parameter index (from 1).
    void BindBlob(int index, const void *data, int length);
    // Runs the statement to completion, resets it and gives the number of rows changed.
    int ExecuteUpdate();
    void Finalize();

private:
    void CheckStatement() const;
    void Release() noexcept;

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
};
