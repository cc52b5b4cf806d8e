#pragma once

#include <cstdint>

#include "service/records/json_record.h"

// The base of the records made from a whole service answer.
class AbstractResponseVO : public JSONRecord {
 public:
  int64_t code = 0;  // the answer's "code" (200 for success)
  Text showMessage;

  template <class R>
  static void declareFields(R& list) {
    list.integer("code", &AbstractResponseVO::code);
    list.text("showMessage", &AbstractResponseVO::showMessage);
  }
};
