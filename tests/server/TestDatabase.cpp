/*
 * Gives each test its own database and lets it run SQL there beside the service. The constructor
 * picks PostgreSQL or SQLite from the environment and creates the database or its folder; the
 * destructor drops or deletes it. A non-empty _postgresName marks the PostgreSQL case, and RunSql
 * and Query branch on it. Each call opens and closes its own connection, so nothing stays open
 * between calls.
 */
#include "server/TestDatabase.h"

#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>

namespace server::test {
namespace {

const char* PostgresHost() {
    return std::getenv("QUOXLE_TEST_POSTGRES_HOST");
}

std::string PostgresUrl(const std::string& database) {
    return "postgresql://postgres@/" + database + "?host=" + PostgresHost();
}

void RunOn(const std::string& database, const std::string& sql) {
    PGconn* connection = PQconnectdb(PostgresUrl(database).c_str());
    if (PQstatus(connection) != CONNECTION_OK) {
        // The connection owns its error text, so it is copied before PQfinish frees it.
        const std::string message = PQerrorMessage(connection);
        PQfinish(connection);
        throw std::runtime_error("test database server: " + message);
    }
    PGresult* result = PQexec(connection, sql.c_str());
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK ||
                    PQresultStatus(result) == PGRES_TUPLES_OK;
    const std::string message = PQerrorMessage(connection);
    PQclear(result);
    PQfinish(connection);
    if (!ok) {
        throw std::runtime_error("test database server: " + message);
    }
}

// Databases are created and dropped from "postgres", since PostgreSQL refuses to drop the database
// a session is connected to.
void RunAdmin(const std::string& sql) {
    RunOn("postgres", sql);
}

// The process id keeps parallel test processes apart, the counter the databases within one
// process: process 4711 starts with quoxle_test_4711_1.
std::string UniqueName() {
    static std::atomic<int> counter{0};
    return "quoxle_test_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
}

}  // namespace

void TestDatabase::RunSql(const std::string& sql) const {
    if (IsPostgres()) {
        RunOn(_postgresName, sql);
        return;
    }
    sqlite3* db = nullptr;
    sqlite3_open(SqlitePath().c_str(), &db);
    // Waits up to 5 s for a lock held by another connection, such as the service's, before giving
    // up.
    sqlite3_busy_timeout(db, 5000);
    char* error = nullptr;
    const int result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error == nullptr ? "" : error;
    sqlite3_free(error);
    sqlite3_close(db);
    if (result != SQLITE_OK) {
        throw std::runtime_error("test database: " + message);
    }
}

// A failed query, an empty result and a null value all come back as "".
std::string TestDatabase::Query(const std::string& sql) const {
    if (IsPostgres()) {
        PGconn* connection = PQconnectdb(PostgresUrl(_postgresName).c_str());
        PGresult* result = PQexec(connection, sql.c_str());
        std::string value = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0
                                ? PQgetvalue(result, 0, 0)
                                : "";
        PQclear(result);
        PQfinish(connection);
        return value;
    }
    sqlite3* db = nullptr;
    sqlite3_open(SqlitePath().c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    std::string value;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        value = text == nullptr ? "" : reinterpret_cast<const char*>(text);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

void TestDatabase::RunAdminSql(const std::string& sql) const {
    RunAdmin(sql);
}

bool TestDatabase::UsesPostgres() {
    return PostgresHost() != nullptr;
}

TestDatabase::TestDatabase() {
    if (UsesPostgres()) {
        _postgresName = UniqueName();
        RunAdmin("CREATE DATABASE " + _postgresName);
        _url = PostgresUrl(_postgresName);
        return;
    }
    _folder = std::filesystem::temp_directory_path() / UniqueName();
    std::filesystem::create_directories(_folder);
    _url = "sqlite:" + (_folder / "levels.db").string();
}

TestDatabase::~TestDatabase() {
    if (IsPostgres()) {
        try {
            // FORCE ends sessions that are still connected, which would otherwise make the drop
            // fail.
            RunAdmin("DROP DATABASE IF EXISTS " + _postgresName + " WITH (FORCE)");
        } catch (const std::exception&) {
            // A database left behind goes with the temporary server.
        }
        return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(_folder, ignored);
}

}  // namespace server::test
