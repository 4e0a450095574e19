/*
 * Carries the windows' twip conventions over to wxWidgets. It converts twips to pixels at a screen
 * resolution measured once, sizes labels and grid columns from their measured text, and builds
 * styled labels and text boxes. It also provides guards, returned as shared_ptr<void>, that turn
 * windows off while they live and turn them back on, restoring keyboard focus, when the last copy
 * is released. Alongside these are a wrapper that shows database errors as messages, keypad typing
 * into the focused box, and WindowControls, which names a window's controls for translation and
 * wires dragging through the shared modQZ drag point.
 */
#include "monitor/foundation/dialogs/WindowKit.h"

#include <wx/display.h>

#include <algorithm>
#include <optional>

#include <wx/dcclient.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/iconbndl.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/FormTranslation.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/Texts.h"
#include "monitor/foundation/UserLocale.h"
#include "monitor/foundation/dialogs/Look.h"
#include "monitor/foundation/dialogs/MessageBoxRules.h"
#include "monitor/foundation/dialogs/TessivanePictures.h"
#include "monitor/foundation/dialogs/ZezurEvIveza.h"

namespace monitor {

wxSize screenDpi() {
  // Measured on the first call and cached for the program's life; a screen reporting a resolution
  // of zero or less falls back to 96 dpi, at which 1440 twips make 96 pixels.
  static const wxSize dpi = [] {
    const wxSize measured = wxScreenDC().GetPPI();
    return measured.x > 0 && measured.y > 0 ? measured : wxSize(96, 96);
  }();
  return dpi;
}

// Horizontal amounts use the x resolution and vertical ones the y resolution, so the two can
// differ on a screen with non-square pixels.
int pixelsAcross(int twips) { return twipsToPixels(twips, screenDpi().x); }

int pixelsDown(int twips) { return twipsToPixels(twips, screenDpi().y); }

wxRect pixelsOf(const TwipRect& rect) {
  return wxRect(pixelsAcross(rect.left), pixelsDown(rect.top), pixelsAcross(rect.width), pixelsDown(rect.height));
}

wxSize pixelsOf(TwipSize size) { return wxSize(pixelsAcross(size.width), pixelsDown(size.height)); }

TwipSize twipsOf(const wxSize& size) {
  return {pixelsToTwips(size.x, screenDpi().x), pixelsToTwips(size.y, screenDpi().y)};
}

// Left and width convert at the x resolution, top and height at the y resolution; at 96 dpi, a
// 100-pixel width gives 1500 twips.
TwipRect twipRectOf(const wxWindow& control) {
  const wxRect rect = control.GetRect();
  const wxSize dpi = screenDpi();
  return {pixelsToTwips(rect.x, dpi.x), pixelsToTwips(rect.y, dpi.y), pixelsToTwips(rect.width, dpi.x),
          pixelsToTwips(rect.height, dpi.y)};
}

void placeInTwips(wxWindow& control, const TwipRect& rect) { control.SetSize(pixelsOf(rect)); }

wxStaticText* newLabel(wxWindow* parent, const wxString& text, const wxColour& colour, int points, bool bold,
                       long style) {
  // The font is set before the text so that setLabelText measures the label in that font.
  auto* label = new wxStaticText(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, style);
  label->SetFont(look::font(points, bold));
  label->SetForegroundColour(colour);
  setLabelText(*label, text);
  return label;
}

wxRect workAreaOf(const wxWindow& window) {
  // GetFromWindow gives wxNOT_FOUND when the window lies on no display, and display 0 is used
  // then.
  const int screen = wxDisplay::GetFromWindow(&window);
  return wxDisplay(screen == wxNOT_FOUND ? 0u : static_cast<unsigned>(screen)).GetClientArea();
}

namespace {

wxSize textSizeOn(wxDC& dc, const wxWindow& control, const wxString& text) {
  dc.SetFont(control.GetFont());
  // Measures every line in the control's font and adds 2 pixels each way to the extent.
  return dc.GetMultiLineTextExtent(text) + wxSize(2, 2);
}

}  // namespace

wxSize textSizeOf(wxStaticText& label) { return textSizeOf(label, label.GetLabel()); }

wxSize textSizeOf(wxDC& dc, wxStaticText& label) { return textSizeOn(dc, label, label.GetLabel()); }

wxSize textSizeOf(wxWindow& control, const wxString& text) {
  wxClientDC dc(&control);
  return textSizeOn(dc, control, text);
}

void setLabelText(wxStaticText& label, const wxString& text) {
  // The text is set before measuring so that the new text is what gets sized; labels marked
  // wxST_NO_AUTORESIZE keep the size they had.
  label.SetLabelText(text);
  if (!label.HasFlag(wxST_NO_AUTORESIZE)) label.SetSize(textSizeOf(label));
}

void setWrappedText(wxStaticText& label, const wxString& text, int width) {
  // The toolkit wraps at blanks only: an amount and its sign stay together.
  label.SetLabelText(wxString::FromUTF8(
      withAmountsWhole(text.ToStdString(wxConvUTF8), monetaryConventions().currencySymbol)));
  // Wrapping works in pixels; the label then takes the full width and only the wrapped text's
  // height, not the width of its widest line.
  label.Wrap(pixelsAcross(width));
  label.SetSize(pixelsAcross(width), textSizeOf(label).y);
}

std::vector<int> columnTextWidths(wxGrid& grid) {
  // The locker keeps the grid from redrawing the autosized widths that are measured here and then
  // undone.
  const wxGridUpdateLocker noRedraw(&grid);
  std::vector<int> widths;
  for (int column = 0; column < grid.GetNumberCols(); ++column) {
    const int shown = grid.GetColSize(column);
    // Autosizes only to measure; the width is read in twips and the shown width is put back
    // straight away.
    grid.AutoSizeColumn(column, false);
    widths.push_back(twipsOf(wxSize(grid.GetColSize(column), 0)).width);
    grid.SetColSize(column, shown);
  }
  return widths;
}

// Each column ends on the pixel where the widths up to it end: widths rounded one by one could
// add up to a pixel more than the grid has, and bring out a scroll bar for it (or, where it
// shows none, push its last column out of sight).
void setColumnWidths(wxGrid& grid, std::span<const int> widths) {
  // Example at 96 dpi: widths 10, 10, 10 twips end at 10, 20 and 30 twips, which are pixels 1, 1
  // and 2, so the columns get 1, 0 and 1 pixels, 2 in all, where rounding each alone would give 3.
  // Columns beyond the widths given keep their sizes.
  int end = 0;
  int endPixel = 0;
  for (int column = 0; column < grid.GetNumberCols() && column < static_cast<int>(widths.size()); ++column) {
    end += widths[static_cast<std::size_t>(column)];
    const int nextPixel = pixelsAcross(end);
    grid.SetColSize(column, nextPixel - endPixel);
    endPixel = nextPixel;
  }
}

wxTextCtrl* newTextBox(wxWindow* parent, long style) {
  auto* box = new wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, style | wxBORDER_NONE);
  box->SetFont(look::font(12));
  box->SetMargins(6);
  // Starts every new box in the normal text-box colours.
  markRefused(*box, false);
  return box;
}

