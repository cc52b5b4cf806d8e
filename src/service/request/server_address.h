#pragma once

#include <string>

// Addresses on the agent server: its base address (the setting serverBaseUrl),
// "/", then the path.
std::string agentServerUrl(const std::string& path);
// The request endpoint: the base address, "/", "vek/main?digest=".
std::string mainRequestUrl();
