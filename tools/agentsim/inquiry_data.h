#pragma once

// Demo data of the policy service inquiries: applications under
// underwriting with their problem items. Every row belongs to the agent who
// wrote it and is served by one agent; associated business is what an agent
// serves but another wrote.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "sim_database.h"

namespace agentsim {

// The demo agents' ids: agent01 and agent02.
inline constexpr int64_t kDemoAgent01 = 1024;
inline constexpr int64_t kDemoAgent02 = 4300000000123;

// The names, products and premiums the demo inquiries are made of.
inline constexpr const char* kDemoPeople[] = {"王芳", "李伟", "陈静", "刘洋", "张敏",
                                              "杨帆", "赵丽", "黄磊", "周婷", "吴强",
                                              "徐娜", "孙浩", "马超", "胡雪"};
inline constexpr const char* kDemoProducts[] = {"安康终身重大疾病保险",   "畅行无忧意外伤害保险",
                                                "福满堂两全保险(分红型)", "金色年华年金保险",
                                                "守护天使少儿重疾保险",   "康健一生住院医疗保险"};
inline constexpr const char* kDemoPrems[] = {"3560.00", "980.00",  "12000.00",
                                             "5000.00", "2680.50", "1200.00"};

// Today minus days, as "yyyyMMdd" (local time).
std::string dayCompact(int daysBack);
// The same day as "yyyy-MM-dd"; a negative count lies ahead.
std::string dayDashed(int daysBack);

// An application's answer members, kept as one JSON document.
struct Application {
  std::string sendCode;
  int64_t writerId = 0;
  int64_t servingId = 0;
  std::string applyDay;  // "yyyyMMdd", for the date criteria
  nlohmann::json members;
};

// The applications an agent may see: its own business (written by it) or
// its associated business (served by it, written by another), newest first;
// no value when they cannot be read.
std::optional<std::vector<Application>> applicationsOf(SimDatabase& db, int64_t agentId, bool own);
// One application visible to the agent (own or associated).
Found<Application> applicationFor(SimDatabase& db, int64_t agentId, const std::string& sendCode);
// The problem items of an application, in item order; no value when they
// cannot be read.
std::optional<nlohmann::json> problemItemsOf(SimDatabase& db, const std::string& sendCode);

// A page of rows: "pageNo" read as number or text (1 when missing or below
// 1), pages of pageSize; the answer has "totalCount", "pageSize" and the
// rows under listKey; "code" is the text "200".
nlohmann::json pageOf(const nlohmann::json& rows, const nlohmann::json& pageNoValue,
                      const std::string& listKey, int64_t pageSize = 10);

// The text without blanks and line breaks at either end.
std::string trimmedText(const std::string& text);
// A flag of a request: JSON true, a non-zero number, or a text that starts
// with Y, y, T, t or 1-9.
bool readsTrue(const nlohmann::json& value);

// Seed step: applications and problem items.
bool seedApplications(SimDatabase& db);
// Seed step: a problem item made before is due ten days after it was
// raised, where it was due on the day it was raised or on the day the
// world was made.
bool seedReplyDeadlines(SimDatabase& db);

}  // namespace agentsim
