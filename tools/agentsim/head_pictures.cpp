/*
 * Pictures are kept as Base64 rows under ids that the database hands out in rising order. Storing
 * one and pointing the agent's row at it run inside one transaction. Reading goes by the id as
 * text and accepts nothing but a plain decimal number.
 */
#include "head_pictures.h"

#include "service/codec/base64.h"

namespace agentsim {

namespace {
// Uploaded pictures get ids from here on, clear of the demo agents' ids.
constexpr int64_t kFirstUploadedId = 100000;
}  // namespace

bool seedHeadPictures(SimDatabase& db) {
  // The row with id 99999 makes SQLite number the first upload 100000, one above the largest id;
  // its agent 0 hides it from uploadedPicture.
  return db.execute(
             "CREATE TABLE head_pictures (picture_id INTEGER PRIMARY KEY, agent_id INTEGER NOT "
             "NULL, png_base64 TEXT NOT NULL)") &&
         db.execute("INSERT INTO head_pictures VALUES (?, 0, '')", {kFirstUploadedId - 1});
}

std::optional<int64_t> storeHeadPicture(SimDatabase& db, int64_t agentId, const std::string& png) {
  std::optional<int64_t> pictureId;
  db.transaction([&] {
    if (!db.execute("INSERT INTO head_pictures (agent_id, png_base64) VALUES (?, ?)",
                    {agentId, service::base64Encode(png)}))
      return false;
    auto row = db.queryRow("SELECT MAX(picture_id) FROM head_pictures");
    if (!row) return false;
    const int64_t id = integerOf((*row)[0]);
    if (!db.execute("UPDATE agents SET head_picture_id = ? WHERE agent_id = ?", {id, agentId}))
      return false;
    pictureId = id;
    return true;
  });
  return pictureId;
}

std::optional<std::string> uploadedPicture(SimDatabase& db, const std::string& pictureId) {
  // Eighteen digits always fit in int64_t, so std::stoll below cannot throw.
  if (pictureId.empty() || pictureId.find_first_not_of("0123456789") != std::string::npos ||
      pictureId.size() > 18)
    return std::nullopt;
  auto row =
      db.queryRow("SELECT png_base64 FROM head_pictures WHERE picture_id = ? AND agent_id > 0",
                  {static_cast<int64_t>(std::stoll(pictureId))});
  if (!row) return std::nullopt;
  return service::base64Decode(textOf((*row)[0]));
}

}  // namespace agentsim
