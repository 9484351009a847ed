#pragma once

namespace shell {

inline constexpr const char* kClientVersion = "1.8.7";

}  // namespace shell
