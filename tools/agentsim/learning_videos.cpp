/*
 * Builds a fixed list of learning videos whose addresses lead back to this server, and serves the
 * pages behind them. The base address is shared state behind a mutex; it has to be set before the
 * list is asked for, or the addresses lack their host.
 */
#include "learning_videos.h"

#include <httplib.h>

#include <mutex>

#include "sim_clock.h"

namespace agentsim {

namespace {

std::mutex addressLock;
// Callers hold addressLock for as long as they use the reference.
std::string& ownAddress() {
  static std::string address;
  return address;
}

// One title per video. The second goes out with its leading blanks and trailing tab.
const char* const kTitles[] = {
    "新人培训：寿险基础知识",     "  产品解读：终身寿险的保障责任\t", "销售技巧：如何做好需求分析",
    "客户服务：保全业务办理流程", "案例分享：家庭保障规划",           "合规教育：销售行为规范",
    "理赔实务：常见理赔问题解答", "团队管理：如何带好新人",           "产品解读：重大疾病保险",
    "职业规划：从业务员到主管",   "沟通技巧：电话约访要点",           "市场拓展：社区活动组织",
    "年金保险：养老规划入门"};

}  // namespace

void setOwnBaseAddress(std::string address) {
  std::lock_guard lock(addressLock);
  ownAddress() = std::move(address);
}

std::string ownBaseAddress() {
  std::lock_guard lock(addressLock);
  return ownAddress();
}

nlohmann::json learningVideos() {
  nlohmann::json videos = nlohmann::json::array();
  const std::string base = ownBaseAddress();
  // The count must not exceed the entries of kTitles; the ids run from 501 to 513.
  for (int i = 0; i < 13; ++i) {
    const int id = 501 + i;
    const std::string url = base + "/vek/servlet/videoPage?id=" + std::to_string(id);
    videos.push_back({{"videoId", std::to_string(id)},
                      {"videoTitle", kTitles[i]},
                      {"videoUrl", url},
                      // Put up at midnight, the newest two days before the
                      // world was made, a week apart going back.
                      {"videoTime", std::to_string(worldDayMillis(2 + i * 7, 0, 0))}});
  }
  return videos;
}

void addVideoPages(httplib::Server& server) {
  server.Get("/vek/servlet/videoPage", [](const httplib::Request& req, httplib::Response& res) {
    const std::string id = req.get_param_value("id");
    // The id is put into the HTML unescaped below, so only digits may pass. Any number of up to
    // six digits gets a page, listed or not.
    if (id.empty() || id.size() > 6 || id.find_first_not_of("0123456789") != std::string::npos) {
      res.status = 404;
      return;
    }
    const bool second = req.get_param_value("part") == "2";
    std::string body = "<html><head><title>学习视频</title></head><body><h3>学习视频 " + id +
                       (second ? " 第二部分" : "") + "</h3>";
    // The second part has no link onward, which ends the chain.
    if (second)
      body += "<p>本节完</p>";
    else
      body +=
          "<p><a id=\"next\" href=\"/vek/servlet/videoPage?id=" + id + "&part=2\">下一节</a></p>";
    res.set_content(body + "</body></html>", "text/html; charset=utf-8");
  });
}

}  // namespace agentsim
