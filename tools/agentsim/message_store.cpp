/*
 * Keeps the agents' messages in one SQL table and serves pages, unread counts, single messages and
 * changes from it. Both kinds of page go through pageOf, whose rows messageFromRow turns into
 * JSON. A demo row stores its place in demoMessages instead of a date, and pushTimeOf dates it
 * from the server's clock at each read, so seeding and reading depend on the same list in the same
 * order. seedMessages creates the table and must run before the calls that read or change it.
 * Deleted messages stay as flagged rows, which pages and counts leave out.
 */
#include "message_store.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

#include "agents.h"
#include "demo_world.h"
#include "service/codec/json_values.h"
#include "sim_clock.h"

namespace agentsim {

namespace {

constexpr int64_t kMessagePageSize = 10;

struct TypeName {
  const char* type;
  const char* name;
};

// The hub's server types in the tiles' order.
constexpr std::array<TypeName, 8> kTypes = {{{"002", "业绩战报"},
                                             {"003", "活动通知"},
                                             {"004", "会议通知"},
                                             {"005", "生日祝福"},
                                             {"006", "我的客户"},
                                             {"007", "保全信息"},
                                             {"008", "续期信息"},
                                             {"009", "其它信息"}}};

// The order in which "5035" lists the types: not the tiles' order, and
// "005" is left out, as the server does for a type it does not count.
constexpr std::array<const char*, 7> kCountOrder = {"008", "003", "002", "009",
                                                    "006", "004", "007"};

// messageFromRow reads these columns by position, from 0 for message_id to 8 for unread, so a
// column added or moved here has to be followed there.
const char* kMessageColumns =
    "message_id, type, category, content, push_time, picture_ids, attaches, favourite, unread";

// When a message went out, as days before today and a time of day; the
// days its text names count from today, or from that day for a message of
// a season.
struct PushTime {
  int daysBack = 0;
  int minutes = 0;  // of the day
  bool seasonal = false;
};
std::optional<PushTime> pushTimeOf(const std::string& stored);

// Minutes of the day become hours and minutes: 930 gives " 15:30" after the day's text.
std::string pushTimeText(const PushTime& at) {
  char text[16];
  std::snprintf(text, sizeof text, " %02d:%02d", at.minutes / 60, at.minutes % 60);
  return worldDayText(at.daysBack) + text;
}

// A message with a category goes out under the category's code and name, not its type's: a row of
// "006" and "00601" is shown as "00601". The days named in the content count back from today, or
// from the push day for a seasonal message, so that its text agrees with its own date. A push time
// that is not a place in the demo list is passed on as stored.
nlohmann::json messageFromRow(const SqlRow& r) {
  const std::string category = textOf(r[2]);
  const std::string type = category.empty() ? textOf(r[1]) : category;
  const auto pushed = pushTimeOf(textOf(r[4]));
  const int textFrom = pushed && pushed->seasonal ? pushed->daysBack : 0;
  nlohmann::json message = {{"messageId", integerOf(r[0])},
                            {"messageType", type},
                            {"messageTypeName", messageTypeName(type)},
                            {"content", expandKeptDays(textOf(r[3]), textFrom)},
                            {"pushTime", pushed ? pushTimeText(*pushed) : textOf(r[4])}};
  // Picture ids that cannot be parsed become an empty list, so the field is present in every
  // message, whereas "attaches" is left out when it is empty or unreadable.
  message["pictureIds"] = service::parseJson(textOf(r[5])).value_or(nlohmann::json::array());
  if (auto attaches = service::parseJson(textOf(r[6])); attaches && !attaches->empty())
    message["attaches"] = *attaches;
  // Whether the agent the message went to has opened it.
  message["isRead"] = integerOf(r[8]) == 0;
  return message;
}

// The where and order texts are joined into the SQL, so callers pass fixed text and bind what
// comes from a request through values. The count is taken first, so a page past the end still
// tells the total.
MessagePage pageOf(SimDatabase& db, const std::string& where, const std::string& order,
                   const std::vector<SqlValue>& values, int64_t pageNo) {
  MessagePage page;
  auto count = db.queryRow("SELECT COUNT(*) FROM messages WHERE " + where, values);
  if (!count) {
    page.readFailed = true;
    return page;
  }
  page.totalCount = integerOf((*count)[0]);
  // Zero-based page number; a page number below 1 is read as page 1.
  const int64_t first = (std::max<int64_t>(pageNo, 1) - 1);
  // A page far past the end returns before the multiplication below, which a huge page number
  // would overflow. With 23 messages 23 / 10 is 2, so page 3 is queried at offset 20 and gives
  // three rows, while page 4 ends here with no rows.
  if (first > page.totalCount / kMessagePageSize) return page;
  std::vector<SqlValue> paged = values;
  // The limit and offset are bound last because their placeholders follow those of the where text.
  paged.emplace_back(kMessagePageSize);
  paged.emplace_back(first * kMessagePageSize);
  auto rows = db.query(std::string("SELECT ") + kMessageColumns + " FROM messages WHERE " + where +
                           " ORDER BY " + order + " LIMIT ? OFFSET ?",
                       paged);
  if (!rows) {
    page.readFailed = true;
    return page;
  }
  for (const auto& r : *rows) page.messages.push_back(messageFromRow(r));
  return page;
}

// Counts the unread messages under one code, where column is "type" or "category" and, being
// joined into the SQL, must stay a fixed name. No value means the count could not be read, which
// callers must keep apart from 0.
std::optional<int64_t> unreadOf(SimDatabase& db, int64_t agentId, const char* column,
                                const std::string& code) {
  auto row = db.queryRow(std::string("SELECT COUNT(*) FROM messages WHERE agent_id = ? AND ") +
                             column + " = ? AND unread = 1 AND deleted = 0",
                         {agentId, code});
  if (!row) return std::nullopt;
  return integerOf((*row)[0]);
}

nlohmann::json countEntry(const std::string& type, int64_t count) {
  return {{"messageType", type},
          {"messageTypeName", messageTypeName(type)},
          {"newMessageCount", count}};
}

// A message of a season goes out on the latest day of its stretch of the
// year up to yesterday, or some days before that.
struct SeasonalPush {
  YearlyDays stretch;
  int daysBefore = 0;
};

// The demo messages.
struct DemoMessage {
  int64_t agentId;
  std::string type;
  std::string category;
  std::string content;
  int pictures;
  nlohmann::json attaches;
  bool unread;
  std::optional<SeasonalPush> season = std::nullopt;
};

// Declared ahead because pushTimeOf looks up a message's season in the list.
const std::vector<DemoMessage>& demoMessages();
std::vector<DemoMessage> makeDemoMessages();

// Office hours hold eight pushes a day, an hour and a quarter apart, from
// 18:00 back to 09:15.
constexpr int kPushesPerDay = 8;
constexpr int kLatestPush = 18 * 60;
constexpr int kPushGap = 75;

// A demo message keeps its place among the demo messages ("~N"); its push
// time is read from it on the server's clock: newest first, from yesterday
// evening back, each an hour and a quarter before the one above within a
// day's office hours; a message of a season on its own day, at the time
// of its place. No value for any other text.
std::optional<PushTime> pushTimeOf(const std::string& stored) {
  // A tilde and one to five digits are accepted, which keeps std::stoi below from throwing or
  // overflowing.
  if (stored.size() < 2 || stored.size() > 6 || stored[0] != '~' ||
      stored.find_first_not_of("0123456789", 1) != std::string::npos)
    return std::nullopt;
  const int index = std::stoi(stored.substr(1));
  // Place 0 is yesterday at 18:00 and place 7 yesterday at 09:15. Place 10 gives 1 + 10 / 8 = 2
  // days back and 1080 - 2 * 75 = 930 minutes, which is 15:30.
  PushTime at{1 + index / kPushesPerDay, kLatestPush - index % kPushesPerDay * kPushGap};
  const auto& demo = demoMessages();
  // The season is not stored in the row but taken from the list by place; a place past the list's
  // end keeps the plain date. A seasonal message changes its day and keeps the time already worked
  // out.
  if (index < static_cast<int>(demo.size()) && demo[static_cast<size_t>(index)].season) {
    const auto& season = *demo[static_cast<size_t>(index)].season;
    at.daysBack = daysBackInto(season.stretch, 1, worldMadeDay()) + season.daysBefore;
    at.seasonal = true;
  }
  return at;
}

nlohmann::json attachment(const char* id, const char* name, const char* type) {
  return {{"attachId", id}, {"attachName", name}, {"attachType", type}};
}

// Built once, at the first call, and then shared, since pushTimeOf asks for it for each dated row.
const std::vector<DemoMessage>& demoMessages() {
  static const std::vector<DemoMessage> demo = makeDemoMessages();
  return demo;
}

// The position of an entry is what its row stores as "~N". Inserting, removing or reordering
// entries would give the rows of a database seeded earlier another season or none, so new entries
// belong at the end. Within an agent's messages of one type, newer ones must come first, because
// pages are ordered by message id.
std::vector<DemoMessage> makeDemoMessages() {
  constexpr int64_t agent01 = 1024;
  constexpr int64_t agent03 = 3001;
  const nlohmann::json none = nlohmann::json::array();
  // json::array(): a braced list of one object is that object itself on some
  // compilers.
  const nlohmann::json pdf = nlohmann::json::array({attachment("1001", "产品说明书.pdf", "01")});
  const nlohmann::json wav = nlohmann::json::array({attachment("1004", "晨会录音.wav", "04")});
  const nlohmann::json both = nlohmann::json::array({pdf[0], wav[0]});
  std::vector<DemoMessage> demo;

  const char* branches[] = {"浦东", "徐汇", "静安", "闵行", "黄浦", "长宁", "杨浦", "普陀"};
  const char* names[] = {"王建国", "李秀兰", "陈志强", "刘美华", "周文斌",
                         "吴晓燕", "孙立新", "朱丽娟", "郑国栋", "何静"};
  // The 23 reports fill two pages and leave three for a third. For i = 3 the text tells of 4
  // policies and 22950 yuan, 2 of them whole life; i % 2 never exceeds i % 4, so that part stays
  // within the total. Reports 3, 10 and 17 carry six pictures, the others none to four, and the
  // first five are unread.
  for (int i = 0; i < 23; ++i) {
    std::string text = std::string(branches[i % 8]) + "营业部" + names[i % 10] + "今日签单" +
                       std::to_string(i % 4 + 1) + "件,标准保费" +
                       std::to_string(12000 + i * 3650) + "元";
    if (i % 3 == 0)
      text += ",其中终身寿险" + std::to_string(i % 2 + 1) +
              "件。让我们向业绩标兵学习,冲刺年度目标,再创佳绩!";
    else
      text += "。";
    demo.push_back({agent01, "002", "", text, i % 7 == 3 ? 6 : i % 5, i == 1 ? both : none, i < 5});
  }
  // The activity notices of the autumn: the thanksgiving, whose meeting
  // nine days on is in the autumn too, the newest; the New Year campaign's
  // warm-up four days before it.
  const YearlyDays autumn{9, 10, 11, 21};
  demo.push_back({agent01, "003", "",
                  "\"金秋感恩季\"客户答谢会将于{~-9 %-m月%-d日}在浦东香格里拉举行,"
                  "请各位伙伴提前邀约客户。",
                  2, pdf, true, SeasonalPush{autumn, 0}});
  demo.push_back({agent01, "003", "", "冲刺活动:本月内新单件数前十名可获赠海南五日游。", 0, none,
                  true, SeasonalPush{autumn, 2}});
  demo.push_back({agent01, "003", "", "新春开门红预热活动方案已发布,详见附件。", 1, pdf, false,
                  SeasonalPush{autumn, 4}});
  demo.push_back({agent01, "004", "",
                  "本周五下午两点在公司三楼会议室召开月度经营分析会,请准时参加。", 0, wav, true});
  demo.push_back({agent01, "004", "", "周一早会改为八点半开始,地点不变。", 0, none, false});
  demo.push_back(
      {agent01, "005", "", "今天是您的生日,公司全体同仁祝您生日快乐,工作顺利!", 1, none, false});
  demo.push_back({agent01, "005", "", "您的客户刘美华明天过生日,别忘了送上祝福。", 0, none, false});
  // A negative number in the braces is a day still to come, here three days ahead, and a positive
  // one a day gone by, as in the policy numbers below.
  demo.push_back({agent01, "006", "00601", "客户周文斌将于{~-3 %-m月%-d日}过生日,建议电话问候。", 0,
                  none, false});
  demo.push_back({agent01, "006", "00602", "新增客户吴晓燕已完成投保,保单号P{~3 %Y%m%d}00135。", 0,
                  none, true});
  demo.push_back(
      {agent01, "006", "00602", "新增客户孙立新已录入客户档案,请及时回访。", 0, none, true});
  demo.push_back(
      {agent01, "006", "00603", "客户郑国栋的理赔申请已结案,赔付金额8,600.00元。", 0, pdf, false});
  demo.push_back({agent01, "007", "00701", "客户何静的地址变更申请已受理,预计三个工作日内完成。", 0,
                  none, true});
  demo.push_back({agent01, "007", "00702", "客户陈志强的受益人变更已完成。", 0, none, false});
  demo.push_back({agent01, "008", "00801",
                  "保单P{~560 %Y%m%d}00821续期保费6,280.00元将于{~-6 %-m月%-d日}扣款,"
                  "请提醒客户确认账户余额。",
                  0, none, true});
  demo.push_back({agent01, "008", "00801", "保单P{~740 %Y%m%d}00417续期保费3,150.00元扣款成功。", 0,
                  none, false});
  demo.push_back({agent01, "008", "00802",
                  "保单P{~1220 %Y%m%d}00266已过宽限期未缴费,将于30日后失效。", 0, none, true});
  demo.push_back(
      {agent01, "009", "", "系统将于本周六凌晨两点至六点升级维护,期间暂停服务。", 0, none, true});
  demo.push_back({agent01, "009", "", "展业资料库已更新{~0 %Y}版产品手册。", 0, pdf, false});
  demo.push_back(
      {agent03, "002", "", "静安营业部王小明今日签单1件,标准保费8,800元。", 0, none, true});
  demo.push_back({agent03, "003", "", "新人训练营将于下周一开班。", 0, none, true});
  return demo;
}

}  // namespace

// The order here is the order in which categoryCounts lists the categories.
const std::vector<MessageCategory>& messageCategories() {
  static const std::vector<MessageCategory> categories = {
      {"006", "00601", "生日客户"},     {"006", "00602", "新增客户"},
      {"006", "00603", "理赔客户"},     {"007", "00701", "保全受理"},
      {"007", "00702", "保全完成"},     {"008", "00801", "续期缴费提醒"},
      {"008", "00802", "续期失效提醒"},
  };
  return categories;
}

// Type codes have three digits and category codes five, so the two searches cannot both match.
std::string messageTypeName(const std::string& type) {
  for (const auto& t : kTypes)
    if (type == t.type) return t.name;
  for (const auto& c : messageCategories())
    if (type == c.type) return c.name;
  return "";
}

// The code is bound twice so that one query serves both levels: "006" matches by type and brings
// all its categories, "00601" matches by category.
MessagePage messagePage(SimDatabase& db, int64_t agentId, const std::string& type, int64_t pageNo) {
  return pageOf(db, "agent_id = ? AND deleted = 0 AND (type = ? OR category = ?)", "message_id",
                {agentId, type, type}, pageNo);
}

// The favourite column is 0 for an ordinary message and otherwise a rising number given at
// collecting, so the page starts with the earliest collected.
MessagePage favouritePage(SimDatabase& db, int64_t agentId, int64_t pageNo) {
  return pageOf(db, "agent_id = ? AND deleted = 0 AND favourite > 0", "favourite, message_id",
                {agentId}, pageNo);
}

// One count that cannot be read gives up the whole list, so a partial list is never returned.
std::optional<nlohmann::json> typeCounts(SimDatabase& db, int64_t agentId) {
  nlohmann::json list = nlohmann::json::array();
  for (const char* type : kCountOrder) {
    const auto unread = unreadOf(db, agentId, "type", type);
    if (!unread) return std::nullopt;
    list.push_back(countEntry(type, *unread));
  }
  return list;
}

// A type without categories gives an empty list, not a missing value.
std::optional<nlohmann::json> categoryCounts(SimDatabase& db, int64_t agentId,
                                             const std::string& parentType) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& c : messageCategories()) {
    if (parentType != c.parentType) continue;
    const auto unread = unreadOf(db, agentId, "category", c.type);
    if (!unread) return std::nullopt;
    list.push_back(countEntry(c.type, *unread));
  }
  return list;
}

