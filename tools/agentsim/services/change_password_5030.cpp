/*
 * Checks the old password through the counted sign-in tries, then writes a fresh salt and hash,
 * and last the password digest.
 */
#include "password_digests.h"
#include "secrets.h"
#include "services/services.h"
#include "sign_in_tries.h"

namespace agentsim {

// "5030": replaces the signed-in agent's password when "oldPassWord" is the
// current one.
nlohmann::json changePassword(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  // The comparison is handed over as a callback, so tryPassword decides the outcome for this
  // agent, source and device; a lock brings its own refusal text.
  const auto checked = tryPassword(
      db, {nameOfAgent(agent->agentId), call.source, call.device},
      [&] { return passwordMatches(db, agent->agentId, bodyText(call, "oldPassWord")); });
  if (!checked.right) return refused(checked.locked ? checked.refusal : "原密码错误");
  const std::string newPassword = bodyText(call, "newPassWord");
  if (newPassword.empty()) return refused("新密码不能为空");
  // The hash depends on this salt, so one UPDATE writes both and they cannot get out of step.
  const std::string salt = randomText(16);
  if (!db.execute("UPDATE agents SET password_salt = ?, password_hash = ? WHERE agent_id = ?",
                  {salt, passwordHash(salt, newPassword), agent->agentId}))
    return refused("修改失败");
  storePasswordDigest(db, agent->agentId, newPassword);
  nlohmann::json answer = accepted();
  answer["message"] = "修改成功";
  return answer;
}

}  // namespace agentsim
