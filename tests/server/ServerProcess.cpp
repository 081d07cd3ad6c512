/*
 * Runs the quoxle-server binary as a child process, waits until it answers over HTTP, and ends it
 * with signals. The child's process id is the state the methods share: the constructor, Kill and
 * Terminate set it to -1 once they have reaped the child, so the destructor sends no signal to an
 * id the system may have given away. The port check and the memory reading take their data from
 * Linux's /proc.
 */
#include "server/ServerProcess.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/ip/tcp.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "server/HttpTestClient.h"

namespace server::test {
namespace {

// The child never returns from here: it either becomes the server or exits. A negative logFd
// leaves it the caller's standard error.
pid_t Spawn(const std::vector<std::string>& arguments, int logFd) {
    std::vector<std::string> all = {QUOXLE_SERVER_BINARY};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const pid_t pid = fork();
    if (pid == 0) {
        if (logFd >= 0) {
            dup2(logFd, STDERR_FILENO);
        }
        // These pointers lead into the strings of all, which must stay unchanged until execv has
        // copied them. execv finds the end of the list by the null pointer.
        std::vector<char*> argv;
        for (std::string& argument : all) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        execv(QUOXLE_SERVER_BINARY, argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and buffered output
        // inherited from the test process; RunToEnd then reports 127.
        _exit(127);
    }
    return pid;
}

// True when the socket listening on the loopback port is one of the process's own. FreePort's
// port is free only when it looks: another test's server may take it before this one binds it,
// and would then answer this test's requests from its own database.
bool ListensOn(pid_t pid, unsigned short port) {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    // The first line of the table holds column titles.
    std::getline(table, line);
    char local[16];
    std::snprintf(local, sizeof local, "0100007F:%04X", port);
    std::string inode;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, address, remote, state, queues, timer, retransmits, uid, timeout;
        fields >> slot >> address >> remote >> state >> queues >> timer >> retransmits >> uid >>
            timeout >> inode;
        // State 0A is LISTEN. Accepted connections on the same local address and port have other
        // states and must not match.
        if (address == local && state == "0A") {
            break;
        }
        // Without this, the inode of the last row would remain when no row matches.
        inode.clear();
    }
    if (inode.empty()) {
        return false;
    }
    const std::string socket = "socket:[" + inode + "]";
    std::error_code error;
    // When the process is already gone, the error argument makes this an empty range instead of an
    // exception, and the answer is false.
    for (const auto& fd :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        if (std::filesystem::read_symlink(fd.path(), error).string() == socket) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Port 0 lets the system choose. The acceptor closes on return, which leaves the port open to the
// server started next, but also to others.
unsigned short ServerProcess::FreePort() {
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return acceptor.local_endpoint().port();
}

int ServerProcess::RunToEnd(const std::vector<std::string>& arguments) {
    const pid_t pid = Spawn(arguments, -1);
    int status = 0;
    waitpid(pid, &status, 0);
    // -1 stands for an end by a signal, which has no exit status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ServerProcess::ServerProcess(const std::string& databaseUrl, unsigned short port,
                             const std::vector<std::string>& options, int logFd)
    : _port(port) {
    std::vector<std::string> arguments = {"--listen",
                                          "127.0.0.1:" + std::to_string(port),
                                          "--db",
                                          databaseUrl,
                                          "--threads",
                                          "2",
                                          "--writes-per-minute",
                                          "0"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    _pid = Spawn(arguments, logFd);
    // 400 tries with pauses of 25 ms give the server about 10 s, plus the time the requests take.
    for (int i = 0; i < 400; ++i) {
        int status = 0;
        if (waitpid(_pid, &status, WNOHANG) == _pid) {
            // It ended (a port it could not bind): nothing of it is left to kill.
            _pid = -1;
            break;
        }
        try {
            // Both checks are needed: a 200 shows only that some server answers on the port. A
            // connection refused during startup throws, and the loop tries again.
            if (HttpTestClient(port).Get("/config").status == 200 && ListensOn(_pid, port)) {
                return;
            }
        } catch (const std::exception&) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    // This records a failure without throwing, so the object still exists and its destructor kills
    // a child that is running but never answered.
    ADD_FAILURE() << "quoxle-server did not start on port " << port
                  << " (or another process holds that port)";
}

ServerProcess::~ServerProcess() {
    if (_pid > 0) {
        Kill();
    }
}

void ServerProcess::Kill() {
    if (_pid <= 0) {
        return;
    }
    // SIGKILL cannot be caught or ignored, so the wait below needs no time limit.
    kill(_pid, SIGKILL);
    waitpid(_pid, nullptr, 0);
    _pid = -1;
}

int ServerProcess::Terminate() {
    kill(_pid, SIGTERM);
    for (int i = 0; i < 400; ++i) {
        int status = 0;
        if (waitpid(_pid, &status, WNOHANG) == _pid) {
            _pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    // After about 10 s of polling the child is killed, so a server that hangs on SIGTERM cannot
    // block the test run.
    Kill();
    return -1;
}

bool ServerProcess::IsAlive() const {
    int status = 0;
    return _pid > 0 && waitpid(_pid, &status, WNOHANG) == 0;
}

long ServerProcess::ResidentKiB() const {
    std::ifstream status("/proc/" + std::to_string(_pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:")) {
            // The 6 skips the label "VmRSS:"; stol then passes over the blanks and stops before
            // the unit.
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

}  // namespace server::test
