#include "platform/device/document_preview_controller.h"

#include <algorithm>
#include <cctype>

#include "platform/device/pdf_document.h"
#include "platform/device/picture_file.h"
#include "platform/foundation/background.h"
#include "platform/foundation/local_file.h"
#include "platform/foundation/text_pieces.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_view.h"
#include "platform/ui/unreadable_document.h"
#include "platform/ui/web/web_view.h"

namespace platform::device {

namespace {

std::string extensionOf(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

}  // namespace

// The pages of a PDF, one under the other, on a sheet that a pinch (Ctrl+
// wheel on the desktop) zooms up to kMaximumZoom times the screen's width.
// A page is drawn when it first comes near the visible part, at the
// sharpness of the zoom once a pinch has ended; a page drawn sharper than
// the screen's own scale goes back to nothing when it is far out of sight
// again, so that only the pages near the view hold large pictures.
class DocumentPreviewController::Pages : public ui::ScrollView, public ui::ScrollViewDelegate {
 public:
  Pages(const ui::Rect& frame, std::shared_ptr<const PdfDocument> pdf)
      : ScrollView(frame), pdf_(std::move(pdf)) {
    setBackgroundColor(ui::Color::rgb(0xcc, 0xcc, 0xcc));
    setAlwaysBounceVertical(true);
    setMinimumZoomScale(1);
    setMaximumZoomScale(kMaximumZoom);
    sheet_ = std::make_shared<ui::View>(ui::Rect{0, 0, frame.width(), frame.height()});
    addSubview(sheet_);
  }

  // A page in or near sight not drawn yet, or one being drawn.
  bool drawing() const { return rendering_ || wantsMore_; }

  int rendered() const {
    return static_cast<int>(std::count_if(pages_.begin(), pages_.end(),
                                          [](const auto& p) { return p->image() != nullptr; }));
  }

  ui::ViewPtr viewForZoomingInScrollView(ui::ScrollView&) override { return sheet_; }
  void scrollViewDidEndZooming(ui::ScrollView&, ui::View*, double) override { setNeedsLayout(); }

  void layoutSubviews() override {
    const ui::Rect b = bounds();
    const double width = b.width() - 2 * kPageGap;
    if (width <= 0) return ScrollView::layoutSubviews();
    if (static_cast<int>(pages_.size()) != pdf_->pageCount() || laidOutWidth_ != width) {
      for (auto& page : pages_) page->removeFromSuperview();
      pages_.clear();
      drawnAt_.clear();
      failed_.clear();
      double y = kPageGap;
      ++generation_;  // pictures drawn for the old pages are not these pages'
      for (int i = 0; i < pdf_->pageCount(); ++i) {
        const ui::Size size = pdf_->pageSize(i);
        const double height = size.width > 0 ? size.height * width / size.width : width;
        auto page = std::make_shared<ui::ImageView>(ui::Rect{kPageGap, y, width, height});
        page->setBackgroundColor(ui::Color::whiteColor());
        pages_.push_back(page);
        drawnAt_.push_back(0);
        failed_.push_back(false);
        sheet_->addSubview(page);
        y += height + kPageGap;
      }
      laidOutWidth_ = width;
      // The sheet is the pages' own size; the zoom scales it and sets the
      // content size. A new layout starts at the screen's width.
      sheet_->setTransform(ui::Transform::identity());
      sheet_->setBounds({0, 0, b.width(), y});
      setZoomScale(1);
    }
    // What is in sight, and a screen beyond it, gets drawn: at the zoom's
    // sharpness once a pinch is over.
    const double zoom = std::max(zoomScale(), 1.0);
    const double screenScale = ui::Screen::main().scale();
    const double sharpness = isZooming() ? screenScale : screenScale * std::min(zoom, kMaximumZoom);
    const ui::Rect near{b.x() / zoom, (b.y() - b.height()) / zoom, b.width() / zoom,
                        b.height() * 3 / zoom};
    int wanted = -1;
    for (size_t i = 0; i < pages_.size(); ++i) {
      auto& page = pages_[i];
      if (!page->frame().intersects(near)) {
        if (drawnAt_[i] > screenScale) {
          page->setImage(nullptr);
          drawnAt_[i] = 0;
        }
        continue;
      }
      if ((page->image() && drawnAt_[i] >= sharpness) || failed_[i]) continue;
      if (wanted < 0) wanted = static_cast<int>(i);
    }
    wantsMore_ = wanted >= 0;
    if (wanted >= 0 && !rendering_) render(wanted, width, sharpness);
    ScrollView::layoutSubviews();
  }

