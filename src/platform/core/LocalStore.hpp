#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace platform {

// The program's persistent key-value store on this device: typed values (records,
// lists, texts, numbers) under text keys, kept in one JSON file. Assignments change
// the values in memory; `flush` writes the whole store out atomically (a temporary
// file, fsync, rename, fsync of the folder), so a crash or a kill leaves either the
// previous file or the new one, never a mix.
class LocalStore {
public:
    // What opening found.
    enum class OpenResult { Fresh, Loaded, Damaged, Unavailable };

    // The folder of the store: $XDG_DATA_HOME/vexmoor, else ~/.local/share/vexmoor.
    static std::string defaultDirectory();

    // Opens (or creates) `<directory>/<name>.json`. A file that is no JSON object, or
    // that another program wrote, is moved aside (".damaged-<time>") and the store starts
    // empty; `message()` then says what happened.
    OpenResult open(const std::string& directory, const std::string& name = "vexmoor");
    OpenResult openResult() const { return result_; }
    bool isOpen() const { return result_ != OpenResult::Unavailable; }
    // A message for the player when the store was damaged or could not be opened.
    const std::string& message() const { return message_; }
    const std::string& path() const { return path_; }

    bool has(const std::string& key) const;
    // The value, or null when absent.
    const nlohmann::json& get(const std::string& key) const;
    std::string getText(const std::string& key, const std::string& fallback = "") const;
    // Keeps the value; a value nested deeper than any record of the program is refused
    // (false), so the store can always be written out and read again.
    bool set(const std::string& key, nlohmann::json value);
    void remove(const std::string& key);

    // Writes the store out; false (with `message()` set) when the file cannot be written.
    bool flush();
    // Flushes made so far (tests and benchmarks).
    int flushCount() const { return flushes_; }

private:
    nlohmann::json data_ = nlohmann::json::object();
    std::string path_;
    std::string message_;
    OpenResult result_ = OpenResult::Unavailable;
    int flushes_ = 0;
};

}  // namespace platform
