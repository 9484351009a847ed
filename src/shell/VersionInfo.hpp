#pragma once

namespace shell {

inline constexpr const char* kClientVersion = "0.1.0";

}  // namespace shell
