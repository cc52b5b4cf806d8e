#pragma once

#include <memory>
#include <optional>

#include "service/records/json_record.h"
#include "service/records/number.h"
#include "service/records/record_fields.h"

// The signed-in agent, the "agentVO" member of the sign-in answer "5001" and
// of the personal-information answer.
class AgentVO : public Record<AgentVO> {
 public:
  std::optional<Number> agentId;  // every digit kept: agentId->decimalText()
  Text agentCode;
  Text agentRealName;
  std::optional<Number> certiType;
  Text certiTypeName;
  Text certiCode;
  Text gender;
  Text genderName;
  Text birthday;
  Text organId;
  Text organName;
  Text yingFuId;
  Text yingFu;
  Text yingYeBuId;
  Text yingYeBu;
  Text deptId;
  Text deptName;
  Text phone;
  Text email;
  Text qualificationId;
  Text gradeId;
  Text state;

  static const FieldList<AgentVO>& fields();
};

// The sign-in answer of service "5001".
class LoginResponseVO : public Record<LoginResponseVO> {
 public:
  std::shared_ptr<AgentVO> agentVO;

  static const FieldList<LoginResponseVO>& fields();
};
