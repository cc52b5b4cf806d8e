/*
 * Splits the sign-in module text into codes and answers whether a title may be shown. The
 * constructor fills the list that canShow() searches, after codeWithName() has turned the title
 * into its code. With no list, or an empty one, the title table is not consulted and the answer is
 * yes.
 */
#include "service/session/show_module.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// In the order the titles are tested: "18" shares the title of "01", which
// wins, so "18" is never produced.
constexpr std::array<std::pair<const char*, const char*>, 23> kModules = {{
    {"01", "我的客户"},   {"02", "我的资讯"}, {"03", "我的工具"}, {"04", "闪购"},
    {"05", "投保管理"},   {"06", "保费测算"}, {"07", "缴费查询"}, {"08", "承保进度"},
    {"09", "问题件管理"}, {"10", "回访管理"}, {"11", "佣金管理"}, {"12", "我的团队"},
    {"13", "学习成长"},   {"14", "业绩战报"}, {"15", "活动通知"}, {"16", "会议通知"},
    {"17", "生日祝福"},   {"18", "我的客户"}, {"19", "保全信息"}, {"20", "续期信息"},
    {"21", "其他信息"},   {"22", "我的收藏"}, {"23", "优惠券"},
}};

}  // namespace

ShowModule::ShowModule(const std::optional<std::string>& moduleString) {
  if (!moduleString) return;
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    const size_t sep = moduleString->find('_', start);
    // Pieces are neither trimmed nor checked: "01_03" gives "01" and "03", while "01__03" has an
    // empty element between them.
    pieces.push_back(moduleString->substr(start, sep == std::string::npos ? sep : sep - start));
    if (sep == std::string::npos) break;
    start = sep + 1;
  }
  modulArr_ = std::move(pieces);
}

std::optional<std::string> ShowModule::codeWithName(const std::string& title) {
  if (title.empty()) return std::nullopt;
  for (const auto& [code, name] : kModules)
    if (title == name) return std::string(code);
  return std::nullopt;
}

bool ShowModule::canShow(const std::string& title) const {
  if (!modulArr_ || modulArr_->empty()) return true;
  const auto code = codeWithName(title);
  // Once a list has entries, a title missing from kModules is hidden, whatever the list holds.
  if (!code) return false;
  return std::find(modulArr_->begin(), modulArr_->end(), *code) != modulArr_->end();
}
