#include "manage_modules.h"

namespace agentsim {

// agent01 also sees the coupon wallet ("23"), the road to its gifted
// insurance.
bool seedManageModules(SimDatabase& db) {
  return db.execute(
      "UPDATE agents SET show_module = show_module || '_11_12_13_23'"
      " WHERE user_name = 'agent01' AND show_module IS NOT NULL AND show_module <> ''");
}

}  // namespace agentsim
