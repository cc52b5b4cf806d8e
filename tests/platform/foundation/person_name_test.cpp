/*
 * Runs a table of texts through personNameOf: ASCII, no-break and ideographic blanks go from both
 * ends, those inside stay, and a text of nothing else gives no value.
 */
#include "platform/foundation/person_name.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(PersonName, LosesTheBlanksAroundItAndIsNoneWhenOnlyBlanksAreLeft) {
  struct Case {
    const char* text;
    const char* name;  // null: no name
  };
  const Case cases[] = {
      {"林小雨", "林小雨"},
      {"  林小雨 ", "林小雨"},
      {"\u3000林小雨\u3000", "林小雨"},      // ideographic spaces
      {"\t林 小雨\r\n", "林 小雨"},          // a blank inside stays
      {"\u00a0Anna Lee\u00a0", "Anna Lee"},  // no-break spaces
      {"", nullptr},
      {"   ", nullptr},
      {"\u3000 \u3000", nullptr},
      {" \t\n\u00a0", nullptr},
  };
  for (const Case& c : cases) {
    const auto name = personNameOf(c.text);
    // value_or lets a missing name fail the comparison as "(none)" instead of dereferencing an
    // empty optional.
    if (c.name) {
      EXPECT_EQ(name.value_or("(none)"), c.name) << c.text;
    } else {
      EXPECT_FALSE(name) << c.text << " read as " << *name;
    }
  }
}

}  // namespace
}  // namespace platform
