#pragma once

#include <functional>

#include "platform/ui/view.h"

namespace platform::render {

// The question a desktop person is asked before a key or the application's
// end throws typed work away (platform/ui/unsent_work.h).
inline constexpr const char* kDiscardQuestion = "放弃已填写的内容？";
inline constexpr const char* kDiscardConfirm = "确定";
inline constexpr const char* kDiscardCancel = "取消";

// Whether a shown screen or view in the tree (every window of the
// application when root is null) holds unsent work.
bool holdsUnsentWork(const ui::ViewPtr& root);

// Runs discard at once when nothing under root (every window when null)
// holds unsent work; else asks the question once, as an alert with 取消
// (also Escape) and 确定, and runs discard on 确定 only. While the question
// is up, another call asks nothing and runs nothing.
void discardAfterAsking(const ui::ViewPtr& root, std::function<void()> discard);

// Whether the question is up.
bool discardQuestionShown();

}  // namespace platform::render
