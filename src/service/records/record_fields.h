#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "service/records/json_record.h"
#include "service/records/number.h"
#include "service/records/value_conversion.h"

// The declarative field list of a record class R: one entry per field, tying
// the JSON member name to the field and to its kind. Built once per class:
//
//   static const auto list = FieldList<PolicyListResponseVO>()
//       .with<AbstractResponseVO>()
//       .list("policyList", &PolicyListResponseVO::policyList);
//
// Texts and numbers convert as value_conversion.h tells; a nested record is
// made from a JSON object, a typed list from an array of objects.
template <class R>
class FieldList {
 public:
  struct Field {
    std::string name;
    // Stores a member's value into the field (null clears a text, number,
    // record or list field). False when a nested record or a typed list
    // cannot be made from the value; the field is then left as it was.
    std::function<bool(R&, const nlohmann::json&)> set;
    // The field as a JSON value; null when it holds no value.
    std::function<nlohmann::json(const R&)> get;
  };

  // Adds the fields a base class declares (Base::declareFields).
  template <class Base>
  FieldList& with() {
    Base::declareFields(*this);
    return *this;
  }

  FieldList& text(std::string name, Text R::*field) {
    return add(
        std::move(name),
        [field](R& r, const nlohmann::json& v) {
          r.*field = record_values::toText(v);
          return true;
        },
        [field](const R& r) { return r.*field ? nlohmann::json(*(r.*field)) : nlohmann::json(); });
  }

  FieldList& integer(std::string name, int64_t R::*field) {
    return scalar(std::move(name), field, record_values::toInteger);
  }
  FieldList& real(std::string name, double R::*field) {
    return scalar(std::move(name), field, record_values::toReal);
  }
  FieldList& real(std::string name, float R::*field) {
    return scalar(std::move(name), field, record_values::toReal);
  }
  FieldList& boolean(std::string name, bool R::*field) {
    return scalar(std::move(name), field, record_values::toBoolean);
  }

  // A number object: the JSON number kept as it came.
  FieldList& number(std::string name, std::optional<Number> R::*field) {
    return add(
        std::move(name),
        [field](R& r, const nlohmann::json& v) {
          r.*field = record_values::toNumber(v);
          return true;
        },
        [field](const R& r) { return r.*field ? (r.*field)->json() : nlohmann::json(); });
  }

  // A list without element class: the JSON array kept as it came.
  FieldList& values(std::string name, std::optional<nlohmann::json> R::*field) {
    return add(
        std::move(name),
        [field](R& r, const nlohmann::json& v) {
          if (v.is_array())
            r.*field = v;
          else
            r.*field = std::nullopt;
          return true;
        },
        [field](const R& r) { return r.*field ? *(r.*field) : nlohmann::json(); });
  }

  template <class E>
  FieldList& record(std::string name, std::shared_ptr<E> R::*field) {
    return add(
        std::move(name),
        [field](R& r, const nlohmann::json& v) {
          if (v.is_null()) {
            r.*field = nullptr;
            return true;
          }
          auto nested = E::initWithDictionary(v);
          if (!nested) return false;
          r.*field = std::move(nested);
          return true;
        },
        [field](const R& r) { return r.*field ? (r.*field)->toDictionary() : nlohmann::json(); });
  }

  template <class E>
  FieldList& list(std::string name, std::optional<RecordList<E>> R::*field) {
    return add(
        std::move(name),
        [field](R& r, const nlohmann::json& v) {
          if (v.is_null()) {
            r.*field = std::nullopt;
            return true;
          }
          if (!v.is_array()) return false;
          RecordList<E> elements;
          for (const auto& element : v) {
            auto record = E::initWithDictionary(element);
            if (!record) return false;
            elements.push_back(std::move(record));
          }
          r.*field = std::move(elements);
          return true;
        },
        [field](const R& r) {
          if (!(r.*field)) return nlohmann::json();
          auto array = nlohmann::json::array();
          for (const auto& element : *(r.*field))
            array.push_back(element ? element->toDictionary() : nlohmann::json());
          return array;
        });
  }

  const Field* find(std::string_view name) const {
    for (const auto& field : fields_)
      if (field.name == name) return &field;
    return nullptr;
  }
  const std::vector<Field>& fields() const { return fields_; }

 private:
  // A field that always holds a value: a member that gives none leaves it.
  template <class T, class Convert>
  FieldList& scalar(std::string name, T R::*field, Convert convert) {
    return add(
        std::move(name),
        [field, convert](R& r, const nlohmann::json& v) {
          if (auto value = convert(v)) r.*field = static_cast<T>(*value);
          return true;
        },
        [field](const R& r) { return nlohmann::json(r.*field); });
  }

  template <class Set, class Get>
  FieldList& add(std::string name, Set set, Get get) {
    fields_.push_back(Field{std::move(name), std::move(set), std::move(get)});
    return *this;
  }

  std::vector<Field> fields_;
};

// The mapping operations of a record class Self whose field list is
// Self::fields(); Base is JSONRecord or one of its two bases.
template <class Self, class Base = JSONRecord>
class Record : public Base {
 public:
  // The mapper: a record filled from the members of an answer dictionary
  // that its field list names. No record (and the reason in *error) when the
  // input is not an object, or a nested record or typed list cannot be made
  // from its member. Members without a field are ignored.
  static std::shared_ptr<Self> initWithDictionary(const nlohmann::json& dictionary,
                                                  std::string* error = nullptr) {
    if (!dictionary.is_object()) {
      if (error) *error = "not a dictionary";
      return nullptr;
    }
    auto record = std::make_shared<Self>();
    for (const auto& field : Self::fields().fields()) {
      auto member = dictionary.find(field.name);
      if (member == dictionary.end()) continue;
      if (!field.set(*record, *member)) {
        if (error) *error = "member \"" + field.name + "\" is not a record or a list of records";
        return nullptr;
      }
    }
    return record;
  }

  // The key-by-key fill: every member of the dictionary is given to
  // setValue, so members without a field reach setValueForUndefinedKey.
  // Always a record (an empty one for anything but a dictionary).
  static std::shared_ptr<Self> initWithKeys(const nlohmann::json& dictionary) {
    auto record = std::make_shared<Self>();
    if (dictionary.is_object()) {
      for (const auto& [key, value] : dictionary.items()) record->setValue(value, key);
    }
    return record;
  }

  nlohmann::json toDictionary() const override {
    auto dictionary = nlohmann::json::object();
    for (const auto& field : Self::fields().fields()) {
      auto value = field.get(self());
      if (!value.is_null()) dictionary[field.name] = std::move(value);
    }
    return dictionary;
  }

  void setValue(const nlohmann::json& value, std::string_view key) override {
    if (const auto* field = Self::fields().find(key)) {
      field->set(self(), value);
      return;
    }
    this->setValueForUndefinedKey(value, key);
  }

  nlohmann::json valueForKey(std::string_view key) const override {
    if (const auto* field = Self::fields().find(key)) return field->get(self());
    return this->valueForUndefinedKey(key);
  }

 private:
  Self& self() { return static_cast<Self&>(*this); }
  const Self& self() const { return static_cast<const Self&>(*this); }
};
