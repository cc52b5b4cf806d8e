#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kit/popover_list_panel.h"
#include "kit/requests.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"
#include "service/data/data_base_shared_instance.h"

class AnswerListReader;

namespace kit {

// A customer of the agent's own book as a form takes a person: what the
// book holds of him, texts empty where it holds nothing.
struct BookPerson {
  std::string name;
  std::string gender;     // "M" or "F"
  std::string birthday;   // "yyyy-MM-dd"
  std::string certiType;  // document type code, "1" the resident identity card
  std::string certiCode;
  std::string mobile;
  char letter = '#';  // the book's section: the name's pinyin initial, "#" for none

  // "男" or "女"; "" for another gender.
  std::string sexText() const;
  // The current year minus the birth year (of the birthday, else of an
  // identity number), as the forms count an age; "" when neither gives one.
  std::string ageText() const;
};

// The book as opened from the device: its outline (how many rows, its
// sections) and its first rows, or why it could not be read. The rest is
// read from the device's one store as it is shown.
struct BookRead {
  DataBaseSharedInstance::BookOutline outline;
  std::vector<BookPerson> first;  // the rows from the first on, as many as a window
  std::string failure;            // "" when it was read
};

// The person of a row of the store, as a form takes him.
BookPerson bookPerson(const Old_Prospective_CuModel& customer);

// Opens the book on the calling thread: its outline, counted from the
// store, and its first rows; a screen opens it off the main thread
// (BookPickList does).
BookRead readCustomerBook();

// What a person sees when the book holds nobody, and before why it could
// not be read.
inline constexpr const char* kEmptyBookText = "客户列表中还没有客户，请先在「我的客户」中添加";
inline constexpr const char* kUnreadBookText = "无法读取客户列表：";

// How the book's lists come from the server into the device's book, given
// by the customer book's area (its own list reading): a reader for the list
// answer of the code (5074 the old customers, 5075 the prospects) under the
// sign-in, which writes the book unless it has been cleared since
// `clearings` (DataBaseSharedInstance::clearings()).
using BookListReading = std::function<std::function<std::unique_ptr<AnswerListReader>()>(
    int64_t code, uint64_t signIn, uint64_t clearings)>;
void setBookListReading(BookListReading reading);

// Whether a person answers a search typed over the pick list, as the book's
// own search answers it (name, pinyin initials, mobile), given by the book's
// area; without one, a part of the name or the mobile.
using BookSearchRule = std::function<bool(const std::string& name, const std::string& mobile,
                                          const std::string& text)>;
void setBookSearchRule(BookSearchRule rule);

// The pick list of the book beside a form's typed person fields: open()
// outlines the book off the main thread, then shows its customers in the
// pick-list panel ("选择客户", a name and a mobile number a row), reading
// them from the device's one store a window of rows at a time as they are
// shown: it holds no copy of the book, and its first rows show at once
// whatever the book's length. While it shows, a change the book's store
// tells of (a customer added, the book fetched again) is read again: the
// rows, their count and the index are the book's as it is now. A row
// chosen hands its person to `chosen` and closes the panel; the form fills
// its fields, which stay editable. When the device holds no book for the
// agent (a new device, or another agent signed out of it), the book's lists
// are fetched first, as the book fetches them (its wait "正在获取,请稍候",
// its failure alerts), into the book's one store, and read from there. A
// book still empty, or one that cannot be read, says so in an alert, and
// shows no panel. A search field over the rows searches the book as the
// book's own search does, as the agent types, off the main thread; a search
// without hits says kNoHitText. A read whose sign-in ended
// meanwhile shows nothing. The owner (the form) keeps it; it calls
// `chosen` only while it lives.
class BookPickList : public PopoverListPanelDataSource,
                     public PopoverListPanelDelegate,
                     public std::enable_shared_from_this<BookPickList> {
 public:
  static constexpr double kRowHeight = 44;
  static constexpr double kPanelWidth = 280;
  static constexpr double kSearchHeight = 40;
  static constexpr double kIndexWidth = 18;
  static constexpr const char* kSearchPlaceholder = "姓名、拼音首字母或手机号";
  static constexpr const char* kNoHitText = "未找到相关客户";

  // The requests of a fetch belong to the owner (the form).
  static std::shared_ptr<BookPickList> make(std::function<void(const BookPerson&)> chosen,
                                            platform::ui::Responder& owner);

  // Reads the book and shows it; a second open while a read is out does
  // nothing.
  void open();
  bool reading() const { return reading_; }
  // While the book is outlined again after its store said it changed.
  bool refreshing() const { return refreshing_; }
  std::shared_ptr<PopoverListPanel> panel() const { return panel_.lock(); }
  // The book's rows, as outlined when it opened.
  size_t bookRows() const { return outline_.rows; }
  // The rows shown: the book, or a search's hits.
  size_t shownRows() const;
  // A row shown, read from the store with its window of rows when the
  // window held is another; none past the end (or a row gone since).
  std::optional<BookPerson> shownAt(int row);
  // The rows held in memory: the window read last.
  size_t rowsHeld() const { return window_.size(); }
  // A window starts at a row the book's outline marks.
  static constexpr size_t kWindowRows = DataBaseSharedInstance::kBookMarkRows;
  const std::shared_ptr<platform::ui::TextField>& searchField() const { return searchField_; }
  const std::shared_ptr<platform::ui::Label>& noHitL() const { return noHitL_; }
  bool searching() const { return searching_; }
  // The book's A-Z index at the panel's right: a letter for each section
  // the book holds, a tap taking the list to the section's first row. It
  // shows over the whole book, not over a search's hits.
  const std::shared_ptr<platform::ui::View>& indexView() const { return indexView_; }
  // The row a letter of the index leads to (none for a letter the book lacks).
  std::optional<size_t> firstRowOf(char letter) const;
  void jumpTo(char letter);
  // A row's text: the name, then the mobile number (the document number
  // when there is none).
  static std::string rowText(const BookPerson& person);

  int popoverListViewNumberOfRowsInSection(PopoverListPanel& panel, int section) override;
  platform::ui::TableViewCellPtr popoverListViewCellForIndexPath(
      PopoverListPanel& panel, const platform::ui::IndexPath& path) override;
  std::optional<double> popoverListViewHeightForRowAtIndexPath(
      PopoverListPanel& panel, const platform::ui::IndexPath& path) override;
  void popoverListViewDidSelectIndexPath(PopoverListPanel& panel,
                                         const platform::ui::IndexPath& path) override;

  BookPickList(std::function<void(const BookPerson&)> chosen, platform::ui::Responder& owner)
      : chosen_(std::move(chosen)), requests_(owner) {}
  ~BookPickList() override;
  BookPickList(const BookPickList&) = delete;
  BookPickList& operator=(const BookPickList&) = delete;

 private:
  void readBook();
  void bookRead(BookRead read);
  // The book changed while the list shows: outlined again off the main
  // thread, and shown as it is now.
  void refresh();
  void refreshed(BookRead read);
  // Fetches the book's list of kBookCodes[i], then the next; then reads the
  // book again. A list that fails ends the reading (the kit has said why).
  void fetchList(size_t i);
  void search();
  // Shows a search's hits, or the book again for none.
  void showHits(std::shared_ptr<const std::vector<DataBaseSharedInstance::BookRow>> hits);
  void makeIndex(PopoverListPanel& panel, const platform::ui::Rect& list);

  std::function<void(const BookPerson&)> chosen_;
  DataBaseSharedInstance::BookOutline outline_;
  // The rows read last: of the book, or of a search's hits, from windowFirst_ on.
  std::vector<BookPerson> window_;
  size_t windowFirst_ = 0;
  using Hits = std::vector<DataBaseSharedInstance::BookRow>;
  std::shared_ptr<const Hits> hits_;  // a search's rows, in the book's order
  std::shared_ptr<platform::ui::TextField> searchField_;
  std::shared_ptr<platform::ui::Label> noHitL_;
  std::shared_ptr<platform::ui::View> indexView_;
  uint64_t searchGeneration_ = 0;
  bool searching_ = false;
  std::weak_ptr<PopoverListPanel> panel_;
  bool reading_ = false;
  bool fetched_ = false;    // this opening has fetched the book once
  bool observing_ = false;  // the book's store's changes
  bool refreshing_ = false;
  uint64_t refreshGeneration_ = 0;
  Requests requests_;
};

// A row of a form's pick list: a line-drawing cell (PUblicDrawLineCell)
// of the panel's list, the text centred in the system font 15, its
// separator across the list and none under the last of `rows`.
platform::ui::TableViewCellPtr pickListCell(PopoverListPanel& panel,
                                            const platform::ui::IndexPath& path,
                                            const std::string& text, size_t rows);

// The button a form puts beside the person fields it fills from the book:
// "选择客户", small, in a dark orange that reads on white.
std::shared_ptr<platform::ui::Button> makeBookPickButton(const platform::ui::Rect& frame,
                                                         const std::string& outlet);

}  // namespace kit
