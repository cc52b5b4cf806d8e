#include "screen_check_table.h"

namespace apptest {

void ScreenCheckTable::TearDown() {
  sim().clearFaults();
  RegisteredScreenTest::TearDown();
}

}  // namespace apptest
