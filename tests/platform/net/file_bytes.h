#pragma once

// Files' bytes for the download tests: made up, and read back.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace nettest {

// `size` bytes of no pattern a transfer could mistake, the same for the
// same seed.
inline std::string patterned(size_t size, uint32_t seed) {
  std::string bytes(size, '\0');
  for (auto& c : bytes) {
    seed = seed * 1103515245 + 12345;
    c = static_cast<char>(seed >> 16);
  }
  return bytes;
}

// A file's whole content ("" for none).
inline std::string contentsOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace nettest
