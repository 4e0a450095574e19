#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include "monitor/foundation/KeySending.h"
#include "monitor/foundation/TranslatableForm.h"
#include "monitor/foundation/dialogs/Twips.h"

class wxDC;
class wxDialog;
class wxGrid;

// The conventions every Tessivane window follows: places and sizes in twips, named controls
// (name and array index, which the language file's keys carry), translation on load or on
// activation, staying on top, and dragging by the header.
namespace monitor {

/// The screen's resolution: dots per inch across and down.
wxSize screenDpi();

wxRect pixelsOf(const TwipRect& rect);
wxSize pixelsOf(TwipSize size);
int pixelsAcross(int twips);
int pixelsDown(int twips);
TwipSize twipsOf(const wxSize& size);

/// The work area of the screen the window shows on (the first screen's when it shows on none).
wxRect workAreaOf(const wxWindow& window);

/// A control's place in its parent and its size, in twips.
TwipRect twipRectOf(const wxWindow& control);

/// Moves and sizes a control in its parent.
void placeInTwips(wxWindow& control, const TwipRect& rect);

/// A label in the windows' font and colour.
wxStaticText* newLabel(wxWindow* parent, const wxString& text, const wxColour& colour, int points = 10,
                       bool bold = false, long style = 0);

/// The size a label needs for its text as it stands (wrapped lines included), measured in its
/// font: the toolkit's own best size lags behind a change of the text.
wxSize textSizeOf(wxStaticText& label);

/// The same on a drawing context the caller keeps for several labels: making a context costs
/// more than measuring a text on it.
wxSize textSizeOf(wxDC& dc, wxStaticText& label);

/// The size a text needs in the control's font, its lines one under the other.
wxSize textSizeOf(wxWindow& control, const wxString& text);

/// Gives the label the text and sizes it to it (unless it keeps its size, wxST_NO_AUTORESIZE).
void setLabelText(wxStaticText& label, const wxString& text);

/// Gives the label the text broken into lines at `width` twips (at its blanks, never between an
/// amount and its sign, and where it breaks itself) and sizes it to them: `width` across, as tall
/// as its lines.
void setWrappedText(wxStaticText& label, const wxString& text, int width);

/// How wide each column of the grid must be for its heading and every cell to read whole, in
/// twips, as the grid's own autosizing measures them; the columns keep their widths.
std::vector<int> columnTextWidths(wxGrid& grid);

/// Column widths in twips, the columns together as wide in pixels as their sum; a width of 0
/// hides the column.
void setColumnWidths(wxGrid& grid, std::span<const int> widths);

/// A text box: light grey, Arial.
wxTextCtrl* newTextBox(wxWindow* parent, long style = 0);

/// Runs a window handler's step; a database failure is shown ("Error nº code - text") instead
/// of ending the program.
void guarded(const std::function<void()>& step);

/// The same, the failure's message titled with the text of `titleKey` (section COMMON).
void guarded(const std::function<void()>& step, std::string_view titleKey, std::string_view titleDefault);

/// The modal dialogs being shown, the one in front of the others last.
std::vector<wxDialog*> modalDialogsShown();

/// Turns every window of the program off while the result lives, but `keptOn` when given:
/// what the program holds while the machine works, so that no click or key reaches a handler
/// meanwhile.
std::shared_ptr<void> allWindowsOff(wxWindow* keptOn = nullptr);

/// The same, but for the `keptOn` controls of `window`: that window stays on with only them
/// (and the panels that hold them), every other control of it and every other window off;
/// what it turned off comes back on when the result ends.
std::shared_ptr<void> allWindowsOffBut(wxWindow& window, const std::vector<wxWindow*>& keptOn);

/// Types the keys into the program's focused text box as the keypads do
/// (GlobalVars::EnviarTeclas): a character types itself over the selection, "\b" deletes.
/// Nothing when no text box has the focus or the keys are refused.
void typeIntoFocusedBox(std::string_view keys);

/// A text box's text, caret and selection, counted in characters as the keypads count them.
GlobalVars::TextBoxEdit editOf(const wxTextCtrl& box);

/// Gives the text box that text and caret, as typing does.
void showEdit(wxTextCtrl& box, const GlobalVars::TextBoxEdit& edit);

/// Marks a text box as refused (dark red) or gives it back its normal colour.
void markRefused(wxTextCtrl& box, bool refused);

/// How a window follows the conventions.
struct WindowConventions {
  enum class Translation { OnLoad, OnActivate, Never };

