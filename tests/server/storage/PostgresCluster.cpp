#include "PostgresCluster.hpp"

#include <libpq-fe.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace storage_test {

namespace fs = std::filesystem;

namespace {

// The folder of initdb and postgres: VX_POSTGRES_BIN, else the newest of Debian's
// /usr/lib/postgresql/<version>/bin, else the PATH.
std::string findBinDir() {
    auto usable = [](const fs::path& dir) {
        return ::access((dir / "initdb").c_str(), X_OK) == 0 && ::access((dir / "postgres").c_str(), X_OK) == 0;
    };
    if (const char* dir = std::getenv("VX_POSTGRES_BIN"); dir && usable(dir)) return dir;
    std::error_code ec;
    int best = -1;
    std::string found;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        const std::string name = entry.path().filename().string();
        const int version = std::atoi(name.c_str());
        if (version > best && usable(entry.path() / "bin")) {
            best = version;
            found = (entry.path() / "bin").string();
        }
    }
    if (!found.empty()) return found;
    if (const char* path = std::getenv("PATH")) {
        std::stringstream dirs(path);
        for (std::string dir; std::getline(dirs, dir, ':');)
            if (!dir.empty() && usable(dir)) return dir;
    }
    return "";
}

// Who runs the server: the test's own user, or an unprivileged one when the tests run as root.
struct Runner {
    bool switchUser = false;
    uid_t uid = 0;
    gid_t gid = 0;
};

Runner runner() {
    Runner r;
    if (::geteuid() != 0) return r;
    for (const char* name : {"postgres", "nobody"}) {
        if (const passwd* pw = ::getpwnam(name)) {
            r.switchUser = true;
            r.uid = pw->pw_uid;
            r.gid = pw->pw_gid;
            return r;
        }
    }
    return r;
}

void giveTo(const Runner& r, const fs::path& path) {
    if (r.switchUser && ::chown(path.c_str(), r.uid, r.gid) != 0) {
        // The run below then fails with its own message.
    }
}

