#include "server/TestDatabase.h"

#include <libpq-fe.h>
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

void RunAdmin(const std::string& sql) {
    PGconn* connection = PQconnectdb(PostgresUrl("postgres").c_str());
    if (PQstatus(connection) != CONNECTION_OK) {
        const std::string message = PQerrorMessage(connection);
        PQfinish(connection);
        throw std::runtime_error("test database server: " + message);
    }
    PGresult* result = PQexec(connection, sql.c_str());
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    const std::string message = PQerrorMessage(connection);
    PQclear(result);
    PQfinish(connection);
    if (!ok) {
        throw std::runtime_error("test database server: " + message);
    }
}

std::string UniqueName() {
    static std::atomic<int> counter{0};
    return "quoxle_test_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
}

}  // namespace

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
