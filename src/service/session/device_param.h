#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// Describes this device to the agent server: the "0000" body and the
// "deviceNo" of the request header.
class DeviceParam {
 public:
  // "screenHeight", "screenWidth", "sysVersion", "deviceNo", "screenSize",
  // "simOperator", "phoneModel", all texts. Creates the stored device
  // identifier on first use.
  nlohmann::json getAppleParams() const;
  // The carrier name; "UNKNOW" when the device reports no provider. A desktop
  // has no cellular provider, unless the "carrierName" setting names one.
  std::optional<std::string> carrierName() const;
  // The model text for the machine identifier, or the identifier itself.
  std::string getCurrentDeviceModel() const;
  static std::string modelForMachine(const std::string& machine);
  // The identifier kept in the secure store item "UUID", written once.
  static std::string deviceIdentifier();
};
