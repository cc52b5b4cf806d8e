/*
 * Runs a table of written forms through mobileNumberOf and checks that each gives either eleven
 * bare digits or no number. Spaces, dashes, dots, brackets and an 86 country prefix are dropped,
 * while a wrong length, a wrong second digit or a stray character refuses the whole text.
 */
#include "platform/foundation/mobile_number.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(MobileNumber, ReadsTheWaysPeopleWriteItAndRefusesTheRest) {
  struct Case {
    const char* text;
    const char* mobile;  // null: no mobile number
  };
  const Case cases[] = {
      {"13812345678", "13812345678"},
      {"138-1234-5678", "13812345678"},
      {"138 1234 5678", "13812345678"},
      {"(138) 1234.5678", "13812345678"},
      {"+86 138 1234 5678", "13812345678"},
      {"+8613812345678", "13812345678"},
      {"0086-13812345678", "13812345678"},
      {"8613812345678", "13812345678"},
      {"19912345678", "19912345678"},
      {"abc-12", nullptr},
      {"", nullptr},
      {"😀", nullptr},
      {"1381234567", nullptr},    // ten digits
      {"138123456789", nullptr},  // twelve
      {"12812345678", nullptr},   // no such second digit
      {"010-62345678", nullptr},  // a landline
      {"23812345678", nullptr},
      {"138+12345678", nullptr},  // a sign between digits
      {"138123456７8", nullptr},  // a full-width digit
      {"138１2345678x", nullptr},
      {"+1 138 1234 5678", nullptr},
  };
  for (const Case& c : cases) {
    const auto mobile = mobileNumberOf(c.text);
    if (c.mobile) {
      EXPECT_EQ(mobile.value_or("(none)"), c.mobile) << c.text;
    } else {
      // The streamed message is evaluated only when the expectation fails, so *mobile is read only
      // when there is a number to show.
      EXPECT_FALSE(mobile) << c.text << " read as " << *mobile;
    }
  }
  EXPECT_FALSE(mobileNumberOf(std::string(1000, '1'))) << "a long run of digits";
}

}  // namespace
}  // namespace platform
