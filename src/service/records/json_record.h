#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "service/records/number.h"

// A text field: no value and the empty text are different states.
using Text = std::optional<std::string>;
// A typed list: the elements are records of one class, shared with whoever
// holds them (a screen that changes an element changes the list's record).
template <class E>
using RecordList = std::vector<std::shared_ptr<E>>;

// The base of every answer record. A record class names its fields once, in
// a field list (record_fields.h) that ties each JSON member name to a field;
// the mapping into a record and back into a dictionary follow from that list.
class JSONRecord {
 public:
  virtual ~JSONRecord() = default;

  // The record's fields under their member names, nested records and typed
  // lists as objects and arrays; fields without a value are left out.
  virtual nlohmann::json toDictionary() const = 0;

  // Key-value access by member name. A name without a field goes to
  // setValueForUndefinedKey / valueForUndefinedKey.
  virtual void setValue(const nlohmann::json& value, std::string_view key) = 0;
  virtual nlohmann::json valueForKey(std::string_view key) const = 0;

 protected:
  // Logs "Undefined Key: " and the key, and ignores the value.
  virtual void setValueForUndefinedKey(const nlohmann::json& value, std::string_view key);
  // Logs the same line and answers null.
  virtual nlohmann::json valueForUndefinedKey(std::string_view key) const;
};
