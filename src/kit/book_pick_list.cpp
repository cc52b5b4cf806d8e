/*
 * Lets a form pick a person from the customer book stored on the device. open() reads the book in
 * the background, and bookRead() then shows the panel, reports a failure, or fetches the lists
 * once and reads again. The panel holds one window of rows at a time, which shownAt() moves as
 * rows are asked for. A search swaps the whole book for a list of hits, and a change of the book
 * makes refresh() read it anew. Background replies hold the list weakly and are checked against
 * the sign-in or a generation number, so a late one is dropped.
 */
#include "kit/book_pick_list.h"

#include <algorithm>
#include <cmath>

#include "kit/alerts.h"
#include "kit/color_process.h"
#include "kit/public_draw_line_cell.h"
#include "platform/foundation/background.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/text_pieces.h"
#include "platform/ui/font.h"
#include "platform/ui/screen.h"
#include "service/data/data_base_shared_instance.h"
#include "service/data/identity_card.h"
#include "service/session/shared_instance.h"

namespace kit {

namespace {

// The book's lists a form picks from: the old customers, then the prospects.
constexpr int kBookLists[] = {DataBaseSharedInstance::kOldCustomers,
                              DataBaseSharedInstance::kProspectiveCustomers};

// The codes of the book's lists, in kBookLists' order.
constexpr int64_t kBookCodes[] = {5074, 5075};

// Empty until setBookListReading is called. bookRead tests it, and while it is empty an empty book
// is reported without any fetch.
BookListReading& bookListReading() {
  static BookListReading reading;
  return reading;
}

// Empty until set; search() then falls back to a plain substring match on name and mobile.
BookSearchRule& bookSearchRule() {
  static BookSearchRule rule;
  return rule;
}

// Dark enough to read on white at 13 points (4.8:1).
constexpr const char* kButtonText = "#b35900";

std::string textOf(const std::optional<std::string>& text) {
  return text.value_or("");
}

// False for empty text. ageText relies on this check before std::stoi, which throws on text that
// is no number.
bool digits(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string BookPerson::sexText() const {
  if (gender == "M") return "男";
  if (gender == "F") return "女";
  return "";
}

// With a four-digit year the age is a plain difference of years, month and day left aside: born in
// 1990, a person counts as 34 through all of 2024. A year still to come gives empty text and does
// not fall back to the identity number; a birthday without four leading digits does.
std::string BookPerson::ageText() const {
  const std::string year = birthday.substr(0, 4);
  if (year.size() == 4 && digits(year)) {
    const int age = identity_card::currentYear() - std::stoi(year);
    return age >= 0 ? std::to_string(age) : "";
  }
  if (!identity_card::validateIDCardNumber(certiCode)) return "";
  return identity_card::ageStrFromIdentityCard(certiCode).value_or("");
}

// Missing columns become empty texts. The letter is the first byte of pinY when that is a capital:
// "LXM" gives L, while "lxm", "8A" or an empty key gives '#'.
BookPerson bookPerson(const Old_Prospective_CuModel& customer) {
  const std::string key = textOf(customer.pinY);
  return {.name = textOf(customer.name),
          .gender = textOf(customer.gender),
          .birthday = textOf(customer.birthday),
          .certiType = textOf(customer.certiType),
          .certiCode = textOf(customer.certiCode),
          .mobile = textOf(customer.phone),
          .letter = !key.empty() && key[0] >= 'A' && key[0] <= 'Z' ? key[0] : '#'};
}

// Passed to runInBackground, so it must touch no member of a list or view. The outline comes first
// because it carries the failure and is what the rows are read by; on failure the first window
// stays empty.
BookRead readCustomerBook() {
  BookRead read;
  auto& cache = DataBaseSharedInstance::sharedInstance();
  read.outline = cache.readBookOutline();
  using Failure = DataBaseSharedInstance::CacheFailure;
  if (read.outline.failure != Failure::kNone) {
    read.failure = read.outline.failure == Failure::kUnopened ? "客户资料文件无法打开"
                                                              : "客户资料已损坏，无法读取";
    return read;
  }
  // Just the first window is read here, which keeps opening quick for a long book; shownAt reads
  // the others when they are asked for.
  for (const auto& entry : cache.readBookRows(read.outline, 0, BookPickList::kWindowRows))
    read.first.push_back(bookPerson(*entry.customer));
  return read;
}

void setBookListReading(BookListReading reading) {
  bookListReading() = std::move(reading);
}

// search() copies the rule when it starts, so a new one counts from the next search. It is called
// on the background thread and must not touch views.
void setBookSearchRule(BookSearchRule rule) {
  bookSearchRule() = std::move(rule);
}

// The list has to live in a shared_ptr, since its callbacks use weak_from_this and the panel gets
// shared_from_this.
std::shared_ptr<BookPickList> BookPickList::make(std::function<void(const BookPerson&)> chosen,
                                                 platform::ui::Responder& owner) {
  return std::make_shared<BookPickList>(std::move(chosen), owner);
}

// The registration is keyed by this object's address, so it must go before the address can be used
// again.
BookPickList::~BookPickList() {
  if (observing_) platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// A second press during a read or fetch is ignored. Every ending must therefore clear reading_, or
// the list could not be opened again. Clearing fetched_ allows one fetch for each opening.
void BookPickList::open() {
  if (reading_) return;
  reading_ = true;
  fetched_ = false;
  readBook();
}

void BookPickList::readBook() {
  // Taken before the read starts, so that a sign-out during the read is noticed when the reply
  // comes.
  const uint64_t signIn = SharedInstance::sharedInstance().currentSignIn();
  std::weak_ptr<BookPickList> weak = weak_from_this();
  platform::runInBackground<BookRead>(readCustomerBook, [weak, signIn](BookRead read) {
    auto self = weak.lock();
    if (!self) return;
    // The book of an agent who has gone is shown to nobody.
    if (SharedInstance::sharedInstance().signInHasEnded(signIn)) {
      self->reading_ = false;
      return;
    }
    self->bookRead(std::move(read));
  });
}

// Walks kBookCodes by index, each answer starting the next step: 0 sends 5074, 1 sends 5075, and 2
// reads the book again. bookListReading() must be set, which bookRead checks before the first
// step.
void BookPickList::fetchList(size_t i) {
  if (i == std::size(kBookCodes)) return readBook();
  const int64_t code = kBookCodes[i];
  std::weak_ptr<BookPickList> weak = weak_from_this();
  // Shared by the two callbacks of one request. After an answer the next step is already under
  // way, so the ending must leave reading_ set; an ending without an answer stops the chain and
  // frees the list for another try.
  auto answered = std::make_shared<bool>(false);
  requests_.send(
      std::to_string(code), nlohmann::json::object(),
      {.overlayText = "正在获取,请稍候",
       .fallbackText = "获取失败!",
       .readList = bookListReading()(code, SharedInstance::sharedInstance().currentSignIn(),
                                     DataBaseSharedInstance::sharedInstance().clearings())},
      {.shaped =
           [weak, i, answered](const nlohmann::json&, std::any) {
             *answered = true;
             if (auto self = weak.lock()) self->fetchList(i + 1);
           },
       .ending =
           [weak, answered] {
             if (*answered) return;
             if (auto self = weak.lock()) self->reading_ = false;
           }});
}

void BookPickList::bookRead(BookRead read) {
  // No book on the device for this agent: fetched once, into the one store.
  if (read.failure.empty() && read.outline.rows == 0 && !fetched_ && bookListReading()) {
    // Set before the fetch, so that a book still empty on the second read leads to the alert and
    // not to another fetch. reading_ stays true meanwhile.
    fetched_ = true;
    return fetchList(0);
  }
  reading_ = false;
  if (!read.failure.empty()) {
    showAlert(std::string(kUnreadBookText) + read.failure);
    return;
  }
  if (read.outline.rows == 0) {
    showAlert(kEmptyBookText);
    return;
  }
  outline_ = std::move(read.outline);
  window_ = std::move(read.first);
  windowFirst_ = 0;
  hits_.reset();
  // As many rows as the window holds under the search; the rest scroll.
  const double room = platform::ui::Screen::main().bounds().height() - 33 - 20 - 32 - kSearchHeight;
  // The lower of the book's rows and those that fit, with at least one: where 8.6 rows would fit,
  // a book of 3 shows 3 and a book of 200 shows 8.
  const double rows =
      std::min(static_cast<double>(outline_.rows), std::max(1.0, std::floor(room / kRowHeight)));
  // The 32 and the search height taken off the room above are added back here.
  auto panel = PopoverListPanel::make(
      platform::ui::Rect(0, 0, kPanelWidth, 32 + kSearchHeight + kRowHeight * rows));
  panel->setTitle("选择客户");
  panel->setOutletName("bookPickList");
  // Both are handed over as weak pointers, so these calls ask for no ownership; whoever called
  // make() has to keep the list while it is in use.
  panel->setDatasource(std::weak_ptr<PopoverListPanelDataSource>(shared_from_this()));
  panel->setDelegate(std::weak_ptr<PopoverListPanelDelegate>(shared_from_this()));
  auto list = panel->listView();
  list->setScrollEnabled(true);
  list->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  const auto listFrame = list->frame();
  // The rows make room for the search above and the index beside them.
  const platform::ui::Rect rowsFrame(listFrame.x(), listFrame.y() + kSearchHeight,
                                     listFrame.width() - kIndexWidth,
                                     listFrame.height() - kSearchHeight);
  list->setFrame(rowsFrame);
  // Needs the narrowed frame, as the index is placed at its right edge.
  makeIndex(*panel, rowsFrame);
  // The book's search, as the book searches: name, pinyin initials, mobile.
  searchField_ = std::make_shared<platform::ui::TextField>(
      platform::ui::Rect(8, listFrame.y() + 4, kPanelWidth - 16, kSearchHeight - 8));
  searchField_->setBorderStyle(platform::ui::TextBorderStyle::RoundedRect);
  searchField_->setFont(platform::ui::Font::systemFont(14));
  searchField_->setPlaceholder(kSearchPlaceholder);
  searchField_->setOutletName("bookPickSearch");
  std::weak_ptr<BookPickList> weak = weak_from_this();
  searchField_->addAction(platform::ui::kControlEventEditingChanged,
                          [weak](platform::ui::Control&) {
                            if (auto self = weak.lock()) self->search();
                          });
  panel->addSubview(searchField_);
  noHitL_ = std::make_shared<platform::ui::Label>(
      platform::ui::Rect(0, listFrame.y() + kSearchHeight, kPanelWidth, kRowHeight));
  noHitL_->setText(kNoHitText);
  noHitL_->setTextAlignment(platform::ui::TextAlignment::Center);
  noHitL_->setFont(platform::ui::Font::systemFont(15));
  noHitL_->setTextColor(Color_Process::colorWithHexString("#666666"));
  // Stays hidden until showHits gets a search without hits.
  noHitL_->setHidden(true);
  panel->addSubview(noHitL_);
  panel_ = panel;
  panel->show();
  // One registration serves all later openings; the destructor takes it away.
  if (!observing_) {
    observing_ = true;
    std::weak_ptr<BookPickList> changed = weak_from_this();
    platform::NotificationCenter::defaultCenter().addObserver(
        this, DataBaseSharedInstance::kBookChangedNotification,
        [changed](const platform::Notification&) {
          if (auto self = changed.lock()) self->refresh();
        });
  }
}

void BookPickList::refresh() {
  // Not shown (a panel closed may live on), or being read anew anyway.
  auto panel = panel_.lock();
  if (!panel || !panel->superview() || reading_) return;
  // Two changes close together start readings 1 and 2. When 1 replies the number is already 2, so
  // its rows are dropped and refreshing_ stays set until 2 is in.
  const uint64_t generation = ++refreshGeneration_;
  refreshing_ = true;
  const uint64_t signIn = SharedInstance::sharedInstance().currentSignIn();
  std::weak_ptr<BookPickList> weak = weak_from_this();
  platform::runInBackground<BookRead>(readCustomerBook, [weak, signIn, generation](BookRead read) {
    auto self = weak.lock();
    // A later change's reading stands for this one.
    if (!self || generation != self->refreshGeneration_) return;
    self->refreshing_ = false;
    if (SharedInstance::sharedInstance().signInHasEnded(signIn)) return;
    self->refreshed(std::move(read));
  });
}

// Swaps the panel's content in place. The outline must be replaced before makeIndex, which takes
// its letters from it, and before search(), whose old hits point into the book as it was.
void BookPickList::refreshed(BookRead read) {
  auto panel = panel_.lock();
  if (!panel || !panel->superview()) return;
  // A book emptied since (its agent signing out clears it) has nobody to
  // offer; one unreadable since is said as on opening. No list stays.
  if (!read.failure.empty() || read.outline.rows == 0) {
    outline_ = {};
    window_.clear();
    hits_.reset();
    panel->dismiss();
    if (!read.failure.empty()) showAlert(std::string(kUnreadBookText) + read.failure);
    return;
  }
  outline_ = std::move(read.outline);
  window_ = std::move(read.first);
  windowFirst_ = 0;
  // The index follows the book's letters now.
  const bool searched = indexView_ && indexView_->isHidden();
  if (indexView_) indexView_->removeFromSuperview();
  makeIndex(*panel, panel->listView()->frame());
  // A new index starts out visible. The old one was hidden if a search was typed, and that state
  // has to be carried over.
  indexView_->setHidden(searched);
  // A search typed finds its hits in the book as it is now.
  if (hits_ || searching_) return search();
  panel->listView()->reloadData();
}

// Runs at each edit of the field and again after a refresh. The text is trimmed, so blanks alone
// count as no search and bring the whole book back.
void BookPickList::search() {
  // Raised before the empty text is handled, so that clearing the field also outdates a search
  // still running; its late hits would otherwise replace the full list.
  const uint64_t generation = ++searchGeneration_;
  const std::string text(platform::trimmed(searchField_ ? searchField_->text() : ""));
  auto panel = panel_.lock();
  if (!panel) return;
  // The index letters stand for rows of the whole book, so they are hidden while hits are shown.
  if (indexView_) indexView_->setHidden(!text.empty());
  if (text.empty()) {
    searching_ = false;
    showHits(nullptr);
    return;
  }
  // Tells refreshed() to search again even while hits_ is still null because the first search has
  // not replied.
  searching_ = true;
  // The book is searched where it lives, row by row, off the main thread:
  // only the hits' places in the store come back.
  auto rule = bookSearchRule();
  std::weak_ptr<BookPickList> weak = weak_from_this();
  // The work captures copies of the rule and the text and no member, so typing on or dropping the
  // list cannot disturb it.
  platform::runInBackground<std::shared_ptr<const Hits>>(
      [rule, text] {
        auto hits = std::make_shared<Hits>();
        DataBaseSharedInstance::sharedInstance().walkBook([&](DataBaseSharedInstance::BookRow row,
                                                              const std::string& name,
                                                              const std::string& mobile) {
          // Without a rule the match is byte by byte and case counts: "38" hits a mobile with 38
          // anywhere in it, and "li" does not hit "Li".
          const bool hit =
              rule ? rule(name, mobile, text)
                   : name.find(text) != std::string::npos || mobile.find(text) != std::string::npos;
          if (hit) hits->push_back(row);
          return true;
        });
        return std::shared_ptr<const Hits>(std::move(hits));
      },
      [weak, generation](std::shared_ptr<const Hits> hits) {
        auto self = weak.lock();
        if (!self || generation != self->searchGeneration_) return;
        self->searching_ = false;
        self->showHits(std::move(hits));
      });
}

// Null hits mean no search, so the whole book is shown; an empty list means a search that found
// nobody, the one case in which the label appears. The label is set first, because hits is moved
// away on the next line.
void BookPickList::showHits(std::shared_ptr<const Hits> hits) {
  auto panel = panel_.lock();
  if (!panel) return;
  noHitL_->setHidden(!hits || !hits->empty());
  hits_ = std::move(hits);
  // The window held was of the other rows.
  window_.clear();
  // With the window empty, the first row the table asks for makes shownAt read from the new
  // source.
  windowFirst_ = 0;
  panel->listView()->reloadData();
}

// Builds one button for each section letter, stacked from the top. A list 300 high with 5 letters
// has a step of 60, cut to 20 for each button; with 25 letters the step is 12 and the font 11.
void BookPickList::makeIndex(PopoverListPanel& panel, const platform::ui::Rect& list) {
  std::string letters;
  for (const auto& [letter, row] : outline_.sections) letters += letter;
  indexView_ = std::make_shared<platform::ui::View>(
      platform::ui::Rect(list.maxX(), list.y(), kIndexWidth, list.height()));
  indexView_->setOutletName("bookPickIndex");
  // Counting at least one letter avoids a division by zero when the book has no sections.
  const double step = list.height() / static_cast<double>(std::max<size_t>(letters.size(), 1));
  const double height = std::min(step, 20.0);
  std::weak_ptr<BookPickList> weak = weak_from_this();
  for (size_t i = 0; i < letters.size(); ++i) {
    const char letter = letters[i];
    auto button = std::make_shared<platform::ui::Button>(
        platform::ui::Rect(0, static_cast<double>(i) * height, kIndexWidth, height));
    button->setTitle(std::string(1, letter));
    button->setTitleColor(Color_Process::colorWithHexString(kButtonText));
    button->titleLabel()->setFont(platform::ui::Font::systemFont(std::min(11.0, height - 1)));
    button->addAction(platform::ui::kControlEventTouchUpInside,
                      [weak, letter](platform::ui::Control&) {
                        if (auto self = weak.lock()) self->jumpTo(letter);
                      });
    indexView_->addSubview(button);
  }
  panel.addSubview(indexView_);
}

// Each section pairs its letter with the row it starts at in the whole book. A letter the book
// does not have gives nullopt.
std::optional<size_t> BookPickList::firstRowOf(char letter) const {
  for (const auto& [section, row] : outline_.sections)
    if (section == letter) return row;
  return std::nullopt;
}

void BookPickList::jumpTo(char letter) {
  auto panel = panel_.lock();
  const auto row = firstRowOf(letter);
  // Section rows count through the whole book and would point at the wrong person among hits, so a
  // jump is refused while hits are shown.
  if (!panel || !row || hits_) return;
  panel->listView()->scrollToRowAtIndexPath({0, static_cast<int>(*row)},
                                            platform::ui::TableViewScrollPosition::Top, false);
}

// Gives the person of a shown row as a copy, moving the window when the row lies outside it.
// Nullopt means there is nobody to show or choose. The read is made directly, on the calling
// thread.
std::optional<BookPerson> BookPickList::shownAt(int row) {
  // The negative test comes first, as a negative row cast to size_t would become a huge number.
  if (row < 0 || static_cast<size_t>(row) >= shownRows()) return std::nullopt;
  const auto i = static_cast<size_t>(row);
  if (i < windowFirst_ || i >= windowFirst_ + window_.size()) {
    // The window of the row, read anew: the rows about it come in one read.
    window_.clear();
    // Windows start at multiples of kWindowRows. Were that 50, row 120 would give 120 - 20 = 100
    // and load rows 100 to 149, so scrolling on to row 121 needs no further read.
    windowFirst_ = i - i % kWindowRows;
    auto& cache = DataBaseSharedInstance::sharedInstance();
    if (hits_) {
      // The last window of the hits may be shorter than the others.
      const size_t end = std::min(hits_->size(), windowFirst_ + kWindowRows);
      for (size_t h = windowFirst_; h < end; ++h) {
        // Hits lie scattered through the book, so they are read one by one. Each must add exactly
        // one entry, or the later rows would show the wrong person.
        auto customer = cache.readBookRow((*hits_)[h]);
        // A row gone since the search shows empty, in its place.
        window_.push_back(customer ? bookPerson(*customer) : BookPerson{});
      }
    } else {
      for (const auto& entry : cache.readBookRows(outline_, windowFirst_, kWindowRows))
        window_.push_back(bookPerson(*entry.customer));
    }
  }
  // The store may hand back fewer rows than the outline counted; the row then has nobody.
  if (i >= windowFirst_ + window_.size()) return std::nullopt;
  const BookPerson& person = window_[i - windowFirst_];
  // An entry without a name counts as nobody, which covers the empty ones put in for vanished
  // rows.
  if (person.name.empty()) return std::nullopt;
  return person;
}

// Row numbers from the table count in the hits during a search and in the whole book otherwise;
// shownAt picks its source by the same test.
size_t BookPickList::shownRows() const {
  return hits_ ? hits_->size() : outline_.rows;
}

// The mobile goes beside the name, the certiCode when there is no mobile, and the name stands
// alone when both are empty.
std::string BookPickList::rowText(const BookPerson& person) {
  const std::string& second = person.mobile.empty() ? person.certiCode : person.mobile;
  return second.empty() ? person.name : person.name + "  " + second;
}

int BookPickList::popoverListViewNumberOfRowsInSection(PopoverListPanel&, int) {
  return static_cast<int>(shownRows());
}

platform::ui::TableViewCellPtr BookPickList::popoverListViewCellForIndexPath(
    PopoverListPanel& panel, const platform::ui::IndexPath& path) {
  const auto person = shownAt(path.row);
  // A row without a person still gets a cell, with empty text, so the table keeps as many rows as
  // it was told.
  return pickListCell(panel, path, person ? rowText(*person) : "", shownRows());
}

platform::ui::TableViewCellPtr pickListCell(PopoverListPanel& panel,
                                            const platform::ui::IndexPath& path,
                                            const std::string& text, size_t rows) {
  auto cell =
      std::dynamic_pointer_cast<PUblicDrawLineCell>(panel.listView()->dequeueReusableCell("cell"));
  // A cell is made when none can be reused or the one found is of another class. All values below
  // are set each time, because a reused cell still carries those of its earlier row.
  if (!cell)
    cell = std::make_shared<PUblicDrawLineCell>(platform::ui::TableViewCellStyle::Default, "cell");
  cell->textLabel()->setText(text);
  cell->textLabel()->setTextAlignment(platform::ui::TextAlignment::Center);
  cell->textLabel()->setFont(platform::ui::Font::systemFont(15));
  cell->setRow(path.row);
  cell->setFramewidth(static_cast<int64_t>(panel.listView()->frame().width()));
  cell->setStartX(0);
  cell->setSum(static_cast<int64_t>(rows));
  return cell;
}

std::optional<double> BookPickList::popoverListViewHeightForRowAtIndexPath(
    PopoverListPanel&, const platform::ui::IndexPath&) {
  return kRowHeight;
}

void BookPickList::popoverListViewDidSelectIndexPath(PopoverListPanel&,
                                                     const platform::ui::IndexPath& path) {
  // A copy: the form may open the list again from its callback.
  const auto person = shownAt(path.row);
  // A press on an empty row is ignored, as is any press when no callback was given.
  if (!person || !chosen_) return;
  chosen_(*person);
}

// The button comes without an action; the caller adds its own.
std::shared_ptr<platform::ui::Button> makeBookPickButton(const platform::ui::Rect& frame,
                                                         const std::string& outlet) {
  auto button = std::make_shared<platform::ui::Button>(frame);
  button->setTitle("选择客户");
  button->setTitleColor(Color_Process::colorWithHexString(kButtonText));
  button->titleLabel()->setFont(platform::ui::Font::systemFont(13));
  button->layer().setBorderColor(Color_Process::colorWithHexString(kButtonText));
  button->layer().setBorderWidth(1);
  button->layer().setCornerRadius(4);
  button->setOutletName(outlet);
  return button;
}

}  // namespace kit
