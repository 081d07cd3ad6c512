#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace server::test {

// The real quoxle-server in a child process on a loopback port, started with the test's
// database and options; ready once it answers.
class ServerProcess {
public:
    // logFd: where its standard error goes (-1: the test's own).
    ServerProcess(const std::string& databaseUrl, unsigned short port,
                  const std::vector<std::string>& options = {}, int logFd = -1);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    static unsigned short FreePort();
    // Runs quoxle-server to its end with these arguments; its exit status.
    static int RunToEnd(const std::vector<std::string>& arguments);

    void Kill();
    // SIGTERM and wait: the exit status, or -1 when it did not exit by itself.
    int Terminate();
    bool IsAlive() const;
    // Resident memory in KiB.
    long ResidentKiB() const;
    unsigned short Port() const { return _port; }

private:
    pid_t _pid = -1;
    unsigned short _port;
};

}  // namespace server::test