// The row count includes deleted messages and the sum does not. An agent who has deleted every
// message therefore gets 0, and ownFigure is kept for one who has no rows at all. COALESCE covers
// the sum over no rows, which is NULL.
std::optional<int64_t> unreadTotal(SimDatabase& db, int64_t agentId, int64_t ownFigure) {
  auto row = db.queryRow(
      "SELECT COUNT(*), COALESCE(SUM(unread * (1 - deleted)), 0) FROM messages WHERE agent_id = ?",
      {agentId});
  if (!row) return std::nullopt;
  return integerOf((*row)[0]) == 0 ? ownFigure : integerOf((*row)[1]);
}

std::optional<nlohmann::json> openMessage(SimDatabase& db, int64_t agentId, int64_t messageId) {
  auto row = db.queryRow(std::string("SELECT ") + kMessageColumns +
                             " FROM messages WHERE message_id = ? AND agent_id = ? AND deleted = 0",
                         {messageId, agentId});
  if (!row) return std::nullopt;
  auto message = messageFromRow(*row);
  // The update needs no agent test, since the row was just found under this agent. If it fails,
  // the message is still returned, with the read state it had.
  if (db.execute("UPDATE messages SET unread = 0 WHERE message_id = ?", {messageId}))
    message["isRead"] = true;
  return message;
}

