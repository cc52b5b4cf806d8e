/*
 * Settles where the application keeps its data and finds its resources, and turns names from
 * outside into file paths. configure and the setters write the same two fields, the last call
 * winning; the getters work out their answer at each call and fall back to the environment and
 * defaults while a field is empty. Paths are returned by value, so one handed out earlier does not
 * follow a later change.
 */
#include "app_paths.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/foundation/owner_only.h"

#ifndef AGENT_DEFAULT_RESOURCES_DIR
#define AGENT_DEFAULT_RESOURCES_DIR "resources"
#endif

namespace platform {

AppPaths& AppPaths::shared() {
  static AppPaths* paths = new AppPaths;  // made on first use, never destroyed
  return *paths;
}

void AppPaths::configure(int argc, const char* const* argv) {
  // The environment is read first so that the arguments below can overwrite it. An empty variable
  // counts as unset.
  if (const char* env = std::getenv("AGENT_DATA_DIR"); env && *env) dataDir_ = env;
  if (const char* env = std::getenv("AGENT_RESOURCES_DIR"); env && *env) resourcesDir_ = env;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // As the last argument, with no value after it, the option is ignored. "--data-dir=" with
    // nothing behind it empties the field, and dataDir() then falls back.
    if (arg == "--data-dir" && i + 1 < argc)
      dataDir_ = argv[++i];
    else if (arg.starts_with("--data-dir="))
      dataDir_ = std::string(arg.substr(11));
    else if (arg == "--resources-dir" && i + 1 < argc)
      resourcesDir_ = argv[++i];
  }
}

void AppPaths::setDataDir(std::filesystem::path dir) {
  dataDir_ = std::move(dir);
}
void AppPaths::setResourcesDir(std::filesystem::path dir) {
  resourcesDir_ = std::move(dir);
}

std::filesystem::path AppPaths::dataDir() const {
  if (!dataDir_.empty()) return dataDir_;
  // Asked again here because configure may not have run.
  if (const char* env = std::getenv("AGENT_DATA_DIR"); env && *env) return env;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "agentapp";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : "/tmp") / ".local/share/agentapp";
}

std::filesystem::path AppPaths::documentsDir() const {
  return dataDir() / "Documents";
}
std::filesystem::path AppPaths::documentsTempDir() const {
  return documentsDir() / "temp";
}

std::filesystem::path AppPaths::resourcesDir() const {
  if (!resourcesDir_.empty()) return resourcesDir_;
  if (const char* env = std::getenv("AGENT_RESOURCES_DIR"); env && *env) return env;
  return AGENT_DEFAULT_RESOURCES_DIR;
}

// The result speaks for making the folders only; the tightening runs even when that failed.
bool AppPaths::ensureFolders() const {
  // Folders made 0700; what an earlier run left readable to others is
  // tightened (databases, stores, downloads).
  const bool made = createOwnerFolders(documentsTempDir());
  tightenToOwner(dataDir());
  return made;
}

std::optional<std::filesystem::path> joinInside(const std::filesystem::path& folder,
                                                std::string_view name) {
  // C file calls end a name at its first NUL, so the file opened would differ from the name
  // checked here.
  if (name.find('\0') != std::string_view::npos) return std::nullopt;
  std::vector<std::string_view> steps;
  size_t start = 0;
  for (size_t i = 0; i <= name.size(); ++i) {
    // The loop runs one past the end so that the last step is closed too.
    if (i == name.size() || name[i] == '/' || name[i] == '\\') {
      std::string_view step = name.substr(start, i - start);
      // "../a/./b.txt" keeps "a" and "b.txt", which are joined below as "a_b.txt".
      if (!step.empty() && step != "." && step != "..") steps.push_back(step);
      start = i + 1;
    }
  }
  // A name such as "../.." leaves no step; joining it would give the folder itself.
  if (steps.empty()) return std::nullopt;
  std::string flat;
  for (size_t i = 0; i < steps.size(); ++i) {
    if (i) flat += '_';
    flat += steps[i];
  }
  if (flat.size() > NAME_MAX) return std::nullopt;
  return folder / flat;
}

}  // namespace platform
