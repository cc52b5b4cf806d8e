#pragma once

#include <memory>
#include <string>

#include "service/data/reference_models.h"

// How the area pickers hand their choice back: they pop to the screen that
// pushed them and, when that screen takes such answers, call it with the
// chosen levels' names joined by one blank and the last level's row.

// The general area tree's pickers (region rows of the premium forms).
class CityChooseFinishDelegate {
 public:
  virtual ~CityChooseFinishDelegate() = default;
  virtual void areaChooseFinish(const std::string& text,
                                const std::shared_ptr<AddressModel>& area) = 0;
};

// The bank payment area pickers (the bank account form).
class BankCityChooseFinishDelegate {
 public:
  virtual ~BankCityChooseFinishDelegate() = default;
  virtual void areaChooseFinish(const std::string& text,
                                const std::shared_ptr<AreaModel>& area) = 0;
};
