#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "kit/uiview_class.h"

// The paged result lists of the inquiry searches (underwriting progress,
// premium payments): one container, rows as the answer's dictionaries.
namespace inquiry {

// The container with its plain table: no separators, no indicators, white
// holder, tag 777, the empty-state label "没有此类信息", the screen as its
// delegate; added to parent.
std::shared_ptr<UIViewClass> addResultContainer(platform::ui::View& parent,
                                                const platform::ui::Rect& frame,
                                                const platform::ui::Rect& tableFrame,
                                                std::weak_ptr<TableObjDelegate> screen);

// Appends the rows under listKey and applies the footer rule with the
// answer's "totalCount" (the footer goes when the list is empty or holds
// exactly that many rows). Reloads nothing.
void appendPage(UIViewClass& container, const nlohmann::json& answer, const std::string& listKey);

// The row dictionary at index (null beyond the end).
const nlohmann::json& rowAt(const UIViewClass& container, size_t index);

}  // namespace inquiry