std::string makeTempFolder(const std::string& stem) {
    std::string pattern = (fs::temp_directory_path() / (stem + "XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) return "";
    return buffer.data();
}

// Starts a program as the runner, its output to `log`, in `folder`. In the child only calls that
// are safe after fork in a threaded process are made.
pid_t spawn(const Runner& r, const std::vector<std::string>& args, const std::string& folder, const std::string& log,
            bool stopWithParent) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child != 0) return child;
    if (r.switchUser) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(r.gid) != 0 || ::setuid(r.uid) != 0) ::_exit(126);
    }
    // Set after the user changed, which clears it: the server stops when the test process ends,
    // however it ends.
    if (stopWithParent) {
        ::prctl(PR_SET_PDEATHSIG, SIGQUIT);
        if (::getppid() != parent) ::_exit(1);
    }
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd >= 0) {
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

int run(const Runner& r, const std::vector<std::string>& args, const std::string& folder, const std::string& log) {
    const pid_t child = spawn(r, args, folder, log, false);
    if (child < 0) return -1;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t length = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

// One data folder made by initdb for every test process of this user and PostgreSQL version;
// each copies it rather than running initdb again. Made in a folder of its own and renamed into
// place, so a process never copies half a folder.
std::string templateFolder(const Runner& r, const std::string& binDir, std::string& problem) {
    std::string key = binDir;
    for (char& c : key)
        if (c == '/') c = '-';
    const fs::path folder =
        fs::temp_directory_path() / ("vx-pg-template" + key + "-" + std::to_string(r.switchUser ? r.uid : ::geteuid()));
    if (fs::exists(folder / "data" / "PG_VERSION")) return folder.string();
    const std::string work = makeTempFolder("vx-pg-init-");
    if (work.empty()) {
        problem = "cannot make a temporary folder";
        return "";
    }
    giveTo(r, work);
    const std::string passwordFile = work + "/password";
    {
        std::ofstream out(passwordFile);
        out << PostgresCluster::kPassword << "\n";
    }
    giveTo(r, passwordFile);
    const std::string log = work + "/initdb.log";
    const int status = run(r,
                           {binDir + "/initdb", "-D", work + "/data", "-U", PostgresCluster::kUser,
                            "--pwfile=" + passwordFile, "--auth-local=trust", "--auth-host=scram-sha-256", "-E",
                            "UTF8", "--locale=C", "-N"},
                           work, log);
    if (status != 0) {
        problem = "initdb failed (status " + std::to_string(status) + "):\n" + readFile(log);
        fs::remove_all(work);
        return "";
    }
    fs::remove(passwordFile);
    std::error_code ec;
    fs::rename(work, folder, ec);
    if (ec) fs::remove_all(work);  // another process was first; its folder serves as well
    if (!fs::exists(folder / "data" / "PG_VERSION")) {
        problem = "the initdb folder " + folder.string() + " is incomplete";
        return "";
    }
    return folder.string();
}

}  // namespace

PostgresCluster* PostgresCluster::shared(std::string& problem, bool& installed) {
    static std::mutex mutex;
    static std::unique_ptr<PostgresCluster> cluster;
    static std::string failure;
    static bool tried = false;
    static bool present = false;
    std::lock_guard lock(mutex);
    if (!tried) {
        tried = true;
        const std::string binDir = findBinDir();
        present = !binDir.empty();
        if (!present) {
            failure = "PostgreSQL is not installed (no initdb and postgres in /usr/lib/postgresql/*/bin, "
                      "VX_POSTGRES_BIN or the PATH); tools/install-deps installs it";
        } else {
            auto made = std::unique_ptr<PostgresCluster>(new PostgresCluster());
            if (made->start(binDir, failure)) cluster = std::move(made);
        }
    }
    problem = failure;
    installed = present;
    return cluster.get();
}

bool PostgresCluster::start(const std::string& binDir, std::string& problem) {
    const Runner r = runner();
    const std::string templ = templateFolder(r, binDir, problem);
    if (templ.empty()) return false;
    folder_ = makeTempFolder("vx-pg-");
    if (folder_.empty()) {
        problem = "cannot make a temporary folder";
        return false;
    }
    owner_ = ::getpid();
    giveTo(r, folder_);
    const std::string log = folder_ + "/server.log";
    if (run(r, {"/bin/cp", "-a", templ + "/data", folder_ + "/data"}, folder_, log) != 0) {
        problem = "cannot copy the initdb folder:\n" + readFile(log);
        return false;
    }
    // A port found free may be taken before the server binds it: then another is tried.
    for (int attempt = 0; attempt < 5; ++attempt) {
        port_ = freePort();
        server_ = spawn(r,
                        {binDir + "/postgres", "-D", folder_ + "/data", "-p", std::to_string(port_), "-c",
                         "listen_addresses=127.0.0.1", "-c", "unix_socket_directories=", "-c", "fsync=off", "-c",
                         "max_connections=60", "-c", "shared_buffers=16MB"},
                        folder_, log, true);
        const std::string ping = "host=127.0.0.1 port=" + std::to_string(port_) + " dbname=postgres user=" + kUser +
                                 " connect_timeout=2";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        bool exited = false;
        while (std::chrono::steady_clock::now() < deadline) {
            if (PQping(ping.c_str()) == PQPING_OK) return true;
            int status = 0;
            if (::waitpid(server_, &status, WNOHANG) == server_) {
                exited = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!exited) {
            ::kill(server_, SIGQUIT);
            ::waitpid(server_, nullptr, 0);
        }
        server_ = -1;
        const std::string text = readFile(log);
        if (text.find("could not bind") == std::string::npos && text.find("already in use") == std::string::npos) {
            problem = "the PostgreSQL server did not start:\n" + text;
            return false;
        }
    }
    problem = "no free port for the PostgreSQL server:\n" + readFile(log);
    return false;
}

PostgresCluster::~PostgresCluster() {
    if (::getpid() != owner_) return;
    if (server_ > 0) {
        ::kill(server_, SIGQUIT);  // immediate shutdown: the folder goes anyway
        ::waitpid(server_, nullptr, 0);
    }
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
}

std::string PostgresCluster::url(const std::string& database, bool withPassword) const {
    return std::string("postgresql://") + kUser + (withPassword ? std::string(":") + kPassword : "") +
           "@127.0.0.1:" + std::to_string(port_) + "/" + database;
}

std::string PostgresCluster::createDatabase() {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    const std::string name = "vx_" + std::to_string(++databases_);
    const std::string error = execute("postgres", "CREATE DATABASE " + name);
    if (!error.empty()) return "";
    return name;
}

std::string PostgresCluster::execute(const std::string& database, const std::string& sql) const {
    PGconn* conn = PQconnectdb(url(database).c_str());
    std::string error;
    if (PQstatus(conn) != CONNECTION_OK) {
        error = PQerrorMessage(conn);
    } else {
        PGresult* result = PQexec(conn, sql.c_str());
        const auto status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) error = PQresultErrorMessage(result);
        PQclear(result);
    }
    PQfinish(conn);
    return error;
}

}  // namespace storage_test