 private:
  // Draws one page on a background thread, one page at a time: the main
  // thread only shows the picture once it is there, and asks for the next.
  void render(int index, double width, double sharpness) {
    rendering_ = true;
    std::weak_ptr<Pages> weak = sharedAs<Pages>();
    const uint64_t generation = generation_;
    std::shared_ptr<const PdfDocument> pdf = pdf_;
    runInBackground<DrawnPage>(
        std::function<DrawnPage()>([pdf, index, width, sharpness, weak] {
          // A page of a preview gone is no longer drawn.
          return pdf->drawPage(index, width, sharpness, [weak] { return weak.expired(); });
        }),
        std::function<void(DrawnPage)>([weak, index, sharpness, generation](DrawnPage page) {
          auto self = weak.lock();
          if (!self) return;
          self->rendering_ = false;
          if (generation == self->generation_ && index < static_cast<int>(self->pages_.size())) {
            if (!page.image)
              self->sayPageCannotShow(index, PdfDocument::whyNotShown(page),
                                      page.end == DrawnPage::End::kCutOff);
            self->pages_[index]->setImage(std::move(page.image));
            self->drawnAt_[index] = sharpness;
          }
          self->setNeedsLayout();
        }));
  }

  // A page whose picture would pass the pixel bound, or whose drawing passed
  // its bound of memory or work, says so where it lies, rather than staying
  // white. One whose drawing was cut off (its process ended from outside)
  // offers to draw it again: a tap does.
  void sayPageCannotShow(int index, const std::string& why, bool again) {
    failed_[index] = true;
    const ui::Size size = pdf_->pageSize(index);
    if (size.width <= 0 || size.height <= 0 || why.empty()) return;  // nothing to draw
    auto& page = pages_[index];
    const ui::Rect b = page->bounds();
    const double top = std::min(150.0, b.height() / 3);
    auto notice = std::make_shared<ui::Label>(ui::Rect{10, top, b.width() - 20, 60});
    notice->setNumberOfLines(0);
    notice->setTextAlignment(ui::TextAlignment::Center);
    notice->setTextColor(ui::Color::darkGrayColor());
    notice->setText(ui::unreadableDocumentText("", why));
    page->addSubview(notice);
    if (!again) return;
    auto retry = std::make_shared<ui::Button>(ui::Rect{b.width() / 2 - 60, top + 60, 120, 44});
    retry->setTitle(kDrawAgainTitle);
    retry->setTitleColor(ui::Color::rgb(0x1a, 0x5f, 0xb4));
    std::weak_ptr<Pages> weak = sharedAs<Pages>();
    const uint64_t generation = generation_;
    retry->addAction(ui::kControlEventTouchUpInside, [weak, index, generation](ui::Control&) {
      auto self = weak.lock();
      if (!self || generation != self->generation_) return;
      auto& page = self->pages_[index];
      for (const auto& shown : std::vector(page->subviews())) shown->removeFromSuperview();
      page->setUserInteractionEnabled(false);
      self->failed_[index] = false;
      self->setNeedsLayout();
    });
    page->addSubview(retry);
    page->setUserInteractionEnabled(true);  // a picture's view passes no tap on otherwise
  }

