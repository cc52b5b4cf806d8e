/*
 * Stores one clock reading in a single-row table at seeding, and on a later read hands it back to
 * the clock.
 */
#include "world_made.h"

#include "sim_clock.h"

namespace agentsim {

bool seedWorldMade(SimDatabase& db) {
  return db.execute("CREATE TABLE world_made (made_at REAL NOT NULL)") &&
         db.execute("INSERT INTO world_made VALUES (?)", {simTime()});
}

bool readWorldMade(SimDatabase& db) {
  auto row = db.queryRow("SELECT made_at FROM world_made");
  if (!row) return false;
  const SqlValue& made = (*row)[0];
  const double seconds = std::holds_alternative<double>(made)
                             ? std::get<double>(made)
                             : static_cast<double>(integerOf(made));
  // Negated so that NaN is refused along with zero and negative times, leaving the clock
  // untouched.
  if (!(seconds > 0)) return false;
  setWorldMadeAt(seconds);
  return true;
}

}  // namespace agentsim
