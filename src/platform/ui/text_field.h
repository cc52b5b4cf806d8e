#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/control.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/text_editing.h"
#include "platform/ui/text_input.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/text_range.h"
#include "platform/ui/text_undo.h"

namespace platform::ui {

class Button;
class TextField;

// Posted on the default notification centre with the field (TextField*) as
// the object.
inline constexpr const char* kTextFieldTextDidBeginEditingNotification =
    "TextFieldTextDidBeginEditing";
inline constexpr const char* kTextFieldTextDidChangeNotification = "TextFieldTextDidChange";
inline constexpr const char* kTextFieldTextDidEndEditingNotification = "TextFieldTextDidEndEditing";
// Posted once Return has been answered (the delegate asked, the
// editing-did-end-on-exit actions sent), whatever the delegate answered.
inline constexpr const char* kTextFieldDidReturnNotification = "TextFieldDidReturn";

// What a text field asks and tells; every operation is optional.
class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;
  virtual bool textFieldShouldBeginEditing(TextField& /*field*/) { return true; }
  virtual void textFieldDidBeginEditing(TextField& /*field*/) {}
  virtual bool textFieldShouldEndEditing(TextField& /*field*/) { return true; }
  virtual void textFieldDidEndEditing(TextField& /*field*/) {}
  // Asked before every typed change: range (UTF-16 units) of the present
  // text is to become replacement ("" for a deletion).
  virtual bool shouldChangeCharactersInRange(TextField& /*field*/, TextRange /*range*/,
                                             const std::string& /*replacement*/) {
    return true;
  }
  virtual bool textFieldShouldClear(TextField& /*field*/) { return true; }
  virtual bool textFieldShouldReturn(TextField& /*field*/) { return true; }
};

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };

// A one-line text entry. A tap makes it the first responder (when enabled
// and its delegate agrees), which brings up the keyboard with the caret at
// the end; typed text replaces the selection (or goes in at the caret)
// through the delegate's should-change and then sends the editing-changed
// event; a hardware keyboard moves the caret and selects, and a paste is one
// change with its line breaks taken out; a secure field never copies or
// cuts; the return key asks should-return and sends
// editing-did-end-on-exit (a field with actions for that event then ends
// editing), then posts the did-return notification. Setting the text in code asks and sends
// nothing. Subclasses place the text, placeholder, clear button and side views by overriding the
// rectangle operations, and draw the placeholder themselves by overriding drawPlaceholderInRect().
class TextField : public Control, public TextInput {
 public:
  TextField();
  explicit TextField(const Rect& frame);
  ~TextField() override;