void guarded(const std::function<void()>& step) { guarded(step, {}, {}); }

// Only DatabaseError is caught, so other exceptions reach the caller; an empty titleKey leaves the
// message's title empty.
void guarded(const std::function<void()>& step, std::string_view titleKey, std::string_view titleDefault) {
  try {
    step();
  } catch (const DatabaseError& error) {
    modQZ::Mensaje(titleKey.empty() ? std::string() : ModIdi::TextoComun(titleKey, titleDefault),
                   modQZ::textoError(error), 0);
  }
}

std::vector<wxDialog*> modalDialogsShown() {
  std::vector<wxDialog*> shown;
  // Keeps the top-level windows that are dialogs currently shown modally, in the order
  // wxTopLevelWindows lists them.
  for (wxWindow* window : wxTopLevelWindows) {
    if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal()) shown.push_back(dialog);
  }
  return shown;
}

namespace {

// Every window off. A control that is turned off loses the keyboard, and a modal dialog whose
// control lost it would not hear its keys again: the control that had it takes it back. Only in
// the window in front, though: a window beneath a modal dialog, given the keyboard, comes to the
// front over the dialog (the cashier's last click may have left it in the barcode field before
// a box opened).
class AllWindowsOff {
 public:
  // The focused window is remembered before anything is disabled, because disabling takes the
  // focus away; with keptOn, wxWindowDisabler spares that window.
  explicit AllWindowsOff(wxWindow* keptOn) : focus_(wxWindow::FindFocus()) {
    if (keptOn) {
      disabler_.emplace(keptOn);
    } else {
      disabler_.emplace();
    }
  }
  ~AllWindowsOff() {
    // The windows are turned on again before focus is handed back, since a disabled window cannot
    // take it.
    disabler_.reset();
    if (!focus_) return;
    const std::vector<wxDialog*> modal = modalDialogsShown();
    // A focused control destroyed in the meantime reads as null through the weak reference and is
    // skipped.
    if (modal.empty() || wxGetTopLevelParent(focus_) == modal.back()) focus_->SetFocus();
  }
  AllWindowsOff(const AllWindowsOff&) = delete;
  AllWindowsOff& operator=(const AllWindowsOff&) = delete;

