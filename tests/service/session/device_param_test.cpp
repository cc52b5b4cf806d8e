/*
 * Checks that the device's parameters come out as JSON text values and that its identifier, once
 * made, stays the same for other objects and after the secure store is reopened.
 */
#include "service/session/device_param.h"

#include <gtest/gtest.h>

#include "platform/foundation/secure_store.h"
#include "platform/foundation/settings.h"

TEST(DeviceParam, IdentifierIsWrittenOnceAndKept) {
  DeviceParam param;
  auto first = param.getAppleParams();
  const std::string id = first["deviceNo"];
  // 36 is the length of a UUID in text form: 32 hex digits and 4 hyphens.
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(platform::SecureStore::standard().item("UUID"), id);
  EXPECT_EQ(DeviceParam().getAppleParams()["deviceNo"], id);
  // A store made anew from the same file gives the same identifier.
  platform::SecureStore::resetStandard();
  EXPECT_EQ(DeviceParam::deviceIdentifier(), id);
}

TEST(DeviceParam, ScreenInPointsAndPixelsCarrierAndModel) {
  auto params = DeviceParam().getAppleParams();
  EXPECT_EQ(params["screenSize"], "{320,568}");
  // Pixels are the points doubled: 320 x 2 = 640 and 568 x 2 = 1136.
  EXPECT_EQ(params["screenWidth"], "640");
  EXPECT_EQ(params["screenHeight"], "1136");
  EXPECT_EQ(params["sysVersion"], "8.0");
  EXPECT_EQ(params["simOperator"], "UNKNOW");
  for (const char* key : {"screenHeight", "screenWidth", "sysVersion", "deviceNo", "screenSize",
                          "simOperator", "phoneModel"})
    EXPECT_TRUE(params[key].is_string()) << key;

  EXPECT_EQ(DeviceParam::modelForMachine("iPhone3,2"), "iPhone 4 (A1332)");
  EXPECT_EQ(DeviceParam::modelForMachine("iPhone3,1"), "iPhone 4 (A1332)");
  // A machine name without a known model comes back unchanged.
  EXPECT_EQ(DeviceParam::modelForMachine("iPhone9,9"), "iPhone9,9");
  platform::Settings::shared().set("machineIdentifier", "iPad4,4");
  EXPECT_EQ(DeviceParam().getCurrentDeviceModel(), "iPad Mini 2G (A1489)");
}
