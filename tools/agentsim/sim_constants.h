#pragma once

#include <cstdint>

namespace agentsim {

// Content types of the answers.
inline constexpr const char* kJson = "application/json;charset=UTF-8";
inline constexpr const char* kHtml = "text/html; charset=utf-8";

// The demo agents' ids: agent01, agent02 (李秀英, leads 浦东营销一部) and agent03
// (王小明, leads 浦西营销二部).
inline constexpr int64_t kAgent01 = 1024;
inline constexpr int64_t kAgent02 = 4300000000123;
inline constexpr int64_t kAgent03 = 3001;

}  // namespace agentsim