// Each id is checked and changed before the next, so a repeated id meets its own first change:
// deleting or uncollecting it twice fails the whole request, while collecting it twice passes. An
// empty list is refused.
bool changeMessages(SimDatabase& db, int64_t agentId, const std::vector<int64_t>& ids,
                    MessageChange change) {
  if (ids.empty()) return false;
  return db.transaction([&] {
    for (int64_t id : ids) {
      const char* test = change == MessageChange::kUncollect ? " AND favourite > 0" : "";
      auto row = db.queryRow(std::string("SELECT message_id FROM messages WHERE message_id = ?"
                                         " AND agent_id = ? AND deleted = 0") +
                                 test,
                             {id, agentId});
      if (!row) return false;
      bool ok = true;
      switch (change) {
        case MessageChange::kDelete:
          ok = db.execute("UPDATE messages SET deleted = 1, unread = 0 WHERE message_id = ?", {id});
          break;
        // The next number is the highest in the table plus one, over all agents, so one agent's
        // numbers may have gaps but keep their order. A message already collected keeps its number
        // and its place.
        case MessageChange::kCollect:
          // Favourites keep the order in which they were collected.
          ok = db.execute(
              "UPDATE messages SET favourite = (SELECT COALESCE(MAX(favourite), 0) + 1 FROM"
              " messages) WHERE message_id = ? AND favourite = 0",
              {id});
          break;
        case MessageChange::kUncollect:
          ok = db.execute("UPDATE messages SET favourite = 0 WHERE message_id = ?", {id});
          break;
      }
      if (!ok) return false;
    }
    return true;
  });
}

