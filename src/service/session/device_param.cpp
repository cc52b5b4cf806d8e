/*
 * Gathers the texts that describe this device into one JSON object. The caller-facing route is
 * getAppleParams, which reads screen and system settings and joins them with the identifier, the
 * carrier and the model text. DeviceParam keeps no fields of its own: settings are read again on
 * each call, and the identifier lives in the secure store. The carrier and machine settings come
 * first, with a fixed text and uname as their fallbacks.
 */
#include "service/session/device_param.h"

#include <sys/utsname.h>

#include <array>
#include <cstdio>
#include <mutex>
#include <random>
#include <utility>

#include "platform/foundation/secure_store.h"
#include "platform/foundation/settings.h"

namespace {

// Matched exactly, from the top, by modelForMachine. The size must equal the number of rows: spare
// elements would hold null pointers, and comparing a std::string with one is undefined.
constexpr std::array<std::pair<const char*, const char*>, 42> kModels = {{
    {"iPhone1,1", "iPhone 2G (A1203)"},
    {"iPhone1,2", "iPhone 3G (A1241/A1324)"},
    {"iPhone2,1", "iPhone 3GS (A1303/A1325)"},
    {"iPhone3,1", "iPhone 4 (A1332)"},
    {"iPhone3,2", "iPhone 4 (A1332)"},
    {"iPhone3,3", "iPhone 4 (A1349)"},
    {"iPhone4,1", "iPhone 4S (A1387/A1431)"},
    {"iPhone5,1", "iPhone 5 (A1428)"},
    {"iPhone5,2", "iPhone 5 (A1429/A1442)"},
    {"iPhone5,3", "iPhone 5c (A1456/A1532)"},
    {"iPhone5,4", "iPhone 5c (A1507/A1516/A1526/A1529)"},
    {"iPhone6,1", "iPhone 5s (A1453/A1533)"},
    {"iPhone6,2", "iPhone 5s (A1457/A1518/A1528/A1530)"},
    {"iPhone7,1", "iPhone 6 Plus (A1522/A1524)"},
    {"iPhone7,2", "iPhone 6 (A1549/A1586)"},
    {"iPod1,1", "iPod Touch 1G (A1213)"},
    {"iPod2,1", "iPod Touch 2G (A1288)"},
    {"iPod3,1", "iPod Touch 3G (A1318)"},
    {"iPod4,1", "iPod Touch 4G (A1367)"},
    {"iPod5,1", "iPod Touch 5G (A1421/A1509)"},
    {"iPad1,1", "iPad 1G (A1219/A1337)"},
    {"iPad2,1", "iPad 2 (A1395)"},
    {"iPad2,2", "iPad 2 (A1396)"},
    {"iPad2,3", "iPad 2 (A1397)"},
    {"iPad2,4", "iPad 2 (A1395+New Chip)"},
    {"iPad2,5", "iPad Mini 1G (A1432)"},
    {"iPad2,6", "iPad Mini 1G (A1454)"},
    {"iPad2,7", "iPad Mini 1G (A1455)"},
    {"iPad3,1", "iPad 3 (A1416)"},
    {"iPad3,2", "iPad 3 (A1403)"},
    {"iPad3,3", "iPad 3 (A1430)"},
    {"iPad3,4", "iPad 4 (A1458)"},
    {"iPad3,5", "iPad 4 (A1459)"},
    {"iPad3,6", "iPad 4 (A1460)"},
    {"iPad4,1", "iPad Air (A1474)"},
    {"iPad4,2", "iPad Air (A1475)"},
    {"iPad4,3", "iPad Air (A1476)"},
    {"iPad4,4", "iPad Mini 2G (A1489)"},
    {"iPad4,5", "iPad Mini 2G (A1490)"},
    {"iPad4,6", "iPad Mini 2G (A1491)"},
    {"i386", "iPhone Simulator"},
    {"x86_64", "iPhone Simulator"},
}};

constexpr const char* kIdentifierItem = "UUID";

// A random version-4 UUID in upper case, as the platform writes vendor
// identifiers.
std::string newVendorIdentifier() {
  std::random_device rd;
  std::array<unsigned char, 16> b{};
  for (auto& byte : b) byte = static_cast<unsigned char>(rd() & 0xFF);
  // The high half of byte 6 becomes the version digit, so 0xAB turns into 0x4B.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
  // The top two bits of byte 8 become 10, the standard UUID variant: 0xFF turns into 0xBF, and
  // that group starts with 8, 9, A or B.
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
  // 32 hex digits, 4 hyphens and the closing zero make 37.
  char text[37];
  std::snprintf(text, sizeof text,
                "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                b[15]);
  return text;
}

// Rounds to a whole number and writes no decimal point: 1136.0 gives "1136".
std::string format0f(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%0.0f", v);
  return text;
}

}  // namespace

std::string DeviceParam::deviceIdentifier() {
  static std::mutex mutex;  // two first uses on two threads write one identifier
  std::lock_guard lock(mutex);
  auto& store = platform::SecureStore::standard();
  auto stored = store.item(kIdentifierItem);
  // An empty stored item counts as none and is replaced by a fresh identifier.
  if (stored && !stored->empty()) return *stored;
  std::string fresh = newVendorIdentifier();
  store.setItem(kIdentifierItem, fresh);
  return fresh;
}

// Both paths return a text, so the value_or in getAppleParams does not come into play.
std::optional<std::string> DeviceParam::carrierName() const {
  const std::string configured = platform::Settings::shared().text("carrierName");
  if (configured.empty()) return std::string("UNKNOW");
  return configured;
}

std::string DeviceParam::modelForMachine(const std::string& machine) {
  for (const auto& [id, model] : kModels)
    if (machine == id) return model;
  return machine;
}

std::string DeviceParam::getCurrentDeviceModel() const {
  std::string machine = platform::Settings::shared().text("machineIdentifier");
  // The setting wins over the system's answer. If uname fails too, the machine stays empty and
  // modelForMachine hands back the empty text.
  if (machine.empty()) {
    struct utsname info {};
    if (uname(&info) == 0) machine = info.machine;
  }
  return modelForMachine(machine);
}

nlohmann::json DeviceParam::getAppleParams() const {
  auto& settings = platform::Settings::shared();
  const double width = settings.number(platform::setting::kScreenWidth, 320);
  const double height = settings.number(platform::setting::kScreenHeight, 568);
  const double scale = settings.number(platform::setting::kScreenScale, 2);
  nlohmann::json params = nlohmann::json::object();
  // Height and width are sent multiplied by the scale, while "screenSize" keeps the unscaled
  // numbers: 320 by 568 at scale 2 gives "1136", "640" and "{320,568}".
  params["screenHeight"] = format0f(height * scale);
  params["screenWidth"] = format0f(width * scale);
  params["sysVersion"] = settings.text(platform::setting::kSystemVersion);
  params["deviceNo"] = deviceIdentifier();
  params["screenSize"] = "{" + format0f(width) + "," + format0f(height) + "}";
  params["simOperator"] = carrierName().value_or("");
  params["phoneModel"] = getCurrentDeviceModel();
  return params;
}
