#pragma once

#include <filesystem>
#include <string>

namespace platform {

// The application's own plug-ins: small shared modules built beside it, each
// wrapping a library that the first screen does not need (the keyring
// client, the window library, the PDF renderer, the media framework), so
// that library is loaded the first time something uses it instead of at
// start. The plug-in NAME is the file libNAME.so in the plug-in folder (the
// environment's AGENT_PLUGIN_DIR, else the build's own) and offers one
// entry function, `extern "C"`, that returns its interface.

// The plug-in folder, where programs the application starts to do work
// apart (the PDF page drawer) lie beside the plug-ins.
std::filesystem::path pluginFolder();

// The entry `symbol` of the plug-in `name`, which is loaded on first use and
// stays loaded; null when the plug-in or its entry is missing (logged once).
void* pluginEntry(const std::string& name, const char* symbol);
// How many plug-ins the process has loaded (tried to) so far.
int pluginsLoaded();

// The interface a plug-in's entry `Interface* symbol()` returns; null
// without the plug-in.
template <class Interface>
Interface* pluginInterface(const std::string& name, const char* symbol) {
  using Entry = Interface* (*)();
  auto entry = reinterpret_cast<Entry>(pluginEntry(name, symbol));
  return entry ? entry() : nullptr;
}

}  // namespace platform

// Marks a plug-in's entry function, the one symbol it exports.
#define AGENT_PLUGIN_ENTRY extern "C" __attribute__((visibility("default")))
