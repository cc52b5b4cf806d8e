#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

class LoginResponseVO;

// Fills the session from a successful sign-in answer ("5001"): signed in,
// the agent's ids and code, the agent's full name as userName, the password
// that was used, and the module list. Every sign-in path uses it. Returns the
// answer as a record (null when the answer does not map).
std::shared_ptr<LoginResponseVO> fillSessionFromSignIn(const nlohmann::json& answer,
                                                       const std::string& password);
