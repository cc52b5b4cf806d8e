#include "platform/foundation/plugin.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "platform/foundation/log.h"
#include "platform/foundation/plugin_dependencies.h"

namespace platform {

std::filesystem::path pluginFolder() {
  if (const char* dir = std::getenv("AGENT_PLUGIN_DIR"); dir && *dir) return dir;
  return AGENT_DEFAULT_PLUGIN_DIR;
}

namespace {
std::mutex& pluginMutex() {
  static std::mutex mutex;
  return mutex;
}
std::map<std::string, void*>& loadedPlugins() {
  static std::map<std::string, void*> loaded;  // null: tried and missing
  return loaded;
}
}  // namespace

int pluginsLoaded() {
  std::lock_guard lock(pluginMutex());
  return static_cast<int>(loadedPlugins().size());
}

void* pluginEntry(const std::string& name, const char* symbol) {
  auto& loaded = loadedPlugins();
  std::lock_guard lock(pluginMutex());
  auto it = loaded.find(name);
  if (it == loaded.end()) {
    const auto file = pluginFolder() / ("lib" + name + ".so");
    // The libraries it brings along first, one dlopen each, so that the
    // loader's lock is never held for long (a thread starting meanwhile
    // waits for it). They stay loaded, as the plug-in does. Bound at once: a
    // library that needs a symbol only another of the plug-in's libraries
    // gives fails here, harmlessly, and comes with the plug-in as before.
    for (const auto& library : dependenciesToLoad(file)) {
      ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
      // A thread woken as the lock came free takes it before the next one.
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = ::dlerror();
      log("plug-in", file.string() + " not loaded: " + (why ? why : "?"));
    }
    it = loaded.emplace(name, handle).first;
  }
  if (!it->second) return nullptr;
  void* entry = ::dlsym(it->second, symbol);
  if (!entry) log("plug-in", name + " lacks " + symbol);
  return entry;
}

}  // namespace platform
