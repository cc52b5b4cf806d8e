/*
 * Fetches one document by its id and lays it out from the reply. The id has to be set before the
 * view loads, because loading sends the request. The reply fills dicObj_, sets the mark button and
 * builds the title, the release line and a scroll panel. When there is a body, the panel is
 * completed and shown only after the web view has finished, since the links go below it; otherwise
 * this happens at once. Link presses and the mark button go on reading dicObj_, so it must keep
 * matching what is shown.
 */
#include "manage/knowledge_detail_view_controller.h"

#include <algorithm>

#include "kit/alerts.h"
#include "kit/bar_button_item_create.h"
#include "kit/color_process.h"
#include "kit/weak_action.h"
#include "manage/knowledge_download_view_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_layout.h"
#include "service/codec/json_values.h"
#include "service/data/resouce.h"
#include "service/request/service_codes.h"

using platform::ui::Rect;

namespace {

// Shared by the measuring and the label: the dashes fit only while both use the same font.
const platform::ui::Font& releaseFont() {
  static const auto font = platform::ui::Font::systemFont(12);
  return font;
}

std::string text(const nlohmann::json& document, const char* name) {
  return service::textValue(service::member(document, name));
}

// Answers a reference, not a copy: it must not be used after the document is replaced.
const nlohmann::json& attachments(const nlohmann::json& document) {
  return service::member(document, "attachList");
}

}  // namespace

// With a width of 300, a text of 180 and a dash pair of 24, n is 120 / 24 = 5, so each side gets 5
// / 2 = 2 pairs and the line measures 276. The odd pair is dropped to keep both sides equal.
std::string KnowledgeDetailViewController::releaseLine(const std::string& text, double width) {
  const double w = platform::ui::measureText(text, releaseFont(), width, 1).width;
  const double d = platform::ui::measureText("——", releaseFont(), width, 1).width;
  // A dash width of 0 would make the quotient infinite, which cannot be converted to int.
  const int n = d > 0 ? static_cast<int>(static_cast<float>(width - w) / static_cast<float>(d)) : 0;
  if (n < 2) return text;
  std::string dashes;
  for (int i = 0; i < n / 2; ++i) dashes += "——";
  return dashes + text + dashes;
}

void KnowledgeDetailViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  dicObj_ = nlohmann::json::object();
  HttpRequest();
}

// The reply's callback holds a bare this. That works because requests_, the last member, is
// destroyed first and cancels whatever is still out.
void KnowledgeDetailViewController::HttpRequest() {
  // The document is the screen: when it does not come, the failure state
  // says why and asks for it again.
  requests_.send(service::codes::kLibraryDocument, {{"docsId", docsId_}},
                 {.overlayText = kLoadingText, .definesScreen = true},
                 [this](const nlohmann::json& result) { loaded(result); });
}

void KnowledgeDetailViewController::loaded(const nlohmann::json& result) {
  const auto& doc = service::member(result, "doc");
  // A reply without a document object leaves an empty one, so the screen is still laid out and
  // ends in the no-data state.
  dicObj_ = doc.is_object() ? doc : nlohmann::json::object();
  setMarkButton(service::integerValue(service::member(dicObj_, "collect")) != 0);
  updateDicObj();
}

// Builds a new bar button for each state. Without an image the button takes a size of 22 by 22.
void KnowledgeDetailViewController::setMarkButton(bool marked) {
  auto image = platform::ui::Image::named(marked ? "collect" : "notcollect");
  const platform::ui::Size size = image ? image->size() : platform::ui::Size{22, 22};
  navigationItem()->setRightBarButtonItem(UIBarButtonItemCreate::BarButtonItemWithImage(
      image, nullptr, size, 0,
      weakAction(sharedAs<KnowledgeDetailViewController>(),
                 &KnowledgeDetailViewController::saveResouce)));
  if (auto item = navigationItem()->rightBarButtonItem(); item && item->customView())
    item->customView()->setOutletName(marked ? "collect" : "notcollect");
}

