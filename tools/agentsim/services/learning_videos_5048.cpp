/*
 * Answers a signed-in agent with one page cut from the full list of videos, and sends the size of
 * the whole list beside it.
 */
#include "learning_videos.h"
#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

// "5048": the learning videos, ten to a page.
nlohmann::json learningVideoList(SimDatabase& db, const ServiceCall& call) {
  if (!signedInAgent(db, call)) return refused(kSignInAgain);
  constexpr int64_t kPageSize = 10;
  const auto all = learningVideos();
  const int64_t pageNo = service::integerValue(service::member(call.body, "pageNo"));
  nlohmann::json page = nlohmann::json::array();
  // Page 2 covers indexes 10 to 19. Indexes past the end add nothing, and a page number of zero or
  // less gives an empty list.
  for (int64_t i = (pageNo - 1) * kPageSize; pageNo > 0 && i < pageNo * kPageSize; ++i)
    if (i < static_cast<int64_t>(all.size())) page.push_back(all[i]);
  return accepted({{"pageNo", pageNo},
                   {"pageSize", kPageSize},
                   {"totalCount", all.size()},
                   {"videoList", page}});
}

}  // namespace agentsim
