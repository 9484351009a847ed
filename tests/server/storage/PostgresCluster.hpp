#pragma once

#include <memory>
#include <string>
#include <sys/types.h>

namespace storage_test {

// A PostgreSQL server of the tests' own: a data folder in a temporary folder (copied from one
// made by initdb, kept beside it for the next test process), the server on a free loopback port,
// stopped and removed when the test process ends. As root it runs as the "postgres" user (or
// "nobody"), since PostgreSQL refuses to run as root.
class PostgresCluster {
public:
    static constexpr const char* kUser = "vx_test";
    static constexpr const char* kPassword = "vx-test-secret";

    // The process's cluster, started at its first use. Nothing when PostgreSQL is not installed;
    // `problem` then says so, and it holds the server's log when PostgreSQL failed to start.
    static PostgresCluster* shared(std::string& problem, bool& installed);

    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // A new empty database; answers its name.
    std::string createDatabase();
    // The address of a database, with the password or without it.
    std::string url(const std::string& database, bool withPassword = true) const;
    int port() const { return port_; }
    // Runs SQL of the test's own on a database; answers an error text, or "" on success.
    std::string execute(const std::string& database, const std::string& sql) const;

private:
    PostgresCluster() = default;
    bool start(const std::string& binDir, std::string& problem);

    std::string folder_;
    pid_t server_ = -1;
    pid_t owner_ = -1;  // a forked child that ends never stops its parent's server
    int port_ = 0;
    int databases_ = 0;
};

}  // namespace storage_test
