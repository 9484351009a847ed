#pragma once

#include <string>

namespace server::storage::schema {

// Both stores keep one schema under one version number, each in its own dialect: version 1 the
// tables, 2 account roles, 3 name keys as folded names. A store opened on an older database runs
// every newer step in one transaction; a newer database is refused and left as it is.
constexpr int kVersion = 3;

// The version from which name keys are the NFKC case-folded names.
constexpr int kFoldedNameKeys = 3;

inline std::string newerVersionMessage(int found) {
    return "the database has schema version " + std::to_string(found) + ", newer than this server's " +
           std::to_string(kVersion) + "; it was left unchanged: run a newer vexmoor-server on it";
}

}  // namespace server::storage::schema
