#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "kit/requests.h"
#include "kit/uiview_class.h"

// The paged lists of the older manage screens (commission by product group,
// the learning videos) on the kit's list container.

// The container at frame with its tag, a grouped table at tableFrame
// without separators, background or scroll indicators, the no-data picture
// as its empty state, the screen its delegate.
std::shared_ptr<UIViewClass> makePagedList(const platform::ui::Rect& frame,
                                           const platform::ui::Rect& tableFrame, int tag,
                                           const std::shared_ptr<TableObjDelegate>& screen);

// Asks for the container's page with {"userId", "pageNo"} (the overlay
// "获取中,请稍候" for the first page only). A refusal alerts the server's
// text (or "获取失败!"), a transport failure "网络异常"; both step the page
// number back, so that the next pull-up asks for that page again, and
// without a first page the screen's failure state says why and asks for it
// again. After
// every ending the container shows its rows or its empty state. The request
// is one of the owning screen's requests: nothing of it runs once the
// screen has gone.
void requestPage(kit::Requests& requests, const std::shared_ptr<UIViewClass>& list,
                 const std::string& serviceCode,
                 std::function<void(const nlohmann::json&)> success);
