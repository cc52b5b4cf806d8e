/*
 * Shows a news item's page and shares it. A tap on the bar button starts the picture fetch, whose
 * end calls showShare with whether the picture decoded; fetchingPicture_ is true between the two.
 * The page loaded and the link shared both come from pageUrl().
 */
#include "messages/my_information_list_detail_view_controller.h"

#include "kit/bar_button_item_create.h"
#include "kit/picture_loading.h"
#include "kit/picture_loading.h"
#include "kit/share_view.h"
#include "kit/weak_action.h"
#include "messages/information_addresses.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"

using platform::ui::Rect;

void MyInformationListDetailViewController::viewDidLoad() {
  InformationPageScreen::viewDidLoad();
  auto icon = platform::ui::Image::named(kShareIcon);
  // The action holds the screen weakly: the screen's navigation item keeps the button, so a strong
  // pointer would form a cycle. A missing icon gives a 24 by 24 button.
  navigationItem()->setRightBarButtonItem(UIBarButtonItemCreate::BarButtonItemWithImage(
      icon, nullptr, icon ? icon->size() : platform::ui::Size{24, 24}, 3,
      [weak = std::weak_ptr<MyInformationListDetailViewController>(
           sharedAs<MyInformationListDetailViewController>())](platform::ui::Control&) {
        if (auto self = weak.lock()) self->onShareBtn();
      }));
  const Rect screen = platform::ui::Screen::main().bounds();
  addWebView(Rect(0, 0, screen.width(), screen.height() - 64));
  loadPage(pageUrl());
}

std::string MyInformationListDetailViewController::pageUrl() const {
  return information_addresses::detailPage(itemText("newsId"), itemText("newsType"));
}

void MyInformationListDetailViewController::onShareBtn() {
  if (fetchingPicture_) return;  // the panel of the running fetch comes
  // Set before the fetch starts, so a second tap meanwhile returns above and one panel comes per
  // fetch.
  fetchingPicture_ = true;
  // The screen's own fetch: it stops when the screen leaves.
  kit::fetchPictureFor(*this, information_addresses::newsPicture(itemText("newsId")),
                       kPictureTimeout, [this](bool decoded) { showShare(decoded); });
}

void MyInformationListDetailViewController::showShare(bool pictureDecoded) {
  // Cleared before the early return below, so the share button works again even when no panel is
  // shown.
  fetchingPicture_ = false;
  if (!isViewLoaded() || !view()->window()) return;  // the screen has gone
  const Rect screen = platform::ui::Screen::main().bounds();
  auto panel = ShareView::make(
      Rect(0, screen.height() - ShareView::kPanelHeight, screen.width(), ShareView::kPanelHeight));
  panel->setContent(itemText("title"));
  panel->setMessage(itemText("summary"));
  panel->setShareUrl(pageUrl());
  // The name is either the picture's address or a resource name; the fallback covers a failed or
  // undecodable picture.
  panel->setPictureName(pictureDecoded ? information_addresses::newsPicture(itemText("newsId"))
                                       : kFallbackThumbnail);
  panel->show();
}
