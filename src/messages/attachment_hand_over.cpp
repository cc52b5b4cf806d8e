/*
 * Opens the download manager screen through the screen registry, with an attachment's fields
 * renamed to the keys of its setup, or with an empty setup object.
 */
#include "messages/attachment_hand_over.h"

#include <string>

#include "kit/screen_registry.h"
#include "platform/foundation/log.h"
#include "service/codec/json_values.h"

namespace attachment_hand_over {
namespace {

void open(const nlohmann::json& setup) {
  std::string error;
  // A failed opening is only logged; callers get no result.
  if (!kit::openScreen(kManagerClass, setup, error)) platform::log("download manager", error);
}

}  // namespace

void openAttachment(const nlohmann::json& attachment) {
  using service::member;
  using service::textValue;
  open({{"fileId", textValue(member(attachment, "attachId"))},
        {"fileName", textValue(member(attachment, "attachName"))},
        {"fileType", textValue(member(attachment, "attachType"))}});
}

void openManager() {
  open(nlohmann::json::object());
}

}  // namespace attachment_hand_over