void KnowledgeDetailViewController::updateDicObj() {
  const double width = view()->bounds().width();
  const double height = platform::ui::Screen::main().bounds().height();
  auto title = std::make_shared<platform::ui::Label>(Rect(0, 0, width, kTitleHeight));
  title->setText(text(dicObj_, "title"));
  title->setTextAlignment(platform::ui::TextAlignment::Center);
  title->setBackgroundColor(platform::ui::Color::clearColor());
  title->setFont(platform::ui::Font::systemFont(16));
  title->setTextColor(Color_Process::colorWithHexString("#333333"));
  view()->addSubview(title);

  // The outer spaces are measured with the text and keep the dashes off the words.
  const std::string release = " " + text(dicObj_, "releaseTime") + text(dicObj_, "releaseName") +
                              "_" + text(dicObj_, "releaseOrgan") + " ";
  const double h = platform::ui::measureText(release, releaseFont(), width, 1).height;
  dateAndName_ = std::make_shared<platform::ui::Label>(Rect(0, kTitleHeight, width, h));
  dateAndName_->setText(releaseLine(release, width));
  dateAndName_->setTextColor(Color_Process::colorWithHexString("#888888"));
  dateAndName_->setBackgroundColor(platform::ui::Color::clearColor());
  dateAndName_->setTextAlignment(platform::ui::TextAlignment::Center);
  dateAndName_->setFont(releaseFont());
  view()->addSubview(dateAndName_);

  // The body scrolls in its panel, which clips it a gap below the date
  // line: a line of the body cut at the panel's edge never touches the
  // line's glyphs.
  const double top = kTitleHeight + h + kBodyGap;
  scrollPanelObj_ =
      std::make_shared<platform::ui::ScrollView>(Rect(0, top, width, height - 64 - top));
  scrollPanelObj_->setShowsHorizontalScrollIndicator(true);
  scrollPanelObj_->setShowsVerticalScrollIndicator(true);
  // The panel is not on the view yet; addAttachmentObj puts it there. The test is for the member's
  // presence, so an empty "content" still goes through the web view.
  if (dicObj_.contains("content")) {
    webObj_ = std::make_shared<platform::ui::WebView>(
        Rect(10, 0, width - 20, scrollPanelObj_->frame().height()));
    webObj_->setBackgroundColor(platform::ui::Color::clearColor());
    // Set before the page is loaded, because the links and the panel appear only once
    // webViewDidFinishLoad is called.
    webObj_->setDelegate(sharedAs<KnowledgeDetailViewController>());
    scrollPanelObj_->addSubview(webObj_);
    scrollPanelObj_->setBackgroundColor(platform::ui::Color::clearColor());
    webObj_->loadHTMLString(text(dicObj_, "content"));
  } else {
    addAttachmentObj();
  }
}

void KnowledgeDetailViewController::webViewDidFinishLoad(platform::ui::WebView& web) {
  // An answer that is no number is read as 0, and the frames below then take a height of 1.
  const double pageHeight = static_cast<double>(
      std::atoll(web.stringByEvaluatingJavaScript("document.body.scrollHeight;").c_str()));
  web.scrollView()->setShowsVerticalScrollIndicator(false);
  // The body is as tall as its page and the panel scrolls through body and links.
  web.scrollView()->setScrollEnabled(false);
  web.setFrame(Rect(10, 0, web.frame().width(), std::max(pageHeight, 1.0)));
  web.scrollView()->setFrame(Rect(0, 0, web.frame().width(), std::max(pageHeight, 1.0)));
  // Loading can finish more than once. The panel has a superview after the first time, which keeps
  // the links from being added again.
  if (!scrollPanelObj_->superview()) addAttachmentObj();
}

