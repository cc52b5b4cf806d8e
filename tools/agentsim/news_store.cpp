#include "news_store.h"

#include <array>
#include <random>
#include <vector>

#include "demo_pictures.h"
#include "demo_world.h"

namespace agentsim {

namespace {

constexpr int64_t kNewsPageSize = 10;

struct Story {
  const char* title;  // none: the story of the season its day lies in
  const char* summary;
  // The day of the year the story is dated on; none (0): a day back from
  // yesterday by its place.
  int month = 0;
  int day = 0;
};

// Each category's stories, newest first, each summary its own title's; a
// category with more news than stories numbers the repeats.
//
// The New Year campaign runs through the first quarter: kicked off on 2
// January, its first week reported on the 9th, ten days left on 21 March.
// Its news is that of the latest campaign kicked off, as far as it has
// come: on 29 February the kick-off and the first week of that year's.
constexpr std::array<Story, 3> kOpeningStories = {{
    {"开门红冲刺动员", "距开门红收官还有十天,请各团队做好客户回访与签单准备。", 3, 21},
    {"开门红首周业绩快报", "开门红首周各支公司捷报频传,新单保费稳步增长。", 1, 9},
    {"开门红启动会顺利召开", "新年开门红启动会召开,各团队明确首季目标与激励方案。", 1, 2},
}};
// The health news of each season, by the months its day lies in.
struct SeasonStory {
  int firstMonth, lastMonth;
  Story story;
};
constexpr std::array<SeasonStory, 5> kSeasonStories = {{
    {1, 2, {"冬季养生:三个习惯远离感冒", "冬季天寒注意保暖,规律作息,适量运动,远离感冒。"}},
    {3, 5, {"春季养生:乍暖还寒防感冒", "春季气温多变,注意增减衣物,规律作息,适量运动,远离感冒。"}},
    {6, 8, {"夏季养生:防暑降温有讲究", "夏季高温注意防暑,多喝水,少贪凉,规律作息,远离热伤风。"}},
    {9, 9, {"秋季养生:润燥防秋乏", "秋季天气干燥,多喝水,多吃润燥的果蔬,早睡早起,远离秋乏。"}},
    {10, 12, {"秋冬养生:三个习惯远离感冒", "秋冬换季注意保暖,规律作息,适量运动,远离感冒。"}},
}};
constexpr std::array<Story, 4> kThemeStories = {{
    {"社区讲座开拓指南", "如何在社区组织健康讲座,结识潜在客户并做好后续跟进。"},
    {"企业团体客户开拓", "走进企业,以团体保障方案为切入点开拓新客户。"},
    {"转介绍的三个技巧", "服务好老客户,让满意的客户愿意为您介绍新朋友。"},
    {"节日主题活动策划", "借助节日主题活动拉近客户关系,做好活动前后的联系。"},
}};
constexpr std::array<Story, 8> kHealthStories = {{
    {nullptr, nullptr},
    {"体检报告怎么看", "读懂体检报告中的关键指标,及早发现健康隐患,做好家庭健康规划。"},
    {"久坐族的颈椎保护指南", "久坐伤颈椎:每坐一小时起身活动五分钟。"},
    {"健康饮食的十个细节", "健康饮食少油少盐,多吃蔬菜水果,保持营养均衡,让身体更有活力。"},
    {"睡眠质量与免疫力", "研究表明,充足的睡眠能显著提升人体免疫力,成年人每天应保证七小时。"},
    {"高血压的日常管理", "按时服药,定期测量血压,清淡饮食。"},
    {"儿童近视防控要点", "防控儿童近视:每天户外活动两小时,减少电子屏幕使用时间,定期检查视力。"},
    {"中老年人补钙误区", "补钙并非越多越好,需结合维生素D,并遵医嘱。"},
}};
constexpr std::array<Story, 5> kFinanceStories = {{
    {"家庭理财的三笔钱", "日常开销、保障储备与长期投资,家庭资产合理分配。"},
    {"年金保险如何规划养老", "年金保险按期领取,为退休生活提供稳定的现金流。"},
    {"分红险的红利从何而来", "分红险红利来自保险公司的经营盈余,每年分配,不保证。"},
    {"通胀下的储蓄之道", "利率下行时,长期锁定收益的储蓄型保险更显价值。"},
    {"理财误区:只看收益", "理财既要看收益,也要看风险与流动性,适合自己才最好。"},
}};
// The products the demo world sells, on trial and on pre-collection, each
// named as its catalogue names it.
constexpr std::array<Story, 6> kProductStories = {{
    {"稳盈两全保险(万能型)开通闪购",
     "稳盈两全保险(万能型)开通闪购预收,保底收益,灵活领取,保障与储蓄兼得。"},
    {"鑫福年年年金保险每年返还生存金",
     "鑫福年年年金保险每年返还生存金,终身分享红利,为养老备好现金流。"},
    {"安康终身重大疾病保险保障升级",
     "安康终身重大疾病保险保障升级,覆盖更多重大疾病,可在保费测算中试算。"},
    {"健康宝贝少儿重疾保险投保指南", "为孩子投保健康宝贝少儿重疾保险前,请先读懂这份投保指南。"},
    {"畅行无忧意外伤害保险出行必备",
     "节假日出行前,畅行无忧意外伤害保险为交通意外提供保障,出行必备。"},
    {"金色年华年金保险(分红型)红利公告",
     "金色年华年金保险(分红型)本年度红利公告已发布,详见产品条款。"},
}};
constexpr std::array<Story, 6> kFamilyStories = {{
    {"养老规划从何时开始", "越早开始养老规划,每年的投入越少,退休生活越从容。"},
    {"子女教育金怎么准备", "按孩子的求学阶段分期准备教育金,专款专用。"},
    {"以房养老还是以保养老", "比较两种养老方式的优劣,选择适合家庭的方案。"},
    {"为父母配置保险的要点", "父母年龄偏大,优先考虑意外与医疗保障。"},
    {"留学费用早规划", "留学费用逐年上涨,提前规划外币储备与教育金。"},
    {"退休后的医疗保障", "退休后医疗支出增加,补充医疗保险不可少。"},
}};

struct Category {
  const char* type;
  const char* name;
  int count;
  const Story* stories;
  size_t storyCount;
};

template <size_t N>
constexpr Category category(const char* type, const char* name, int count,
                            const std::array<Story, N>& stories) {
  return {type, name, count, stories.data(), N};
}

// "52" pages to 25.
constexpr std::array<Category, 6> kNews = {
    {category("50", "开门红资讯", 3, kOpeningStories),
     category("51", "主题开拓资讯", 4, kThemeStories), category("52", "健康", 25, kHealthStories),
     category("53", "理财", 5, kFinanceStories), category("54", "养老/子女教育", 6, kFamilyStories),
     category("55", "产品资讯", 6, kProductStories)}};

struct Card {
  const char* type;
  const char* title;
  const char* description;
  Scene picture;  // what its picture shows: never a product's card
};

constexpr std::array<Card, 7> kCards = {{
    {"01", "生日快乐", "祝您生日快乐，身体健康，万事如意！", Scene::kGift},
    {"01", "寿比南山", "福如东海长流水，寿比南山不老松。祝您生日快乐！", Scene::kLandscape},
    {"01", "生日祝福", "愿您的每一天都如今天般美好，生日快乐！", Scene::kGift},
    {"02", "新春快乐", "新春佳节，恭祝您阖家幸福，吉祥如意！", Scene::kTownAtDusk},
    {"02", "中秋团圆", "月圆人团圆，祝您中秋快乐，幸福安康！", Scene::kTownAtDusk},
    {"03", "天冷加衣", "天气转凉，注意添衣保暖，祝您身体健康！", Scene::kLandscape},
    {"03", "感恩有您", "感谢您一直以来的信任与支持，祝您一切顺利！", Scene::kGift},
}};

std::string newsIdOf(int categoryIndex, int n) {
  return std::to_string(800000 + categoryIndex * 1000 + n);
}

// The day a story is dated on: its day of the year in the year of the
// category's latest run (the year whose first story, the last listed, is
// today or before), else the place's days back from yesterday, a day
// apart.
CivilDay storyDay(const Category& category, const Story& story, int n) {
  const CivilDay today = simToday();
  if (story.month == 0) return civilDayFrom(daysSinceEpoch(today) - 1 - n % 27);
  const Story& first = category.stories[category.storyCount - 1];
  const bool begun = today.month * 100 + today.day >= first.month * 100 + first.day;
  return {begun ? today.year : today.year - 1, story.month, story.day};
}

// Whether a category's story is out: dated today or before.
bool published(const Category& category, int n) {
  const Story& placed = category.stories[static_cast<size_t>(n) % category.storyCount];
  return daysSinceEpoch(storyDay(category, placed, n)) <= daysSinceEpoch(simToday());
}

const Story& seasonStory(const CivilDay& day) {
  for (const auto& season : kSeasonStories)
    if (day.month >= season.firstMonth && day.month <= season.lastMonth) return season.story;
  return kSeasonStories.back().story;
}

nlohmann::json newsOf(int categoryIndex, int n) {
  const auto& category = kNews[static_cast<size_t>(categoryIndex)];
  const size_t stories = category.storyCount;
  const Story& placed = category.stories[static_cast<size_t>(n) % stories];
  const CivilDay day = storyDay(category, placed, n);
  const Story& story = placed.title ? placed : seasonStory(day);
  const int round = n / static_cast<int>(stories);
  const std::string title =
      std::string(story.title) + (round > 0 ? "(" + std::to_string(round + 1) + ")" : "");
  return {{"newsId", newsIdOf(categoryIndex, n)},
          {"newsType", category.type},
          {"title", title},
          {"summary", story.summary},
          {"releaseTime", dayText(day)}};
}

nlohmann::json cardOf(size_t index) {
  const auto& card = kCards[index];
  return {{"cardId", std::to_string(9001 + index)},
          {"cardType", card.type},
          {"title", card.title},
          {"description", card.description},
          {"picList", std::to_string(firstIdOf(card.picture, 6001 + 4 * index))}};
}

std::string escapeHtml(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string newsPage(const std::string& title, const std::string& body) {
  return "<html><head><meta charset=\"utf-8\"><title>" + escapeHtml(title) +
         "</title></head><body style=\"font-family:sans-serif;padding:12px\"><h2>" +
         escapeHtml(title) + "</h2>" + body + "</body></html>";
}

}  // namespace

std::optional<nlohmann::json> informationPage(const std::string& type, int64_t pageNo) {
  std::vector<nlohmann::json> items;
  std::string member;
  bool known = false;
  for (size_t c = 0; c < kNews.size(); ++c) {
    if (type != kNews[c].type) continue;
    known = true;
    member = "informationNewVO";
    for (int n = 0; n < kNews[c].count; ++n)
      if (published(kNews[c], n)) items.push_back(newsOf(static_cast<int>(c), n));
  }
  for (size_t i = 0; i < kCards.size(); ++i) {
    if (type != kCards[i].type) continue;
    known = true;
    member = "informationCardVO";
    items.push_back(cardOf(i));
  }
  if (type == "01" || type == "02" || type == "03") {
    known = true;
    member = "informationCardVO";
  }
  if (!known) return std::nullopt;
  nlohmann::json list = nlohmann::json::array();
  const int64_t first = (std::max<int64_t>(pageNo, 1) - 1);
  if (first <= static_cast<int64_t>(items.size()) / kNewsPageSize)
    for (int64_t i = first * kNewsPageSize;
         i < static_cast<int64_t>(items.size()) && i < (first + 1) * kNewsPageSize; ++i)
      list.push_back(items[static_cast<size_t>(i)]);
  return nlohmann::json{{"totalCount", items.size()}, {member, list}};
}

std::optional<nlohmann::json> newsItem(const std::string& newsId) {
  for (size_t c = 0; c < kNews.size(); ++c)
    for (int n = 0; n < kNews[c].count; ++n)
      if (newsIdOf(static_cast<int>(c), n) == newsId && published(kNews[c], n))
        return newsOf(static_cast<int>(c), n);
  return std::nullopt;
}

std::optional<nlohmann::json> greetingCard(const std::string& cardId) {
  for (size_t i = 0; i < kCards.size(); ++i)
    if (cardOf(i)["cardId"] == cardId) return cardOf(i);
  return std::nullopt;
}

bool newsHasPicture(const std::string& newsId) {
  // The second health item has no picture: its share falls back.
  return newsItem(newsId).has_value() && newsId != newsIdOf(2, 1);
}

std::optional<std::string> saveCardText(SimDatabase& db, int64_t agentId, const std::string& cardId,
                                        const std::string& text) {
  if (!greetingCard(cardId)) return std::nullopt;
  std::random_device device;
  std::string id;
  static constexpr char kHex[] = "0123456789abcdef";
  for (int i = 0; i < 32; ++i) id += kHex[device() % 16];
  if (!db.execute("INSERT INTO card_texts (modify_id, agent_id, card_id, text) VALUES (?,?,?,?)",
                  {id, agentId, cardId, text}))
    return std::nullopt;
  return id;
}

std::optional<std::string> cardText(SimDatabase& db, const std::string& cardId,
                                    const std::string& modifyId) {
  auto row = db.queryRow("SELECT text FROM card_texts WHERE modify_id = ? AND card_id = ?",
                         {modifyId, cardId});
  if (!row) return std::nullopt;
  return textOf((*row)[0]);
}

std::optional<std::string> informationPageHtml(SimDatabase& db, const std::string& id,
                                               const std::string& type,
                                               const std::string& modifyId) {
  if (auto card = greetingCard(id); card && (*card)["cardType"] == type) {
    std::string text = (*card)["description"];
    if (!modifyId.empty()) {
      auto saved = cardText(db, id, modifyId);
      if (!saved) return std::nullopt;
      text = *saved;
    }
    return newsPage((*card)["title"],
                    "<p style=\"font-size:18px;color:#c0392b\">" + escapeHtml(text) + "</p>");
  }
  if (auto news = newsItem(id); news && (*news)["newsType"] == type && modifyId.empty())
    return newsPage((*news)["title"], "<p style=\"color:#888\">" +
                                          escapeHtml((*news)["releaseTime"].get<std::string>()) +
                                          "</p><p>" + escapeHtml((*news)["summary"]) + "</p>");
  return std::nullopt;
}

bool seedCardTexts(SimDatabase& db) {
  return db.execute(
      "CREATE TABLE card_texts (modify_id TEXT PRIMARY KEY, agent_id INTEGER NOT NULL,"
      " card_id TEXT NOT NULL, text TEXT NOT NULL)");
}

}  // namespace agentsim