// Works once per database, as CREATE TABLE fails when the table is there. Ids are given in list
// order, so the first message is 30001 with push time "~0".
bool seedMessages(SimDatabase& db) {
  if (!db.execute("CREATE TABLE messages (message_id INTEGER PRIMARY KEY, agent_id INTEGER NOT"
                  " NULL, type TEXT NOT NULL, category TEXT NOT NULL, content TEXT NOT NULL,"
                  " push_time TEXT NOT NULL, picture_ids TEXT NOT NULL, attaches TEXT NOT NULL,"
                  " unread INTEGER NOT NULL, favourite INTEGER NOT NULL DEFAULT 0,"
                  " deleted INTEGER NOT NULL DEFAULT 0)"))
    return false;
  int64_t messageId = 30001;
  int64_t pictureId = 7001;
  int index = 0;
  for (const auto& m : demoMessages()) {
    nlohmann::json pictures = nlohmann::json::array();
    // Picture ids run on across messages: the second message gets 7001, the third 7002 and 7003.
    for (int p = 0; p < m.pictures; ++p) pictures.push_back(pictureId++);
    if (!db.execute("INSERT INTO messages (message_id, agent_id, type, category, content,"
                    " push_time, picture_ids, attaches, unread) VALUES (?,?,?,?,?,?,?,?,?)",
                    {messageId++, m.agentId, m.type, m.category, m.content,
                     "~" + std::to_string(index++), service::compactJson(pictures),
                     service::compactJson(m.attaches), int64_t{m.unread ? 1 : 0}}))
      return false;
  }
  return true;
}

// The codes are appended on each run, so a second run would list them twice.
bool seedMessageModules(SimDatabase& db) {
  // The message tiles' codes: 14 to 17 and 19 to 22.
  return db.execute(
      "UPDATE agents SET show_module = show_module || '_14_15_16_17_19_20_21_22'"
      " WHERE user_name = 'agent01' AND show_module IS NOT NULL");
}

}  // namespace agentsim
