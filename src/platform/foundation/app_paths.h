#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The application's folders. The data folder is, in order of preference, the
// "--data-dir" command-line value, the AGENT_DATA_DIR environment variable,
// or "agentapp" under the XDG data home. Resources are read-only: the
// AGENT_RESOURCES_DIR environment variable, or the folder the build names.
class AppPaths {
 public:
  static AppPaths& shared();

  // Reads "--data-dir DIR" / "--data-dir=DIR" and the environment.
  void configure(int argc, const char* const* argv);
  void setDataDir(std::filesystem::path dir);
  void setResourcesDir(std::filesystem::path dir);

  std::filesystem::path dataDir() const;
  std::filesystem::path documentsDir() const;      // <data>/Documents
  std::filesystem::path documentsTempDir() const;  // <data>/Documents/temp
  std::filesystem::path resourcesDir() const;
  // Makes the data, Documents and Documents/temp folders (0700) and takes
  // the group's and others' rights from what the data folder holds.
  bool ensureFolders() const;

 private:
  std::filesystem::path dataDir_;
  std::filesystem::path resourcesDir_;
};

// Joins a name that came from outside (a server, a file) to a folder so that
// the result always lies directly inside that folder: separators and the
// "." and ".." steps are neutralised, and a name with a NUL byte, nothing
// left after that, or more bytes than a file name may have (NAME_MAX) is
// refused.
std::optional<std::filesystem::path> joinInside(const std::filesystem::path& folder,
                                                std::string_view name);

}  // namespace platform
