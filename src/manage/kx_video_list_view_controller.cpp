/*
 * Fetches the videos page by page and shows them through a paged list container. HttpRequest asks
 * for a page, answered appends its videos to the container's ObjectArray, and the table callbacks
 * read that array back through videoAt. The section number is the index into the array, so the
 * section count, the cells and the opened video all depend on its order.
 */
#include "manage/kx_video_list_view_controller.h"

#include "kit/alert_object.h"
#include "kit/alerts.h"
#include "manage/kx_video_detail_view_controller.h"
#include "manage/paged_list.h"
#include "manage/video_list_table_view_cell.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "service/codec/json_values.h"
#include "service/records/message_records.h"
#include "service/request/service_codes.h"
#include "service/session/shared_instance.h"

namespace {

using platform::ui::Rect;

// Gives null for an index past the end; a negative section cast to size_t becomes huge and is
// caught by the same test. The pointer form of any_cast also gives null, instead of throwing, when
// the entry holds another type.
std::shared_ptr<VideoDetailVO> videoAt(UIViewClass& list, size_t index) {
  if (index >= list.ObjectArray().size()) return nullptr;
  const auto* video = std::any_cast<std::shared_ptr<VideoDetailVO>>(&list.ObjectArray()[index]);
  return video ? *video : nullptr;
}

}  // namespace

void KXVideoListViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("影像列表");
  const auto screen = platform::ui::Screen::main().bounds();
  const double w = screen.width(), h = screen.height();
  classObj_ = makePagedList(Rect(0, 0, w, h - 64), Rect(10, 0, w - 20, h - 64), kListTag,
                            sharedAs<KXVideoListViewController>());
  view()->addSubview(classObj_);
  // classObj_ must be set by now, since it is dereferenced here and answered fills it.
  HttpRequest(*classObj_);
}

void KXVideoListViewController::HttpRequest(UIViewClass&) {
  // The callback holds a bare this, so it relies on requests_ being destroyed before the other
  // members.
  requestPage(requests_, classObj_, service::codes::kLearningVideos,
              [this](const nlohmann::json& result) { answered(result); });
}

void KXVideoListViewController::answered(const nlohmann::json& result) {
  auto answer = VideoListResponseVO::initWithDictionary(result);
  classObj_->setPageSize(service::integerValue(service::member(result, "pageSize")));
  if (answer && answer->videoList)
    for (const auto& video : *answer->videoList) classObj_->ObjectArray().push_back(video);
  classObj_->isRemoveloadMoreView(nlohmann::json(),
                                  service::integerValue(service::member(result, "totalCount")));
  // Reloaded last, even when the answer held no videos, so that the table counts its sections with
  // the new entries in place.
  classObj_->tableClass()->tableObj()->reloadData();
}

int KXVideoListViewController::numberOfSectionsInTableView(platform::ui::TableView&) {
  return static_cast<int>(classObj_->ObjectArray().size());
}

std::optional<double> KXVideoListViewController::heightForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath&) {
  return VideoListTableViewCell::kHeight;
}

platform::ui::TableViewCellPtr KXVideoListViewController::cellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<VideoListTableViewCell>(
      table.dequeueReusableCell(VideoListTableViewCell::kReuseIdentifier));
  if (!cell) {
    // Corners are set up once, when a cell is made; a reused cell has already been through this.
    cell = VideoListTableViewCell::loadFromNib();
    PublicTableViewCell::getCornerRadiusView(*cell);
  }
  if (auto video = videoAt(*classObj_, static_cast<size_t>(path.section)))
    cell->updateVideoObj(*video);
  return cell;
}

void KXVideoListViewController::didSelectRowAtIndexPath(platform::ui::TableView&,
                                                        const platform::ui::IndexPath& path) {
  auto video = videoAt(*classObj_, static_cast<size_t>(path.section));
  if (!video) return;
  auto detail = std::make_shared<KXVideoDetailViewController>();
  detail->setTitle("影像详情");
  // Set before the push, because the detail screen reads its address just once, when its view
  // loads.
  detail->setUrlAddress(video->videoUrl.value_or(""));
  if (auto stack = navigationController()) stack->pushViewController(detail, true);
}