  const std::string& text() const { return text_; }
  void setText(std::string text);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string placeholder);
  // A 54 per cent grey unless set (3:1 from white and the light greys).
  Color placeholderColor() const;
  void setPlaceholderColor(std::optional<Color> color);
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  const Color& textColor() const { return textColor_; }
  void setTextColor(const Color& color);
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment);
  TextBorderStyle borderStyle() const { return borderStyle_; }
  void setBorderStyle(TextBorderStyle style);
  // Drawn behind the text (a stretchable picture usually), with the border
  // style None.
  const ImagePtr& background() const { return background_; }
  void setBackground(ImagePtr image);
  bool isSecureTextEntry() const { return secure_; }
  void setSecureTextEntry(bool secure);
  // Whether the field, in a navigation bar, takes typing at once when a tap
  // shows it there (a search opened by its magnifier); a search that waits
  // for a tap on the field itself says no.
  bool editsWhenOpened() const { return editsWhenOpened_; }
  void setEditsWhenOpened(bool on) { editsWhenOpened_ = on; }
  KeyboardType keyboardType() const override { return keyboardType_; }
  void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
  ReturnKeyType returnKeyType() const override { return returnKeyType_; }
  void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
  // Makes the field its screen's search field, searched by `button`: the
  // return key reads Search, and Return (when the delegate agrees) presses
  // the button as a tap does. A desktop's Ctrl+F goes to a search field
  // (one with the Search return key), and what it holds is no typed work.
  void setSearchButton(std::weak_ptr<Control> button);
  bool isSearchField() const { return returnKeyType_ == ReturnKeyType::Search; }
  TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
  void setClearButtonMode(TextFieldViewMode mode);
  bool clearsOnBeginEditing() const { return clearsOnBeginEditing_; }
  void setClearsOnBeginEditing(bool clears) { clearsOnBeginEditing_ = clears; }
  const ViewPtr& leftView() const { return leftView_; }
  void setLeftView(ViewPtr view);
  TextFieldViewMode leftViewMode() const { return leftViewMode_; }
  void setLeftViewMode(TextFieldViewMode mode);
  const ViewPtr& rightView() const { return rightView_; }
  void setRightView(ViewPtr view);
  TextFieldViewMode rightViewMode() const { return rightViewMode_; }
  void setRightViewMode(TextFieldViewMode mode);
  // The clear button, while it shows.
  std::shared_ptr<Button> clearButton() const;

  std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }
  bool isEditing() const { return editing_; }

  // ---- Where things go, for bounds (overridable).
  virtual Rect borderRectForBounds(const Rect& bounds) const;
  virtual Rect textRectForBounds(const Rect& bounds) const;
  virtual Rect placeholderRectForBounds(const Rect& bounds) const;
  virtual Rect editingRectForBounds(const Rect& bounds) const;
  virtual Rect clearButtonRectForBounds(const Rect& bounds) const;
  virtual Rect leftViewRectForBounds(const Rect& bounds) const;
  virtual Rect rightViewRectForBounds(const Rect& bounds) const;
  virtual void drawTextInRect(GraphicsContext& context, const Rect& rect);
  virtual void drawPlaceholderInRect(GraphicsContext& context, const Rect& rect);

  // ---- Typing (the keyboard and the test driver call these).
  void insertText(const std::string& text) override;
  void deleteBackward() override;
  bool hasText() const override { return !text_.empty(); }
  void deleteForward() override;
  // A secure field's word keys and double click take the whole text on that
  // side (or all of it): its words are not shown.
  void deleteWord(bool backward) override;
  bool moveCaret(CaretMove move, bool extend) override;
  bool selectAll() override;
  bool copy() override;
  bool cut() override;
  bool paste() override;
  // A secure field keeps no history of its text.
  bool undo() override;
  bool redo() override;

  // ---- Caret and selection, in UTF-16 units; an empty range is the caret.
  TextRange selectedRange() const;
  // Held within the text; the caret ends at the range's end.
  void setSelectedRange(TextRange range);
  // The text between two caret positions, either way round: the selection
  // stays anchored at `anchor` and the caret is at `caret` (a drag across
  // the text from one to the other).
  void selectBetween(size_t anchor, size_t caret) override;
  // The caret position nearest to a point in the field's bounds, as the text
  // is drawn while editing.
  size_t caretIndexAtPoint(Point point) const override;
  bool placesCaretByPoint() const override { return true; }
  bool selectUnitAtPoint(Point point, TextUnit unit) override;

  // What the search field types into is no work to keep: a search field
  // never holds typed text.
  bool holdsTypedText() const override;
  TextRange selectedTextRange() const override { return selectedRange(); }
  bool copiesText() const override { return !secure_; }

  bool canBecomeFirstResponder() const override { return isEnabled(); }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;

  void layoutSubviews() override;
  void draw(GraphicsContext& context, const Rect& rect) override;
  void touchesEnded(const TouchList& touches, const Event& event) override;
  void willMoveToWindow(Window* newWindow) override;
  // The text (bullets for secure entry), or the placeholder when empty.
  std::string displayedText() const override;

 private:
  void pressReturn();
  void clearTapped();
  void changed();
  bool shows(TextFieldViewMode mode) const;
  std::string shownText() const;
  // Where the one line of text lies, centred (or placed) vertically in rect.
  Rect lineRect(const Rect& rect) const;
  // Replaces range with replacement as a person's edit (asking the delegate),
  // kept for undo as a change of the kind; the caret goes after it. False
  // when the delegate refused.
  bool edit(TextRange range, const std::string& replacement, TextUndo::Kind kind);
  // The same change, not kept for undo (undo and redo themselves).
  bool apply(TextRange range, const std::string& replacement);
  // The shown text's width up to a caret position.
  double widthTo(size_t units) const;
  // Where the shown text starts in a line rect while editing.
  double textOriginX(const Rect& line) const;

  std::string text_;
  std::string codeText_;  // the text last set in code while not edited
  std::string placeholder_;
  std::optional<Color> placeholderColor_;
  Font font_ = Font::systemFont(17);
  Color textColor_ = Color::blackColor();
  TextAlignment alignment_ = TextAlignment::Left;
  TextBorderStyle borderStyle_ = TextBorderStyle::None;
  ImagePtr background_;
  bool secure_ = false;
  bool editsWhenOpened_ = true;
  KeyboardType keyboardType_ = KeyboardType::Default;
  ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
  TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
  bool clearsOnBeginEditing_ = false;
  ViewPtr leftView_;
  TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never;
  ViewPtr rightView_;
  TextFieldViewMode rightViewMode_ = TextFieldViewMode::Never;
  std::shared_ptr<Button> clearButton_;
  std::weak_ptr<Control> searchButton_;
  std::weak_ptr<TextFieldDelegate> delegate_;
  bool editing_ = false;
  TextEditing editingText_;  // the caret and the selection
  TextUndo undo_;
};

using TextFieldPtr = std::shared_ptr<TextField>;

}  // namespace platform::ui
