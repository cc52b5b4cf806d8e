#pragma once

#include <string>
#include <vector>

// The record of one form row.
struct CommonItem {
  // The caption at the left ("姓名(必填)"); a row without one is not built.
  std::string itemLeftDesc;
  // The request key of the row's value ("realName"); "birthday" makes the
  // row a date row.
  std::string itemLeftParam;
  std::string itemContentDesc;
  std::string itemContentParam;
  // The choices' texts (shown in the pick list) and codes, in the same
  // order; codes make the row a choice row.
  std::vector<std::string> itemDescList;
  std::vector<std::string> itemParamList;
};
