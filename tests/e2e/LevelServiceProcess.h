/*
 * Starts a real level service for a test and talks to it over HTTP. LevelServiceProcess picks a
 * port, forks the server, waits until the port accepts a connection and then makes the
 * ServiceClient that Client() hands out. ServiceClient turns each call into a blocking exchange:
 * it builds the address, steps its HttpClient until the request is done and unscrambles the body.
 * A failed request or a server that does not come up is recorded as a GoogleTest failure, which
 * does not stop the test.
 */
#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/HttpClient.h"
#include "model/Config.h"
#include "server/Scrambler.h"

// A player of the level service at an address, as the game's client talks to it: to register
// players, post levels, rate them and read the lists.
class ServiceClient {
public:
    explicit ServiceClient(std::string url) : _url(std::move(url)) {}

    // The unscrambled answer of a request.
    std::string Get(const std::string& path) { return Exchange(_http.Get(Address(path))); }
    std::string Post(const std::string& path, const engine::HttpFormFields& form) {
        return Exchange(_http.PostForm(Address(path), form));
    }
    std::string NewPlayer() { return Get("newUser"); }
    // Posts the puzzle of a level file under the given player and name, and returns the number the
    // service answers. std::stoi throws when the answer does not start with a number, and the
    // parser throws when the file is missing or is not JSON.
    int PostLevel(const std::string& levelFile, const std::string& playerId,
                  const std::string& name) {
        std::ifstream in(levelFile);
        nlohmann::json level = nlohmann::json::parse(in);
        nlohmann::json posted = {{"WI", level["WI"]}, {"NR", level["NR"]}, {"NC", level["NC"]},
                                 {"GM", level["GM"]}, {"SM", level["SM"]}, {"S", level["S"]},
                                 {"CI", playerId},    {"CN", name}};
        return std::stoi(Post("level", {{"json", posted.dump()}}));
    }

private:
    // The path is joined straight on, so the service's url must end with a slash and the path must
    // not bring a query of its own.
    std::string Address(const std::string& path) const {
        return _url + path + "?t=1&p=" + Config::CLIENT_EDITION_TAG +
               "&v=" + std::to_string(Config::VERSION_NB);
    }
    std::string Exchange(const std::shared_ptr<engine::HttpRequest>& request) {
        // Step is called from this loop on the test's own thread; the short sleep keeps the wait
        // from taking a whole processor.
        while (!request->IsDone()) {
            _http.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_FALSE(request->HasError()) << request->Error() << " " << request->Body();
        return server::Scrambler(Config::RESPONSE_SCRAMBLE_OFFSET,
                                 Config::RESPONSE_SCRAMBLE_PERIOD)
            .Unscramble(request->Body());
    }

    std::string _url;
    engine::HttpClient _http;
};

// The quoxle-server program on a free loopback port over a SQLite file, stopped as an operator
// stops it. Games reach it with --server-url Url(), or at publicUrl (a proxy in front of it)
// when one is given.
class LevelServiceProcess {
public:
    LevelServiceProcess(const std::string& executable, const std::filesystem::path& database,
                        const std::string& publicUrl = "") {
        const int port = FreePort();
        _url = "http://127.0.0.1:" + std::to_string(port) + "/";
        // Only the server is told publicUrl. The client made below uses _url and so goes past a
        // proxy.
        const std::string told = publicUrl.empty() ? _url : publicUrl;
        const std::string listen = "127.0.0.1:" + std::to_string(port);
        const std::string db = "sqlite:" + database.string();
        _pid = fork();
        // In the child, execl returns only when the program could not be started. _exit then ends
        // the child without running the exit handlers or flushing the buffers copied from the test
        // process.
        if (_pid == 0) {
            const int devNull = open("/dev/null", O_WRONLY);
            dup2(devNull, STDERR_FILENO);
            execl(executable.c_str(), executable.c_str(), "--listen", listen.c_str(), "--db",
                  db.c_str(), "--server-url", told.c_str(), "--threads", "1",
                  "--writes-per-minute", "0", static_cast<char*>(nullptr));
            _exit(127);
        }
        // Ready once it accepts a connection.
        bool ready = false;
        // Up to 500 tries with 10 ms between them, so about five seconds before the start counts
        // as failed.
        for (int i = 0; i < 500 && !(ready = Accepts(port)); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(ready) << executable << " does not answer at " << listen;
        _client = std::make_unique<ServiceClient>(_url);
    }
    // A copy would hold the same process id and stop the server a second time.
    LevelServiceProcess(const LevelServiceProcess&) = delete;
    LevelServiceProcess& operator=(const LevelServiceProcess&) = delete;
    ~LevelServiceProcess() { Stop(); }

    const std::string& Url() const { return _url; }
    ServiceClient& Client() { return *_client; }
    // Waits for the server to end, so it no longer uses the database file when this returns.
    // Setting _pid to -1 makes a later call, such as the destructor's, do nothing; the test for a
    // positive id also matters because kill with -1 would signal every process it may.
    void Stop() {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            waitpid(_pid, nullptr, 0);
            _pid = -1;
        }
    }

private:
    // Binding to port 0 lets the system choose a free port, which getsockname reads back. The
    // socket is closed so that the server can bind that number itself.
    static int FreePort() {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
        close(s);
        return ntohs(address.sin_port);
    }
    // Each try takes a new socket, since one whose connect failed cannot be relied on for another
    // attempt.
    static bool Accepts(int port) {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        const bool ok = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(s);
        return ok;
    }

    std::string _url;
    pid_t _pid = -1;
    std::unique_ptr<ServiceClient> _client;
};
