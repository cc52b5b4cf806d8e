/*
 * Turns one JSON item into the texts a hand-out row shows. newModel reads the fields by name and
 * passes the phone through maskedPhone and the times through captionedDay.
 */
#include "products/get_info_model.h"

#include <algorithm>
#include <vector>

#include "kit/date_calculate.h"
#include "service/codec/json_values.h"
#include "service/records/value_conversion.h"

std::optional<std::string> GetInfoModel::maskedPhone(const std::optional<std::string>& phone) {
  if (!phone) return phone;
  // Counted in characters, not bytes: where each character starts.
  std::vector<size_t> starts;
  // Steps by UTF-8 lead byte: below 0x80 is one byte, and a Chinese character such as 赠 takes
  // three. Cutting at these starts keeps characters whole.
  for (size_t i = 0; i < phone->size();) {
    const unsigned char c = static_cast<unsigned char>((*phone)[i]);
    starts.push_back(i);
    i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  }
  if (starts.size() < 7) return phone;
  // "12345678901" becomes "123****8901". With exactly seven characters there is no starts[7], so
  // the cut runs to the end: "1234567" gives "123****".
  const size_t to = starts.size() > 7 ? starts[7] : phone->size();
  return phone->substr(0, starts[3]) + "****" + phone->substr(std::min(to, phone->size()));
}

std::string GetInfoModel::captionedDay(const std::string& caption, const nlohmann::json& millis) {
  // 86400000 milliseconds are 86400 seconds, which is the day 1970-01-02.
  const double seconds = record_values::toReal(millis).value_or(0) / 1000;
  return caption + DateCalculate::dateFrom1970(seconds).value_or("");
}

GetInfoModel GetInfoModel::newModel(const nlohmann::json& item) {
  auto text = [&item](const char* name) {
    return record_values::toText(service::member(item, name));
  };
  GetInfoModel model;
  model.GetSendToName = text("sendToName");
  model.GetSendToPhone = maskedPhone(text("sendToPhone"));
  model.GetSendTime = captionedDay("赠送时间:", service::member(item, "sendTime"));
  const auto& end = service::member(item, "endTime");
  if (record_values::toReal(end).value_or(0) != 0)
    model.GetEndTime = captionedDay("失效时间:", end);
  model.GetCategory = text("category");
  model.GetCouponName = text("couponName");
  model.GetActionName = text("activationName");
  model.GetActionTime = captionedDay("激活时间:", service::member(item, "activationTime"));
  // A missing or unreadable number is shown as "0".
  model.GetActionNumber = std::to_string(
      record_values::toInteger(service::member(item, "activationNumber")).value_or(0));
  return model;
}
