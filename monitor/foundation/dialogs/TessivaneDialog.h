#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include "monitor/foundation/dialogs/WindowKit.h"

class ZezurEvIveza;

namespace monitor {

/// One key of an on-screen keypad: its element of the array teci, its caption (a digit key's
/// Tag is its digit) and its place.
struct KeypadKey {
  int index;
  const char* caption;
  TwipRect place;
};

/// The names of a window's header controls where they are not the usual ones (lbTitulo and
/// btnW(1)).
struct HeaderNames {
  std::optional<int> titleIndex;
  const char* close = "btnW";
  std::optional<int> closeIndex = 1;
};

/// The place of a key in a keypad whose top-left key is at (left, top): digit keys are squares
/// of 855 on a pitch of 900; `columns` and `rows` stretch a key over several.
TwipRect keypadPlace(int left, int top, int row, int column, int columns = 1, int rows = 1);

/// The digit keys of the keypads, with their elements of teci: 7 8 9 (elements 7, 8, 0), 4 5 6
/// (1, 2, 3), 1 2 3 (4, 5, 6), and a "0" (element 9) `zeroColumns` wide under them.
std::vector<KeypadKey> digitKeys(int left, int top, int zeroColumns);

/// The keys of the right-hand column, beside the digits: two of one row and "Entrar", two rows
/// tall, under them.
std::vector<KeypadKey> sideKeys(int left, int top, KeypadKey first, KeypadKey second, int entrarIndex);

/// The base of Tessivane's dialogs: a borderless window with a border line, sized in twips,
/// whose named controls follow the conventions. The header band holds the logo btnLogo, the
/// title lbTitulo and the close button btnW(1) inside frameCab. A dialog's showing is a modal
/// loop under the test seam (platform/gui/ModalResponder.h); its first activation comes with
/// the showing. A dialog hides itself to end its showing, and its caller reads its results.
class TessivaneDialog : public wxDialog {
 public:
  TessivaneDialog(wxWindow* owner, WindowConventions conventions, TwipSize clientSize);

  int ShowModal() override;

  WindowControls& controls() { return controls_; }
  const WindowControls& controls() const { return controls_; }

  /// Ends the modal showing, or hides the dialog when it is not modal. While a machine wait
  /// runs inside the showing, the answer is taken and the showing ends once the wait is over.
  void hide(int code = wxID_OK);

  /// Its answer may be given while the machine works beneath it: the wait leaves it on.
  virtual bool answeredDuringAWait() const { return false; }
  /// A box that waits for a person's answer (a message, a question, a keypad, a login), over
  /// which nothing the program does by itself calls the machine or opens another box. The
  /// windows a person works in (the cash box, the history, the registers, the settings) are not:
  /// what waits to be settled goes on beneath them.
  virtual bool waitsForAnAnswer() const { return true; }
  /// A machine wait runs inside this dialog's showing while the result lives: a loop ends only
  /// from the innermost, so an answer given meanwhile ends the showing after the wait.
  std::shared_ptr<void> waitInside();

  /// The button the test seam presses when a dialog stays unanswered; null to end the
  /// dialog as cancelled without one.
  virtual ZezurEvIveza* cancelButton() const;

 protected:
  /// Builds the header band: frameCab at (10, 10) with btnLogo at its left, the title and the
  /// close button btnW(1), whose press runs onClose.
  void addHeader(const wxString& title, const HeaderNames& names = {});
  /// Lays the header out for the client width (after a resize).
  void layOutHeader();
  /// The design is complete: translation when the conventions say "on load".
  void loaded() { controls_.loaded(); }

  /// The keys teci(i) of a keypad; a press of key i calls onKey(i).
  std::vector<ZezurEvIveza*> addKeypad(const std::vector<KeypadKey>& keys, std::function<void(int)> onKey);

  /// A new image button in the windows' look, named.
  ZezurEvIveza* addButton(wxWindow* parent, const wxString& caption, const char* name,
                          std::optional<int> index = std::nullopt);

  /// What the header's close button does.
  virtual void onClose() { hide(wxID_CANCEL); }
  /// The field that takes the keyboard as the dialog opens and whenever it comes back to the
  /// front, so that what is typed reaches it without a click; none by default.
  virtual wxWindow* keyboardField() const { return nullptr; }
  /// Activation, after the conventions' steps.
  virtual void onActivated() {}

  wxPanel* frameCab = nullptr;
  wxStaticText* lbTitulo = nullptr;
  ZezurEvIveza* btnLogo = nullptr;
  ZezurEvIveza* btnClose = nullptr;

 private:
  void activate();
  void waitOver();
  void OnActivate(wxActivateEvent& event);
  void OnPaint(wxPaintEvent& event);

  WindowControls controls_;
  int waitsInside_ = 0;
  std::optional<int> answerAfterTheWait_;
};

/// The window a dialog is shown over: the innermost modal dialog, else the active window of
/// the program, else its top window; never a window closed already, which would free the
/// dialog with it: none when no other is left.
wxWindow* activeOwner();

}  // namespace monitor