 private:
  wxWeakRef<wxWindow> focus_;
  std::optional<wxWindowDisabler> disabler_;
};

}  // namespace

// The class stays hidden behind shared_ptr<void>; windows come back when the last copy is
// released.
std::shared_ptr<void> allWindowsOff(wxWindow* keptOn) { return std::make_shared<AllWindowsOff>(keptOn); }

namespace {

// Every other window off, and of one window every control but some.
class WindowsOffBut {
 public:
  // others_ is constructed first with this window as the one it spares, so the other windows go
  // off before this window's controls do.
  WindowsOffBut(wxWindow& window, const std::vector<wxWindow*>& keptOn) : others_(&window) {
    switchOff(window, keptOn);
  }
  ~WindowsOffBut() {
    // Only controls this object turned off are turned on again; controls that were already off
    // stay off, and destroyed ones are skipped.
    for (const wxWeakRef<wxWindow>& control : switchedOff_) {
      if (control) control->Enable();
    }
  }
  WindowsOffBut(const WindowsOffBut&) = delete;
  WindowsOffBut& operator=(const WindowsOffBut&) = delete;

 private:
  // A child that holds a kept control cannot itself be disabled, because that would disable the
  // kept control inside it, so the walk descends into it instead.
  void switchOff(wxWindow& parent, const std::vector<wxWindow*>& keptOn) {
    for (wxWindow* child : parent.GetChildren()) {
      const bool kept = std::find(keptOn.begin(), keptOn.end(), child) != keptOn.end();
      if (kept || child->IsTopLevel()) continue;  // a top-level child is one of the other windows
      const auto heldByChild = [child](wxWindow* control) { return child->IsDescendant(control); };
      if (std::any_of(keptOn.begin(), keptOn.end(), heldByChild)) {
        switchOff(*child, keptOn);
      } else if (child->IsThisEnabled()) {
        child->Disable();
        switchedOff_.emplace_back(child);
      }
    }
  }

  wxWindowDisabler others_;
  std::vector<wxWeakRef<wxWindow>> switchedOff_;
};

}  // namespace

std::shared_ptr<void> allWindowsOffBut(wxWindow& window, const std::vector<wxWindow*>& keptOn) {
  return std::make_shared<WindowsOffBut>(window, keptOn);
}

// Does nothing when the focused window is not a text box, or when EnviarTeclas returns no edit
// because it refused the keys.
void typeIntoFocusedBox(std::string_view keys) {
  auto* box = dynamic_cast<wxTextCtrl*>(wxWindow::FindFocus());
  if (!box) return;
  if (const std::optional<GlobalVars::TextBoxEdit> after = GlobalVars::EnviarTeclas(keys, editOf(*box))) {
    showEdit(*box, *after);
  }
}

GlobalVars::TextBoxEdit editOf(const wxTextCtrl& box) {
  long from = 0;
  long to = 0;
  box.GetSelection(&from, &to);
  // With no selection, from equals to, so the selection length is 0.
  return {std::string(box.GetValue().utf8_str()), static_cast<std::size_t>(box.GetInsertionPoint()),
          static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)};
}

void showEdit(wxTextCtrl& box, const GlobalVars::TextBoxEdit& edit) {
  // Only the text and the caret are applied; the edit's selection is not restored.
  box.SetValue(wxString::FromUTF8(edit.text));
  box.SetInsertionPoint(static_cast<long>(edit.caret));
}

void markRefused(wxTextCtrl& box, bool refused) {
  box.SetBackgroundColour(refused ? look::refused() : look::textBox());
  box.SetForegroundColour(refused ? *wxWHITE : *wxBLACK);
  box.Refresh();
}

