/*
 * Ties the JSON members of the sign-in answer to record fields: LoginResponseVO holds one nested
 * AgentVO, which carries the agent's own values. Each list is built once, on first use, and then
 * shared by reference. A field declared in the class but not listed here is not reached by its
 * member name.
 */
#include "service/records/login_records.h"

// Only agentId and certiType are numbers; the other ids and codes, such as organId and gradeId,
// are text. Two text entries with swapped member pointers would still compile, so check each name
// against its field.
const FieldList<AgentVO>& AgentVO::fields() {
  static const auto list = FieldList<AgentVO>()
                               .number("agentId", &AgentVO::agentId)
                               .text("agentCode", &AgentVO::agentCode)
                               .text("agentRealName", &AgentVO::agentRealName)
                               .number("certiType", &AgentVO::certiType)
                               .text("certiTypeName", &AgentVO::certiTypeName)
                               .text("certiCode", &AgentVO::certiCode)
                               .text("gender", &AgentVO::gender)
                               .text("genderName", &AgentVO::genderName)
                               .text("birthday", &AgentVO::birthday)
                               .text("organId", &AgentVO::organId)
                               .text("organName", &AgentVO::organName)
                               .text("yingFuId", &AgentVO::yingFuId)
                               .text("yingFu", &AgentVO::yingFu)
                               .text("yingYeBuId", &AgentVO::yingYeBuId)
                               .text("yingYeBu", &AgentVO::yingYeBu)
                               .text("deptId", &AgentVO::deptId)
                               .text("deptName", &AgentVO::deptName)
                               .text("phone", &AgentVO::phone)
                               .text("email", &AgentVO::email)
                               .text("qualificationId", &AgentVO::qualificationId)
                               .text("gradeId", &AgentVO::gradeId)
                               .text("state", &AgentVO::state);
  return list;
}

const FieldList<LoginResponseVO>& LoginResponseVO::fields() {
  // No base is taken in here, unlike in AgentCouponResponseVO, so code and showMessage are not
  // among these fields.
  static const auto list =
      FieldList<LoginResponseVO>().record("agentVO", &LoginResponseVO::agentVO);
  return list;
}
