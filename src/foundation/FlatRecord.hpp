#pragma once

// The flat record and its codec live in the platform layer, so that the game server reads
// command texts with the same code as the clients.
#include "core/FlatRecord.hpp"

using FlatRecord = platform::FlatRecord;