  // Shared with the drawing under way, which may outlast the preview.
  std::shared_ptr<const PdfDocument> pdf_;
  std::shared_ptr<ui::View> sheet_;
  std::vector<std::shared_ptr<ui::ImageView>> pages_;
  std::vector<double> drawnAt_;  // each page's pixels per point (0: not drawn)
  std::vector<bool> failed_;     // pages too large or too complex to draw
  double laidOutWidth_ = -1;
  bool rendering_ = false;
  bool wantsMore_ = false;  // the last layout found a page to draw
  uint64_t generation_ = 0;
};

namespace {

// A text file's first bytes up to the bound, ended at a whole character,
// and a line saying the rest was left out when there is more.
std::string shownText(const std::filesystem::path& file) {
  auto read =
      readLocalFile(file, DocumentPreviewController::kMaxTextBytes, LocalFileBound::kReadHead);
  if (!read.cut) return std::move(read.bytes);
  std::string& text = read.bytes;
  // The last character dropped when it is cut short.
  const size_t last = utf8TailStart(text, 1);
  if (last < text.size()) {
    const auto lead = static_cast<unsigned char>(text[last]);
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (text.size() - last < length) text.resize(last);
  }
  return text + "\n" + ui::kDocumentShownInPart;
}

}  // namespace

bool DocumentPreviewController::canPreview(const std::filesystem::path& file) {
  const std::string ext = extensionOf(file);
  if (ext == ".pdf") {
    return PdfDocument::openToShow(file).pdf != nullptr;
  }
  if (!localFileExists(file)) return false;
  return ext == ".png" || ext == ".txt" || ext == ".html" || ext == ".htm";
}

std::shared_ptr<DocumentPreviewController> DocumentPreviewController::present(
    const std::filesystem::path& file, const std::string& title,
    const std::shared_ptr<ui::ViewController>& from, bool animated) {
  if (!from) return nullptr;
  auto preview = std::make_shared<DocumentPreviewController>(file, title);
  auto stack = std::make_shared<ui::NavigationController>(preview);
  std::weak_ptr<ui::NavigationController> weak = stack;
  preview->navigationItem()->setLeftBarButtonItem(
      std::make_shared<ui::BarButtonItem>(kDoneTitle, [weak] {
        if (auto s = weak.lock()) s->dismissViewController(true);
      }));
  from->presentViewController(stack, animated);
  return preview;
}

DocumentPreviewController::DocumentPreviewController(std::filesystem::path file, std::string title)
    : file_(std::move(file)) {
  setTitle(title.empty() ? file_.filename().string() : std::move(title));
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  // A PDF is opened when the view loads, in the background.
  opening_ = extensionOf(file_) == ".pdf";
}

DocumentPreviewController::~DocumentPreviewController() {
  // The pages view refers to the document.
  if (pages_) pages_->removeFromSuperview();
  pages_.reset();
}

int DocumentPreviewController::pageCount() const {
  if (pdf_) return pdf_->pageCount();
  if (extensionOf(file_) == ".pdf") return 0;
  return canPreview(file_) ? 1 : 0;
}

int DocumentPreviewController::renderedPageCount() const {
  return pages_ ? pages_->rendered() : 0;
}

bool DocumentPreviewController::isDrawing() const {
  return pages_ && pages_->drawing();
}

std::shared_ptr<ui::ScrollView> DocumentPreviewController::pagesView() const {
  return pages_;
}

void DocumentPreviewController::viewDidLoad() {
  auto root = view();
  root->setBackgroundColor(ui::Color::whiteColor());
  const ui::Rect b = root->bounds();
  const auto flexible = ui::kAutoresizingFlexibleWidth | ui::kAutoresizingFlexibleHeight;
  const std::string ext = extensionOf(file_);
  if (ext == ".pdf") {
    // Opened (parsed) on a background thread: the screen shows the pages,
    // or why there are none, once it is.
    std::weak_ptr<DocumentPreviewController> weak = sharedAs<DocumentPreviewController>();
    runInBackground<PdfDocument::Opened>(
        std::function<PdfDocument::Opened()>(
            [file = file_] { return PdfDocument::openToShow(file); }),
        std::function<void(PdfDocument::Opened)>([weak](PdfDocument::Opened opened) {
          if (auto self = weak.lock()) self->opened(std::move(opened));
        }));
    return;
  }
  if (canPreview(file_) && ext == ".png") {
    // Read and decoded on a background thread, within the pictures' bounds:
    // one past them, or broken, says so.
    auto picture = std::make_shared<ui::ImageView>(b);
    picture->setContentMode(ui::ContentMode::ScaleAspectFit);
    picture->setAutoresizingMask(flexible);
    root->addSubview(picture);
    struct Read {
      ui::ImagePtr image;
      std::string problem;
    };
    std::weak_ptr<DocumentPreviewController> weak = sharedAs<DocumentPreviewController>();
    std::weak_ptr<ui::ImageView> shown = picture;
    runInBackground<Read>(
        std::function<Read()>([file = file_] {
          std::string why;
          bool tooLarge = false;
          auto image = readPictureFile(file, ui::Image::kMaxPictureSide, why, &tooLarge);
          return Read{image, tooLarge ? ui::kPictureTooLarge : ui::kDocumentDamaged};
        }),
        std::function<void(Read)>([weak, shown](Read read) {
          auto self = weak.lock();
          if (!self) return;
          if (!read.image) return self->showCannotPreview(read.problem);
          if (auto view = shown.lock()) view->setImage(std::move(read.image));
        }));
    return;
  }
  if (canPreview(file_) && ext == ".txt") {
    auto page = std::make_shared<ui::TextView>(b);
    page->setEditable(false);
    page->setFont(ui::Font::systemFont(15));
    page->setText(shownText(file_));
    page->setAutoresizingMask(flexible);
    root->addSubview(page);
    return;
  }
  if (canPreview(file_)) {
    auto web = std::make_shared<ui::WebView>(b);
    web->setAutoresizingMask(flexible);
    web->setScalesPageToFit(true);
    root->addSubview(web);
    web->loadURL("file://" + std::filesystem::absolute(file_).string());
    return;
  }
  showCannotPreview("");
}

void DocumentPreviewController::opened(PdfDocument::Opened opened) {
  opening_ = false;
  pdf_ = std::move(opened.pdf);
  if (!pdf_) return showCannotPreview(opened.problem);
  auto root = view();
  pages_ = std::make_shared<Pages>(root->bounds(), pdf_);
  pages_->setDelegate(pages_);  // it zooms its own sheet
  pages_->setAutoresizingMask(ui::kAutoresizingFlexibleWidth | ui::kAutoresizingFlexibleHeight);
  root->addSubview(pages_);
}

void DocumentPreviewController::showCannotPreview(const std::string& reason) {
  auto root = view();
  const ui::Rect b = root->bounds();
  auto notice = std::make_shared<ui::Label>(ui::Rect{20, 150, b.width() - 40, 60});
  notice->setNumberOfLines(0);
  notice->setTextAlignment(ui::TextAlignment::Center);
  notice->setTextColor(ui::Color::grayColor());
  notice->setText(ui::unreadableDocumentText(file_.filename().string(), reason));
  root->addSubview(notice);
}

}  // namespace platform::device