void KnowledgeDetailViewController::addAttachmentObj() {
  const double width = view()->bounds().width();
  const auto& list = attachments(dicObj_);
  const int n = list.is_array() ? static_cast<int>(list.size()) : 0;
  const double bodyBottom = webObj_ ? webObj_->frame().y() + webObj_->frame().height() : 0;
  double linksTop = 10;
  // A body 400 high puts the heading at 405 and the links at 405 + 24 + 10 = 439; without a body
  // they start at 39.
  if (n > 0) {
    auto heading = std::make_shared<platform::ui::Label>(Rect(10, bodyBottom + 5, 60, 24));
    heading->setText(kAttachmentHeading);
    heading->setTextAlignment(platform::ui::TextAlignment::Center);
    heading->setTextColor(platform::ui::Color::whiteColor());
    heading->setBackgroundColor(Color_Process::colorWithHexString("897e72"));
    heading->setFont(platform::ui::Font::systemFont(13));
    scrollPanelObj_->addSubview(heading);
    linksTop = heading->frame().y() + heading->frame().height() + 10;
  } else if (text(dicObj_, "content").empty()) {
    // Nothing to read: no body and no attachments. A body is shown as it is.
    showNoData(true);
  }
  // The links keep a margin of 10 on both sides: a long name wraps within
  // the screen instead of running past its edge.
  const double linksWidth = std::max(0.0, width - 20);
  auto links = std::make_shared<platform::ui::View>(Rect(10, linksTop, linksWidth, n * kLinkPitch));
  auto self = sharedAs<KnowledgeDetailViewController>();
  for (int i = 0; i < n; ++i) {
    auto link = std::make_shared<platform::ui::Button>(Rect(0, kLinkPitch * i, linksWidth, 30));
    link->setTitle(text(list[i], "sourceName"));
    const auto blue = Color_Process::colorWithHexString("#0066cc");
    link->setTitleColor(blue);
    link->setTitleColor(blue, platform::ui::kControlStateHighlighted);
    // Counted from 1: the first link has tag 1, and onclickdownAttachment takes the 1 off again.
    link->setTag(i + 1);
    link->titleLabel()->setNumberOfLines(2);
    link->titleLabel()->setFont(platform::ui::Font::systemFont(12));
    link->setContentHorizontalAlignment(platform::ui::ContentHorizontalAlignment::Left);
    link->addTarget(self, &KnowledgeDetailViewController::onclickdownAttachment,
                    platform::ui::kControlEventTouchUpInside);
    links->addSubview(link);
  }
  // At rest the panel ends between two links, never across one: a link cut
  // at its bottom edge would show only the tips of its letters.
  const double panelHeight = scrollPanelObj_->frame().height();
  // With links from 439 and a panel 448 high, the first link would span 439 to 469, so the panel
  // is cut to 439. Links are 30 high and 35 apart, so at most one can cross the edge and the loop
  // may stop there.
  for (int i = 0; i < n; ++i) {
    const double top = linksTop + kLinkPitch * i;
    if (top < panelHeight && top + 30 > panelHeight) {
      Rect frame = scrollPanelObj_->frame();
      frame.size.height = top;
      scrollPanelObj_->setFrame(frame);
      break;
    }
  }
  // The panel scrolls through the whole body as well as the links: a long
  // body without attachments reaches past the links' end.
  const double linksEnd = n > 0 ? linksTop + n * kLinkPitch : 10;
  // Three links from 439 end at 544, which exceeds a body of 400; with no links, a body of 900
  // sets the height itself.
  scrollPanelObj_->setContentSize({width, std::max(linksEnd, bodyBottom)});
  scrollPanelObj_->addSubview(links);
  // Done last, so the panel appears complete; from here on its superview also marks the links as
  // added.
  view()->addSubview(scrollPanelObj_);
}

void KnowledgeDetailViewController::onclickdownAttachment(platform::ui::Control& button) {
  const auto& list = attachments(dicObj_);
  const int64_t index = button.tag() - 1;
  // Also turns away a control without a tag, whose index would be -1.
  if (!list.is_array() || index < 0 || static_cast<size_t>(index) >= list.size()) return;
  Resouce record;
  record.resouceID = text(list[index], "fileId");
  // The record takes "fileName", while the link shows "sourceName".
  record.resouceName = text(list[index], "fileName");
  record.resouceType = "01";
  auto manager = KnowledgeDownloadViewController::sharedInstance();
  // Handed over before the push, so the manager already knows which attachment to show when it
  // comes on screen. Without a stack the download is still requested.
  manager->getResouce(record);
  if (auto stack = navigationController()) manager->pushOn(*stack);
}

// The same request sets and removes the mark; nothing on screen changes until the reply arrives.
void KnowledgeDetailViewController::saveResouce(platform::ui::Control&) {
  requests_.send(service::codes::kToggleFavouriteDocument, {{"docsId", docsId_}},
                 {.overlayText = kSettingText},
                 [this](const nlohmann::json& result) { marked(result); });
}

// The reply is not read: the new state is the opposite of the one in dicObj_. A "collect" of 1
// becomes "0", the button changes to "notcollect" and the alert reports the removal. Storing it
// back is what makes the next press go the other way.
void KnowledgeDetailViewController::marked(const nlohmann::json&) {
  const bool wasMarked = service::integerValue(service::member(dicObj_, "collect")) != 0;
  dicObj_["collect"] = wasMarked ? "0" : "1";
  setMarkButton(!wasMarked);
  kit::showAlert(wasMarked ? "取消收藏成功" : "收藏成功");
}
