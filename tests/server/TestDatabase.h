#pragma once

#include <filesystem>
#include <string>

namespace server::test {

// A fresh, empty database for one test: a SQLite file in a temporary folder, or, when
// QUOXLE_TEST_POSTGRES_HOST names the socket folder of a running PostgreSQL server (the test
// script starts one), a new database on that server, dropped afterwards.
class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const std::string& Url() const { return _url; }
    // Runs SQL on the database as its owner, beside the service.
    void RunSql(const std::string& sql) const;
    // The first column of the first row of a query, as text.
    std::string Query(const std::string& sql) const;
    // Runs SQL on the PostgreSQL server's admin database (PostgreSQL only).
    void RunAdminSql(const std::string& sql) const;
    const std::string& PostgresName() const { return _postgresName; }
    // The SQLite file (SQLite only).
    std::filesystem::path SqlitePath() const { return _folder / "levels.db"; }
    bool IsPostgres() const { return !_postgresName.empty(); }
    static bool UsesPostgres();

private:
    std::filesystem::path _folder;
    std::string _postgresName;
    std::string _url;
};

}  // namespace server::test
