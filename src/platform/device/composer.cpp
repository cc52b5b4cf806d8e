/*
 * Builds the composing screen and carries its message to the outbox. Values set by callers go into
 * message_, which refresh copies into the fields; send reads the fields back into message_ before
 * delivering it. The fields are made only when the view loads, so the setters also work before
 * that, and viewDidLoad ends by filling in what was set. Send and cancel share finished_, so only
 * the first of them reports an outcome.
 */
#include "platform/device/composer.h"

#include "platform/ui/label.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"

namespace platform::device {

namespace {

constexpr double kRowHeight = 44;
const ui::Color kLine = ui::Color::rgb(200, 199, 204);

std::string joined(const std::vector<std::string>& values) {
  std::string out;
  for (const auto& v : values) out += (out.empty() ? "" : ", ") + v;
  return out;
}

// Cuts at commas and semicolons, trims spaces and tabs, and drops pieces left empty: "a, b;; c"
// gives a, b and c.
std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> out;
  std::string current;
  auto flush = [&] {
    const auto a = current.find_first_not_of(" \t");
    const auto b = current.find_last_not_of(" \t");
    if (a != std::string::npos) out.push_back(current.substr(a, b - a + 1));
    current.clear();
  };
  for (char c : text) {
    if (c == ',' || c == ';')
      flush();
    else
      current += c;
  }
  // The last piece has no separator after it, so it needs its own flush.
  flush();
  return out;
}

}  // namespace

// The composing screen: a row per address field, then the message.
class Composer::Screen : public ui::ViewController {
 public:
  Screen(Composer* owner, std::string title, bool mail) : owner_(owner), mail_(mail) {
    setTitle(std::move(title));
    setEdgesForExtendedLayout(ui::kRectEdgeNone);
  }

  void viewDidLoad() override {
    auto root = view();
    root->setBackgroundColor(ui::Color::whiteColor());
    const double width = root->bounds().width();
    double y = 0;
    // Captures y by reference: each call places its row at y and moves y down by 44, so the order
    // of calls is the order on screen.
    auto row = [&](const std::string& caption) {
      auto label = std::make_shared<ui::Label>(ui::Rect{15, y, 60, kRowHeight});
      label->setText(caption);
      label->setTextColor(ui::Color::rgb(142, 142, 147));
      label->setFont(ui::Font::systemFont(15));
      root->addSubview(label);
      auto field = std::make_shared<ui::TextField>(ui::Rect{75, y, width - 90, kRowHeight});
      field->setFont(ui::Font::systemFont(15));
      root->addSubview(field);
      auto line = std::make_shared<ui::View>(ui::Rect{15, y + kRowHeight - 0.5, width - 15, 0.5});
      line->setBackgroundColor(kLine);
      root->addSubview(line);
      y += kRowHeight;
      return field;
    };
    to = row(kToCaption);
    to->setKeyboardType(mail_ ? ui::KeyboardType::EmailAddress : ui::KeyboardType::PhonePad);
    if (mail_) {
      cc = row(kCcCaption);
      subject = row(kSubjectCaption);
    }
    // Takes the height left under the rows: y is 44 for a text message with its one row, 132 for
    // mail with three.
    body = std::make_shared<ui::TextView>(ui::Rect{10, y, width - 20, root->bounds().height() - y});
    body->setFont(ui::Font::systemFont(15));
    body->setAutoresizingMask(ui::kAutoresizingFlexibleHeight | ui::kAutoresizingFlexibleWidth);
    root->addSubview(body);

    auto item = navigationItem();
    Composer* owner = owner_;
    item->setLeftBarButtonItem(
        std::make_shared<ui::BarButtonItem>(kCancelTitle, [owner] { owner->cancel(); }));
    item->setRightBarButtonItem(
        std::make_shared<ui::BarButtonItem>(kSendTitle, [owner] { owner->send(); }));
    refresh();
  }

  // Shows the composer's values in the fields.
  void refresh() {
    // The fields are null until viewDidLoad has made them.
    if (!isViewLoaded()) return;
    const OutgoingMessage& m = owner_->message_;
    to->setText(joined(m.recipients));
    if (cc) cc->setText(joined(m.ccRecipients));
    if (subject) subject->setText(m.subject);
    body->setText(m.body);
  }

  // Takes what the person typed.
  void collect() {
    // Without a view nobody can have typed, so message_ stays as the setters left it.
    if (!isViewLoaded()) return;
    OutgoingMessage& m = owner_->message_;
    m.recipients = split(to->text());
    if (cc) m.ccRecipients = split(cc->text());
    if (subject) m.subject = subject->text();
    m.body = body->text();
  }

  Composer* owner_;  // the composer owns its screen
  bool mail_;
  std::shared_ptr<ui::TextField> to, cc, subject;
  std::shared_ptr<ui::TextView> body;
};

Composer::Composer(OutgoingMessage::Kind kind, std::string title) {
  message_.kind = kind;
  screen_ = std::make_shared<Screen>(this, std::move(title), kind == OutgoingMessage::Kind::Mail);
  setViewControllers({screen_}, false);
}

void Composer::setRecipients(std::vector<std::string> recipients) {
  message_.recipients = std::move(recipients);
  refresh();
}

void Composer::setBody(std::string body) {
  message_.body = std::move(body);
  refresh();
}

void Composer::refresh() {
  screen_->refresh();
}

std::shared_ptr<ui::TextField> Composer::recipientsField() const {
  // Asking for the view loads it, which makes the fields; before that the pointer is null.
  screen_->view();
  return screen_->to;
}

std::shared_ptr<ui::TextView> Composer::bodyView() const {
  screen_->view();
  return screen_->body;
}

void Composer::send() {
  if (finished_) return;
  // Holds the composer until the method returns, since finished may lead to its release.
  auto keep = sharedAs<Composer>();
  screen_->collect();
  if (screen_->isViewLoaded()) screen_->view()->endEditing(true);
  // Set before finished runs, so a call to send or cancel made from inside it returns at once.
  finished_ = true;
  const bool delivered = Outbox::shared().deliver(message_);
  finished(true, delivered);
}

// Does not collect the fields, so typed changes stay out of message_ and nothing reaches the
// outbox.
void Composer::cancel() {
  if (finished_) return;
  auto keep = sharedAs<Composer>();
  if (screen_->isViewLoaded()) screen_->view()->endEditing(true);
  finished_ = true;
  finished(false, false);
}

}  // namespace platform::device