// One named control, as the translation of its window sees it.
class WindowControls::Named : public TranslatableControl {
 public:
  Named(wxWindow* control, std::string name, std::optional<int> index)
      : control_(control), name_(std::move(name)), index_(index) {}

  wxWindow* control() const { return control_; }

  std::string name() const override { return name_; }
  std::optional<int> arrayIndex() const override { return index_; }

  ControlKind kind() const override {
    // The order of the tests decides the kind of a control that would match more than one; panels
    // report Frame, and anything else reports Other.
    if (dynamic_cast<ZezurEvIveza*>(control_)) return ControlKind::ImageButton;
    if (dynamic_cast<wxStaticText*>(control_)) return ControlKind::Label;
    if (dynamic_cast<wxTextCtrl*>(control_)) return ControlKind::TextBox;
    if (control_->IsKindOf(wxCLASSINFO(wxPanel))) return ControlKind::Frame;
    return ControlKind::Other;
  }

  // Only image buttons and labels have a caption; other controls give "" and setCaption ignores
  // them.
  std::string caption() const override {
    if (auto* button = dynamic_cast<ZezurEvIveza*>(control_)) return std::string(button->Caption().utf8_str());
    if (auto* label = dynamic_cast<wxStaticText*>(control_)) return std::string(label->GetLabelText().utf8_str());
    return "";
  }

  void setCaption(const std::string& caption) override {
    if (auto* button = dynamic_cast<ZezurEvIveza*>(control_)) button->SetCaption(wxString::FromUTF8(caption));
    // Labels go through setLabelText so that they resize to fit the translated text.
    if (auto* label = dynamic_cast<wxStaticText*>(control_)) setLabelText(*label, wxString::FromUTF8(caption));
  }

 private:
  wxWindow* control_;
  std::string name_;
  std::optional<int> index_;
};

WindowControls::WindowControls(wxTopLevelWindow& window, WindowConventions conventions)
    : window_(window), conventions_(std::move(conventions)) {}

WindowControls::~WindowControls() = default;

// A name listed among the drag controls gets its drag handlers before it is named.
void WindowControls::addNamed(wxWindow* control, std::string name, std::optional<int> index) {
  const auto& drags = conventions_.dragControls;
  if (std::find(drags.begin(), drags.end(), name) != drags.end()) dragBy(*control);
  // The toolkit name carries the index, so name "lbl" with index 2 becomes "lbl_2", while the
  // record keeps the bare name and the index for find and translation.
  control->SetName(wxString::FromUTF8(index ? name + "_" + std::to_string(*index) : name));
  named_.push_back(std::make_unique<Named>(control, std::move(name), index));
}

// A linear search that returns the first match; a nullopt index matches only controls that were
// added without an index.
wxWindow* WindowControls::find(std::string_view name, std::optional<int> index) const {
  for (const auto& named : named_) {
    if (named->name() == name && named->arrayIndex() == index) return named->control();
  }
  return nullptr;
}

// The drag button alone, as the conventions name it; any other button or a second one held
// does nothing.
void WindowControls::dragBy(wxWindow& control) {
  // An event counts only when the chosen button is down and every other button is up; for example,
  // a left drag with the right button also held does not move the window.
  const bool right = conventions_.dragWithRightButton;
  const auto onlyDragButton = [right](const wxMouseEvent& event) {
    return (right ? event.RightIsDown() && !event.LeftIsDown() : event.LeftIsDown() && !event.RightIsDown()) &&
           !event.MiddleIsDown() && !event.Aux1IsDown() && !event.Aux2IsDown();
  };
  control.Bind(right ? wxEVT_RIGHT_DOWN : wxEVT_LEFT_DOWN, [onlyDragButton](wxMouseEvent& event) {
    // Skipped first so that the control still handles its own clicks and motion.
    event.Skip();
    if (!onlyDragButton(event)) return;
    // The press point goes into the program-wide drag point and overwrites any earlier drag's
    // point.
    modQZ::PuntoArrastreX = pixelsToTwips(event.GetX(), screenDpi().x);
    modQZ::PuntoArrastreY = pixelsToTwips(event.GetY(), screenDpi().y);
  });
  control.Bind(wxEVT_MOTION, [this, onlyDragButton](wxMouseEvent& event) {
    event.Skip();
    // A predicate set by holdDragWhile blocks the move while it returns true.
    if (!onlyDragButton(event) || (dragHeld_ && dragHeld_())) return;
    modQZ::MoverVentana(window_, pixelsToTwips(event.GetX(), screenDpi().x),
                        pixelsToTwips(event.GetY(), screenDpi().y));
  });
}

