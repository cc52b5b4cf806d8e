#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/testing/test_driver.h"
#include "platform/ui/text_field.h"

// What a person does on the sign-in screen, for the sign-in screen's tests
// and the application's sign-in flows.
namespace signinsteps {

inline std::shared_ptr<platform::ui::TextField> field(platform::ui::TestDriver& driver,
                                                      const char* outlet) {
  return std::dynamic_pointer_cast<platform::ui::TextField>(driver.findByOutlet(outlet));
}

// Empties both fields and types what is given.
inline void typeCredentials(platform::ui::TestDriver& driver, const std::string& user,
                            const std::string& password) {
  auto name = field(driver, "usernameObj");
  auto secret = field(driver, "passwordObj");
  ASSERT_TRUE(name && secret) << driver.dump();
  name->setText("");
  secret->setText("");
  if (!user.empty()) {
    ASSERT_TRUE(driver.typeInto(name, user));
  }
  if (!password.empty()) {
    ASSERT_TRUE(driver.typeInto(secret, password));
  }
}

inline void tapSignIn(platform::ui::TestDriver& driver) {
  ASSERT_TRUE(driver.tap(driver.findByOutlet("loginsubmitObj"))) << driver.dump();
}

}  // namespace signinsteps
