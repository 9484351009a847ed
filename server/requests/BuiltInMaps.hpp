#pragma once

#include <string>
#include <vector>

#include "storage/Storage.hpp"

namespace server::requests {

// The fourteen maps every client carries, sent as the default map list of the "Login" reply.
const std::vector<storage::StoredMap>& builtInMaps();

}  // namespace server::requests
