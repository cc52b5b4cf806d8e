#pragma once

#include <string>
#include <utility>
#include <vector>

// Addresses on the agent server: its base address (the setting serverBaseUrl),
// "/", then the path.
std::string agentServerUrl(const std::string& path);
// The request endpoint: the base address, "/", "vek/main?digest=".
std::string mainRequestUrl();
// The headers a request to `url` goes with: the stored app token as
// "appToken" when the address is one of the agent server's servlets (which
// know the agent's signed-in device by it), none for any other address.
std::vector<std::pair<std::string, std::string>> agentServerHeaders(const std::string& url);
