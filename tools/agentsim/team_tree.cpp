#include "team_tree.h"

#include <cmath>
#include <map>

#include "sim_constants.h"

namespace agentsim {

namespace {

constexpr int64_t kLujiazuiLeader = 20150;  // 何建国, leads 陆家嘴营业组
constexpr int64_t kTeamPageSize = 10;

// A member with an id from the base, a code "A1xxx" and a month premium in
// 3000–60000 with one decimal, all following from the index.
TeamRow member(int64_t base, int index, const char* name) {
  TeamRow row;
  row.agentId = base + index;
  row.agentName = name;
  row.agentCode = "A1" + std::to_string(100 + (base + index) % 900);
  row.leaf = true;
  row.monthPrem = 3000 + ((base + index) * 7919 % 570000) / 10.0;
  row.customerNumber = 5 + (base + index) % 40;
  return row;
}

TeamRow team(int64_t leaderId, const char* teamName, const char* code, int64_t tag) {
  TeamRow row;
  row.agentId = leaderId;
  row.agentName = teamName;
  row.agentCode = code;
  row.leaf = false;
  row.teamTag = tag;
  row.customerNumber = 0;
  return row;
}

std::vector<TeamRow> members(int64_t base, std::initializer_list<const char*> names) {
  std::vector<TeamRow> rows;
  int i = 0;
  for (const char* name : names) rows.push_back(member(base, i++, name));
  return rows;
}

struct Level {
  int64_t leaderId;
  int64_t teamTag;  // 0 for the leader's own root level
  std::vector<TeamRow> rows;
};

// The month premium of a team row in tenths of a yuan: the sum of its
// level's rows, a sub-team's by its own level.
int64_t levelTenths(const std::vector<Level>& all, const TeamRow& team) {
  for (const auto& level : all) {
    if (level.leaderId != team.agentId || level.teamTag != team.teamTag) continue;
    int64_t tenths = 0;
    for (const auto& row : level.rows)
      tenths += row.leaf ? std::llround(row.monthPrem * 10) : levelTenths(all, row);
    return tenths;
  }
  return std::llround(team.monthPrem * 10);
}

const std::vector<Level>& levels() {
  static const std::vector<Level> all = [] {
    std::vector<Level> l;
    // 张三丰's own team: two sub-teams, then 21 members (23 rows).
    std::vector<TeamRow> root = {team(kAgent02, "浦东营销一部", "A0002", 101),
                                 team(kAgent03, "浦西营销二部", "A0003", 102)};
    for (auto& row :
         members(20001, {"赵建华", "钱丽娟", "孙志强", "李梦瑶", "周国平", "吴晓燕", "郑海波",
                         "冯雪",   "陈立新", "褚文静", "卫东",   "蒋丽华", "沈浩",   "韩梅",
                         "杨帆",   "朱慧敏", "秦明",   "尤佳",   "许志远", "何丽",   "吕强"}))
      root.push_back(row);
    l.push_back({kAgent01, 0, root});
    // 浦东营销一部: a further sub-team, then members.
    std::vector<TeamRow> pudong = {team(kLujiazuiLeader, "陆家嘴营业组", "A1150", 1011)};
    for (auto& row : members(20101, {"施晓光", "张婷", "孔令辉", "曹颖", "严明", "华春莹"}))
      pudong.push_back(row);
    l.push_back({kAgent02, 101, pudong});
    l.push_back({kLujiazuiLeader, 1011, members(20201, {"金鑫", "魏然", "陶红", "姜涛"})});
    // 浦西营销二部: members only.
    l.push_back(
        {kAgent03, 102,
         members(20301, {"陈静", "刘洋", "周晓梅", "陈晓东", "王芳", "张伟", "李娜", "孙丽"})});
    // A team's month premium is what its level lists, sub-teams and members.
    for (auto& level : l)
      for (auto& row : level.rows)
        if (!row.leaf) row.monthPrem = static_cast<double>(levelTenths(l, row)) / 10;
    return l;
  }();
  return all;
}

const Level* levelOf(int64_t leaderId, int64_t teamTag) {
  for (const auto& level : levels())
    if (level.leaderId == leaderId && level.teamTag == teamTag) return &level;
  return nullptr;
}

// The levels that the caller reaches: their own root team and every
// sub-team below it.
void reachable(int64_t leaderId, int64_t teamTag, std::vector<const Level*>& out) {
  const Level* level = levelOf(leaderId, teamTag);
  if (!level) return;
  out.push_back(level);
  for (const auto& row : level->rows)
    if (!row.leaf) reachable(row.agentId, row.teamTag, out);
}

std::vector<const Level*> treeOf(int64_t callerId) {
  std::vector<const Level*> out;
  // An agent's own team: the root level, or the sub-team they lead.
  if (levelOf(callerId, 0)) {
    reachable(callerId, 0, out);
  } else {
    for (const auto& level : levels())
      if (level.leaderId == callerId) reachable(callerId, level.teamTag, out);
  }
  return out;
}

}  // namespace

const std::vector<TeamRow>& teamOfAgent(int64_t agentId) {
  static const std::vector<TeamRow> none;
  auto tree = treeOf(agentId);
  return tree.empty() ? none : tree.front()->rows;
}

const std::vector<TeamRow>* subTeam(int64_t callerId, int64_t leaderId, int64_t teamTag) {
  if (teamTag == 0) return nullptr;
  for (const Level* level : treeOf(callerId))
    if (level->leaderId == leaderId && level->teamTag == teamTag) return &level->rows;
  return nullptr;
}

const TeamRow* teamMember(int64_t callerId, int64_t agentId) {
  for (const Level* level : treeOf(callerId))
    for (const auto& row : level->rows)
      if (row.agentId == agentId) return &row;
  return nullptr;
}

bool inTeamTree(int64_t callerId, int64_t agentId) {
  return agentId != callerId && teamMember(callerId, agentId) != nullptr;
}

nlohmann::json teamPage(const std::vector<TeamRow>& rows, int64_t pageNo) {
  if (pageNo < 1) pageNo = 1;
  nlohmann::json page = nlohmann::json::array();
  const size_t first = static_cast<size_t>((pageNo - 1) * kTeamPageSize);
  for (size_t i = first; i < rows.size() && i < first + kTeamPageSize; ++i) {
    const TeamRow& r = rows[i];
    const double offline = static_cast<double>(r.agentId % 5000) + 1200.5;
    const double online = static_cast<double>(r.agentId % 900) + 300.25;
    page.push_back({{"agentId", r.agentId},
                    {"agentName", r.agentName},
                    {"agentCode", r.agentCode},
                    {"customerNumber", r.customerNumber},
                    {"monthPrem", r.monthPrem},
                    {"monthCommissionOffline", offline},
                    {"monthCommissionOnline", online},
                    {"totalCommission", offline + online},
                    {"leaf", r.leaf},
                    {"teamTag", r.teamTag}});
  }
  return page;
}

}  // namespace agentsim
