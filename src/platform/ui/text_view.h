#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/data_detector.h"
#include "platform/ui/font.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/selectable_text.h"
#include "platform/ui/text_editing.h"
#include "platform/ui/text_input.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/text_range.h"
#include "platform/ui/text_undo.h"

namespace platform::ui {

class TextView;

// Posted on the default notification centre with the view (TextView*) as
// the object.
inline constexpr const char* kTextViewTextDidBeginEditingNotification =
    "TextViewTextDidBeginEditing";
inline constexpr const char* kTextViewTextDidChangeNotification = "TextViewTextDidChange";
inline constexpr const char* kTextViewTextDidEndEditingNotification = "TextViewTextDidEndEditing";

// What a text view asks and tells; every operation is optional. It is also
// the view's scroll delegate.
class TextViewDelegate : public ScrollViewDelegate {
 public:
  virtual bool textViewShouldBeginEditing(TextView& /*view*/) { return true; }
  virtual void textViewDidBeginEditing(TextView& /*view*/) {}
  virtual bool textViewShouldEndEditing(TextView& /*view*/) { return true; }
  virtual void textViewDidEndEditing(TextView& /*view*/) {}
  // Asked before every typed change, the return key's "\n" included.
  virtual bool shouldChangeTextInRange(TextView& /*view*/, TextRange /*range*/,
                                       const std::string& /*replacement*/) {
    return true;
  }
  virtual void textViewDidChange(TextView& /*view*/) {}
};

// A multi-line text entry that scrolls: the text wraps at its width inside
// textContainerInset, and the content size follows the text's height. A tap
// makes an editable one the first responder (with the caret at the end; a
// tap while editing puts it where the tap is); typing replaces the selection
// or goes in at the caret, through the delegate's should-change, then
// did-change. It edits as a text field does: a drawn caret and selection,
// moved and grown by the caret keys (Up and Down to the lines above and
// below, Home and End to the line's start and end), the pointer's press and
// drag, and copy, cut and paste; the caret is kept in sight. A text view
// that is not editable is a body of text to read: its text is selected and
// copied with the desktop's pointer and keys (see SelectableText), unless
// it is made unselectable.
class TextView : public ScrollView, public TextInput, public SelectableText {
 public:
  TextView();
  explicit TextView(const Rect& frame);
  ~TextView() override;

  const std::string& text() const { return text_; }
  void setText(std::string text);
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  const Color& textColor() const { return textColor_; }
  void setTextColor(const Color& color);
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment);
  bool isEditable() const { return editable_; }
  void setEditable(bool editable);
  bool isSelectable() const { return selectable_; }
  void setSelectable(bool selectable);
  EdgeInsets textContainerInset() const { return containerInset_; }
  void setTextContainerInset(const EdgeInsets& inset);
  KeyboardType keyboardType() const override { return keyboardType_; }
  void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
  ReturnKeyType returnKeyType() const override { return returnKeyType_; }
  void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }

  // What a text view that is not editable makes tappable (links and
  // telephone numbers; see detectData): each becomes a view with the link
  // trait over its text, and a tap opens its address with the application;
  // each is drawn underlined.
  unsigned dataDetectorTypes() const { return dataDetectorTypes_; }
  void setDataDetectorTypes(unsigned types);
  // The data found in the text, as the views over it show it.
  const std::vector<DetectedData>& detectedData() const { return detected_; }

  std::shared_ptr<TextViewDelegate> textDelegate() const { return textDelegate_.lock(); }
  // Also the scroll delegate.
  void setDelegate(std::weak_ptr<TextViewDelegate> delegate);
  bool isEditing() const { return editing_; }

  void insertText(const std::string& text) override;
  void deleteBackward() override;
  bool hasText() const override { return !text_.empty(); }
  bool holdsTypedText() const override;
  TextRange selectedTextRange() const override { return selectedRange(); }
  void deleteForward() override;
  void deleteWord(bool backward) override;
  bool moveCaret(CaretMove move, bool extend) override;
  bool selectAll() override;
  bool copy() override;
  bool cut() override;
  bool paste() override;
  bool undo() override;
  bool redo() override;

  // ---- Caret and selection, in UTF-16 units; an empty range is the caret.
  TextRange selectedRange() const { return editingText_.selectedRange(); }
  void setSelectedRange(TextRange range);
  bool placesCaretByPoint() const override { return editable_; }
  // The caret position nearest to a point in the view's bounds.
  size_t caretIndexAtPoint(Point point) const override;
  CaretPlace caretPlaceAtPoint(Point point) const override;
  void selectToPlace(size_t anchor, CaretPlace caret) override;
  void selectBetween(size_t anchor, size_t caret) override;
  bool selectUnitAtPoint(Point point, TextUnit unit) override;
  // Where the caret is drawn, in the view's bounds.
  Rect caretRect() const;

  // The text of a view that is not editable, as a body to read.
  bool selectsText() const override { return !editable_ && selectable_ && !text_.empty(); }
  CaretPlace textPlaceAtPoint(Point point) const override { return caretPlaceAtPoint(point); }
  void selectTextBetween(size_t anchor, CaretPlace caret) override;
  void selectTextUnitAtPoint(Point point, TextUnit unit) override;
  void selectAllText() override;
  std::string selectedText() const override;
  void clearTextSelection() override;

  bool canBecomeFirstResponder() const override { return editable_; }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;

  void layoutSubviews() override;
  void draw(GraphicsContext& context, const Rect& rect) override;
  ViewPtr hitTest(Point point) override;
  void touchesBegan(const TouchList& touches, const Event& event) override;
  void touchesEnded(const TouchList& touches, const Event& event) override;
  void willMoveToWindow(Window* newWindow) override;
  std::string displayedText() const override { return text_; }

 private:
  // A person's change, kept for undo as a change of the kind.
  void replace(TextRange range, const std::string& replacement, TextUndo::Kind kind);
  // The change itself (asking the delegate); false when it was refused.
  bool apply(TextRange range, const std::string& replacement);
  std::unique_ptr<TextLayout> layoutText() const;
  double textWidth() const;
  void caretMoved();
  void updateContentSize();
  // Places the views over the detected data again.
  void placeDetectedData();
  // The character a point of the view lies on.
  size_t characterAtPoint(Point point) const;
  class DataView;

  std::string text_;
  std::string codeText_;  // the text last set in code while not edited
  Font font_ = Font::systemFont(12);
  Color textColor_ = Color::blackColor();
  TextAlignment alignment_ = TextAlignment::Left;
  bool editable_ = true;
  bool selectable_ = true;
  EdgeInsets containerInset_{8, 5, 8, 5};
  KeyboardType keyboardType_ = KeyboardType::Default;
  ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
  std::weak_ptr<TextViewDelegate> textDelegate_;
  bool editing_ = false;
  unsigned dataDetectorTypes_ = kDataDetectorTypeNone;
  std::vector<DetectedData> detected_;
  std::vector<std::shared_ptr<View>> dataViews_;
  double placedWidth_ = -1;
  TextEditing editingText_;
  TextUndo undo_;
};

using TextViewPtr = std::shared_ptr<TextView>;

}  // namespace platform::ui
