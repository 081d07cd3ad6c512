#pragma once

#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

// One prepared statement of a SQLite connection. Parameters are bound by position from 1;
// columns are read from 0. Every failure throws StoreError.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& Bind(int index, long long value);
    SqliteStatement& Bind(int index, double value);
    SqliteStatement& Bind(int index, std::string_view value);

    // True while a row is available.
    bool Step();
    // Clears the bindings and makes the statement ready to run again.
    void Reset();
    // Runs a statement that returns no row; the number of rows it changed.
    int Execute();

    long long Int(int column) const;
    double Real(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;

private:
    sqlite3* _db;
    sqlite3_stmt* _statement = nullptr;
};

}  // namespace server
