#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/color.h"
#include "platform/ui/font.h"
#include "platform/ui/table_view.h"

// A fixed menu of rows (the More screen's, the service tab's, the message
// hub's): a table of rows instead of a data source written per screen.
namespace kit {

struct MenuRow {
  std::string title{};
  // What a tap on the row does (nothing when empty).
  std::function<void()> select{};
  bool disclosure = true;  // the disclosure indicator on the right
  // Adds what else the row shows (a button, a value) to its cell.
  std::function<void(platform::ui::TableViewCell& cell)> decorate{};
};

// A row whose tap calls target's method while the target lives.
template <class T>
MenuRow menuRow(std::string title, const std::shared_ptr<T>& target, void (T::*method)(),
                bool disclosure = true) {
  std::weak_ptr<T> weak = target;
  return {std::move(title),
          [weak, method] {
            if (auto t = weak.lock()) ((*t).*method)();
          },
          disclosure,
          {}};
}

struct MenuLook {
  double rowHeight = 44;
  std::optional<platform::ui::Color> textColor{};  // the caption colour unless set
  platform::ui::Font font = platform::ui::Font::systemFont(17);
  // The rows drawn as one group: "ContentTop.png", "ContentMiddle.png" and
  // "ContentOff.png" behind the first, middle and last rows, on white.
  bool groupedBackgrounds = true;
};

// One section of the rows, no header. The screen keeps it (the table holds
// its data source and delegate weakly).
class MenuDataSource : public platform::ui::TableViewDataSource,
                       public platform::ui::TableViewDelegate,
                       public std::enable_shared_from_this<MenuDataSource> {
 public:
  static std::shared_ptr<MenuDataSource> make(std::vector<MenuRow> rows, MenuLook look = {});
  MenuDataSource(std::vector<MenuRow> rows, MenuLook look);

  // Becomes the table's data source and delegate and reloads it.
  void attach(platform::ui::TableView& table);
  const std::vector<MenuRow>& rows() const { return rows_; }
  std::vector<std::string> titles() const;

  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;
  std::optional<double> heightForHeaderInSection(platform::ui::TableView& table,
                                                 int section) override;
  // A row without an action refuses the tap.
  std::optional<platform::ui::IndexPath> willSelectRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;

 private:
  std::vector<MenuRow> rows_;
  MenuLook look_;
};

}  // namespace kit
