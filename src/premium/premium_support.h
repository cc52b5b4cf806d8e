#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "kit/request_options.h"
#include "platform/ui/control.h"
#include "platform/ui/view.h"

// What the premium screens share on their way to the server and back.
namespace premium {

// How the premium screens send a request: the agent's user id and password
// in the body, the loading overlay with overlayText over the window, and
// "网络异常" (or the road's words for an answer it could not read) after a
// failure, so that no tap and no later page fails without a word.
kit::RequestOptions requestOptions(const std::string& overlayText);
// A refusal as the premium screens show it: the server's text in the
// one-button alert (an empty alert when the text is not a string).
void showRefusal(const nlohmann::json& text);

// A short text-only overlay 50 points below the view's centre for 1.5 s.
void messagePrompt(const platform::ui::ViewPtr& view, const std::string& text);

// Takes a row out of a result pop-up's card: hides it and moves every view
// of the card that lies below it up by `by` points, so that no blank line
// is left and what follows (the note, the buy button) stays inside a
// pop-up shortened by the same amount.
void collapseRow(platform::ui::View& card, platform::ui::View& row, double by);

// The dimming control of a pop-up over the whole application: the
// screen's size, red 0.16, green 0.17, blue 0.21, alpha 0.5.
std::shared_ptr<platform::ui::Control> makeDimming();
// Lays the dimming and then the pop-up on the key window, centres the
// pop-up there and fades it in from scale 1.3 and alpha 0 in 0.35 s, the
// dimming fading in with it.
void showPopup(const platform::ui::ViewPtr& popup, const platform::ui::ViewPtr& dimming);
// Fades the pop-up and its dimming out (the pop-up to scale 1.3) in 0.35 s,
// then takes both off the window.
void dismissPopup(const platform::ui::ViewPtr& popup, const platform::ui::ViewPtr& dimming);

}  // namespace premium
