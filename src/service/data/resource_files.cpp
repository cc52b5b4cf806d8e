/*
 * Looks for a file by name in a fixed order of folders and returns the first path that exists.
 * referenceDatabase tries Documents, then falls back on bundledResource.
 */
#include "service/data/resource_files.h"

#include "platform/foundation/app_paths.h"
#include "platform/foundation/local_file.h"

namespace {

std::optional<std::filesystem::path> existing(std::filesystem::path file) {
  if (platform::localFileExists(file)) return file;
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> bundledResource(std::string_view name) {
  if (auto file = existing(platform::AppPaths::shared().resourcesDir() / name)) return file;
#ifdef AGENT_GENERATED_RESOURCES_DIR
  // Compiled in only where the build defines this folder; elsewhere the resources folder alone is
  // searched.
  if (auto file = existing(std::filesystem::path(AGENT_GENERATED_RESOURCES_DIR) / name))
    return file;
#endif
  return std::nullopt;
}

std::optional<std::filesystem::path> referenceDatabase(std::string_view name) {
  if (auto copy = existing(platform::AppPaths::shared().documentsDir() / name)) return copy;
  return bundledResource(name);
}
