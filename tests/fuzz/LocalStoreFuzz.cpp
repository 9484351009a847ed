// The local store opening any file: it loads or sets the file aside, and whatever it holds
// then is written out and read back.
#include "platform/core/LocalStore.hpp"
#include "platform/core/Trace.hpp"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// In memory where the machine has it: every save syncs to the device, and a busy disk
// would make each input slow.
const fs::path& folder() {
    static const fs::path dir = (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                                ("vx_store_fuzz_" + std::to_string(::getpid()));
    return dir;
}

}  // namespace

// Every refused input is traced; thousands a second would bury the fuzzer's own report.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::setTraceQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& dir = folder();
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "vexmoor.json", std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                                static_cast<std::streamsize>(size));
    platform::LocalStore store;
    const auto opened = store.open(dir.string());
    check(opened == platform::LocalStore::OpenResult::Loaded || opened == platform::LocalStore::OpenResult::Damaged);
    // What the program reads at start-up, as it reads it.
    (void)store.getText("spn");
    const auto stats = store.get("stats");
    if (stats.is_object()) (void)stats.value("wins", nlohmann::json()).dump();
    store.set("spn", "Fuzzed");
    check(store.flush());
    platform::LocalStore again;
    check(again.open(dir.string()) == platform::LocalStore::OpenResult::Loaded);
    check(again.getText("spn") == "Fuzzed");
    return 0;
}