void WindowControls::loaded() {
  if (conventions_.translation == WindowConventions::Translation::OnLoad) ModIdi::TraducirForm(*this);
}

void WindowControls::activated() {
  // The window is made topmost before it is translated.
  if (conventions_.topmostOnActivate) modQZ::SiempreEncima(&window_, true);
  if (conventions_.translation == WindowConventions::Translation::OnActivate) ModIdi::TraducirForm(*this);
}

void WindowControls::setTitle(const std::string& title) { window_.SetTitle(wxString::FromUTF8(title)); }

// The pointers are owned by named_ and stay valid only while this object lives.
std::vector<TranslatableControl*> WindowControls::controls() {
  std::vector<TranslatableControl*> controls;
  for (const auto& named : named_) controls.push_back(named.get());
  return controls;
}

}  // namespace monitor

namespace modQZ {

int PuntoArrastreX = 0;
int PuntoArrastreY = 0;

// Example at 96 dpi: the window is at pixel 150 (2250 twips), the press was at 300 twips and the
// motion is at 450, so left = 2250 - (300 - 450) = 2400 twips, which is pixel 160.
void MoverVentana(wxTopLevelWindow& window, int x, int y) {
  const wxSize dpi = monitor::screenDpi();
  const wxPoint at = window.GetPosition();
  const int left = monitor::pixelsToTwips(at.x, dpi.x) - (PuntoArrastreX - x);
  const int top = monitor::pixelsToTwips(at.y, dpi.y) - (PuntoArrastreY - y);
  // A maximised window is restored before the move, because moving it while maximised would not
  // take effect.
  if (window.IsMaximized()) window.Maximize(false);
  window.Move(monitor::twipsToPixels(left, dpi.x), monitor::twipsToPixels(top, dpi.y));
}

bool SiempreEncima(const wxWeakRef<wxTopLevelWindow>& window, bool on) {
  // A window that is gone or being deleted is left untouched and gives false.
  if (!window || window->IsBeingDeleted()) return false;
  const long style = window->GetWindowStyleFlag();
  // Toggles only the wxSTAY_ON_TOP bit and keeps the window's other style bits.
  window->SetWindowStyleFlag(on ? style | wxSTAY_ON_TOP : style & ~wxSTAY_ON_TOP);
  return on;
}

int Derecha(const wxWindow& control) { return Derecha(monitor::twipRectOf(control)); }

int Abajo(const wxWindow& control) { return Abajo(monitor::twipRectOf(control)); }

}  // namespace modQZ

namespace Mod_ICO_32bpp {

namespace {

// The picture at the system's size for icons of that kind.
wxIcon iconOf(const std::string& picture, wxSystemMetric metric) {
  // A missing picture gives wxNullIcon; a positive system size with a different width rescales the
  // bitmap to a square of that size.
  wxBitmap bitmap = monitor::tessivanePicture(picture);
  if (!bitmap.IsOk()) return wxNullIcon;
  const int side = wxSystemSettings::GetMetric(metric);
  if (side > 0 && bitmap.GetWidth() != side) {
    bitmap = wxBitmap(bitmap.ConvertToImage().Rescale(side, side, wxIMAGE_QUALITY_HIGH));
  }
  wxIcon icon;
  icon.CopyFromBitmap(bitmap);
  return icon;
}

}  // namespace

void PonerIcono(wxTopLevelWindow& window, std::string_view resourceName, bool alsoOwner) {
  const std::string name(resourceName);
  wxIconBundle icons;
  // The large icon uses the name, and the small one uses the name plus "_16"; only icons that
  // loaded go into the bundle.
  for (const wxIcon& icon : {iconOf(name, wxSYS_ICON_X), iconOf(name + "_16", wxSYS_SMALLICON_X)}) {
    if (icon.IsOk()) icons.AddIcon(icon);
  }
  if (icons.IsEmpty()) return;
  wxWindow* owner = &window;
  while (alsoOwner && owner->GetParent()) owner = owner->GetParent();
  if (auto* topOwner = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(owner)); topOwner && topOwner != &window) {
    topOwner->SetIcons(icons);
  }
  window.SetIcons(icons);
}

}  // namespace Mod_ICO_32bpp