  std::string formName;
  Translation translation = Translation::OnLoad;
  bool topmostOnActivate = false;
  /// The names of the controls that drag the window ("frameCab", "lbTitulo", "btnLogo").
  std::vector<std::string> dragControls;
  /// The access button's rule: the right button drags, not the left.
  bool dragWithRightButton = false;
};

/// A window's named controls and its conventions; the window owns one. It is the window as
/// ModIdi::TraducirForm sees it.
class WindowControls : public TranslatableForm {
 public:
  WindowControls(wxTopLevelWindow& window, WindowConventions conventions);
  ~WindowControls() override;
  WindowControls(const WindowControls&) = delete;
  WindowControls& operator=(const WindowControls&) = delete;

  /// Names a control, as an element of a control array when `index` is given; a control
  /// whose name is a drag control drags the window.
  template <class Control>
  Control* add(Control* control, std::string name, std::optional<int> index = std::nullopt) {
    addNamed(control, std::move(name), index);
    return control;
  }

  /// The control of that name and index, or null.
  wxWindow* find(std::string_view name, std::optional<int> index = std::nullopt) const;
  template <class Control>
  Control* get(std::string_view name, std::optional<int> index = std::nullopt) const {
    return dynamic_cast<Control*>(find(name, index));
  }

  /// Makes any window drag this one, by the conventions' button.
  void dragBy(wxWindow& control);
  /// No drag moves the window while `held` says so.
  void holdDragWhile(std::function<bool()> held) { dragHeld_ = std::move(held); }

  /// The window has loaded: it translates when the conventions say so.
  void loaded();
  /// The window was activated: it stays on top and translates when the conventions say so.
  void activated();

  std::string formName() const override { return conventions_.formName; }
  void setTitle(const std::string& title) override;
  std::vector<TranslatableControl*> controls() override;

 private:
  class Named;

  void addNamed(wxWindow* control, std::string name, std::optional<int> index);

  wxTopLevelWindow& window_;
  WindowConventions conventions_;
  std::vector<std::unique_ptr<Named>> named_;
  std::function<bool()> dragHeld_;
};

}  // namespace monitor

namespace modQZ {

/// Where the drag button went down, in twips of the pressed control: one point for the whole
/// program, written by the drag controls' mouse-down and read by MoverVentana.
extern int PuntoArrastreX;
extern int PuntoArrastreY;

/// Drags a window: moves it by the mouse's offset (x, y, in twips of the pressed control)
/// from the drag point; a maximised window is restored first.
void MoverVentana(wxTopLevelWindow& window, int x, int y);

/// Makes the window stay on top of the others (true) or not (false). False when the window
/// is gone, else `on`.
bool SiempreEncima(const wxWeakRef<wxTopLevelWindow>& window, bool on);

/// A control's right and bottom edges in twips.
int Derecha(const wxWindow& control);
int Abajo(const wxWindow& control);

}  // namespace modQZ

namespace Mod_ICO_32bpp {

/// Gives the window (and, with `alsoOwner`, its top owner) the program's icon of that name
/// at the system's large and small icon sizes; a missing picture sets nothing.
void PonerIcono(wxTopLevelWindow& window, std::string_view resourceName, bool alsoOwner);

}  // namespace Mod_ICO_32bpp
