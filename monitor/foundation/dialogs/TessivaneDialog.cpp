/*
 * The base of the program's dialogs, built on wxDialog. ShowModal centres the dialog, activates it
 * and runs the modal loop under a watch that can cancel it. hide ends the showing, but while
 * tokens from waitInside live it only records the first answer and disables the dialog, and
 * waitOver gives that answer back when the last token goes. Helpers place the header band and the
 * keypads in twips, and activeOwner picks a window for a new dialog to show over.
 */
#include "monitor/foundation/dialogs/TessivaneDialog.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/weakref.h>

#include <utility>

#include "monitor/foundation/dialogs/Look.h"
#include "monitor/foundation/dialogs/TessivanePictures.h"
#include "monitor/foundation/dialogs/WindowLayout.h"
#include "monitor/foundation/dialogs/ZezurEvIveza.h"
#include "platform/gui/ModalResponder.h"

namespace monitor {

namespace {

// Sizes in twips: the header's height, the square logo and the close button.
constexpr int kHeaderHeight = 915;
constexpr TwipSize kLogoSize{915, 915};
constexpr TwipSize kCloseSize{855, 855};
// Beside the logo: a title under the logo's last column would lose its first pixel.
constexpr TwipRect kTitlePlace{kLogoSize.width, 300, 0, 0};

// A window closed is freed at the toolkit's next rest, with its children: a dialog shown over it
// would be freed in the middle of its showing (the rest comes in the dialog's own loop).
bool going(wxWindow& window) { return window.IsBeingDeleted() || wxPendingDelete.Member(&window); }

}  // namespace

TessivaneDialog::TessivaneDialog(wxWindow* owner, WindowConventions conventions, TwipSize clientSize)
    : wxDialog(owner, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxBORDER_NONE),
      controls_(*this, std::move(conventions)) {
  SetBackgroundColour(look::background());
  SetFont(look::font(10));
  SetClientSize(pixelsOf(clientSize));
  // Escape is each dialog's own key: the toolkit's default would end the dialog unasked.
  SetEscapeId(wxID_NONE);
  // Each time the dialog comes back to the front, activation runs again so its keyboard field
  // takes the focus.
  Bind(wxEVT_ACTIVATE, &TessivaneDialog::OnActivate, this);
  Bind(wxEVT_PAINT, &TessivaneDialog::OnPaint, this);
}

int TessivaneDialog::ShowModal() {
  if (GetParent()) {
    CentreOnParent();
  } else {
    CentreOnScreen();
  }
  // The first activation happens here, before the loop, so the keyboard field has the focus as the
  // dialog appears.
  activate();
  // The watch lives only as long as this showing. Its callback presses the cancel button, if there
  // is one, and then ends the loop as cancelled only if the press has not already ended it.
  const platform::ModalWatch watch(*this, [this] {
    if (ZezurEvIveza* cancel = cancelButton()) cancel->Press();
    if (IsModal()) EndModal(wxID_CANCEL);
  });
  return wxDialog::ShowModal();
}

void TessivaneDialog::hide(int code) {
  if (waitsInside_ > 0) {
    // Off until the showing ends: the answer is given.
    if (!answerAfterTheWait_) answerAfterTheWait_ = code;
    // Disabled so that nothing more is answered while the wait runs; waitOver enables it again.
    // Only the first code is kept.
    Disable();
    return;
  }
  if (IsModal()) {
    EndModal(code);
  } else {
    // A dialog that is not modal is only hidden, and its code is dropped.
    Hide();
  }
}

// Each token raises waitsInside_, and releasing it lowers the count again. The weak reference
// keeps a token that outlives its dialog from touching it.
std::shared_ptr<void> TessivaneDialog::waitInside() {
  class WaitInside {
   public:
    explicit WaitInside(TessivaneDialog& dialog) : dialog_(&dialog) { ++dialog.waitsInside_; }
    ~WaitInside() {
      if (dialog_) dialog_->waitOver();
    }
    WaitInside(const WaitInside&) = delete;
    WaitInside& operator=(const WaitInside&) = delete;

   private:
    wxWeakRef<TessivaneDialog> dialog_;
  };
  return std::make_shared<WaitInside>(*this);
}

void TessivaneDialog::waitOver() {
  // Only the release of the last token with an answer stored does anything. For example, with two
  // waits and an answer of OK, the first release brings the count from 2 to 1 and returns, and the
  // second brings it to 0, enables the dialog and ends the showing with OK.
  if (--waitsInside_ > 0 || !answerAfterTheWait_) return;
  // The answer is cleared before hide, so hide, now seeing no wait, ends the showing at once.
  const int code = *std::exchange(answerAfterTheWait_, std::nullopt);
  Enable();
  hide(code);
}

ZezurEvIveza* TessivaneDialog::cancelButton() const { return btnClose; }

void TessivaneDialog::addHeader(const wxString& title, const HeaderNames& names) {
  frameCab = controls_.add(new wxPanel(this, wxID_ANY), "frameCab");
  frameCab->SetBackgroundColour(look::header());
  btnLogo = addButton(frameCab, wxString(), "btnLogo");
  btnLogo->SetPicture(tessivanePicture("TQLOGO"));
  btnLogo->SetFlat(true);
  placeInTwips(*btnLogo, {0, 0, kLogoSize.width, kLogoSize.height});
  lbTitulo = controls_.add(newLabel(frameCab, title, look::title(), 12, true), "lbTitulo", names.titleIndex);
  lbTitulo->Move(pixelsOf(kTitlePlace).GetPosition());
  btnClose = addButton(frameCab, wxString(), names.close, names.closeIndex);
  btnClose->SetPicture(tessivanePicture("TQCERRAR"));
  btnClose->SetFlat(true);
  btnClose->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onClose(); });
  layOutHeader();
}

void TessivaneDialog::layOutHeader() {
  // Before addHeader has run there is no header to lay out.
  if (!frameCab) return;
  // The layout follows the current client width, converted to twips.
  const HeaderLayout layout = monitor::layOutHeader(twipsOf(GetClientSize()).width, kHeaderHeight, kCloseSize);
  placeInTwips(*frameCab, layout.header);
  placeInTwips(*btnClose, layout.close);
}

ZezurEvIveza* TessivaneDialog::addButton(wxWindow* parent, const wxString& caption, const char* name,
                                         std::optional<int> index) {
  return controls_.add(new ZezurEvIveza(parent, caption), name, index);
}

std::vector<ZezurEvIveza*> TessivaneDialog::addKeypad(const std::vector<KeypadKey>& keys,
                                                      std::function<void(int)> onKey) {
  std::vector<ZezurEvIveza*> teci;
  for (const KeypadKey& key : keys) {
    // teci grows to the largest index given, and elements that no key names stay null; digitKeys'
    // element 9 makes it ten long.
    if (teci.size() <= static_cast<std::size_t>(key.index)) teci.resize(static_cast<std::size_t>(key.index) + 1);
    ZezurEvIveza* button = addButton(this, wxString::FromUTF8(key.caption), "teci", key.index);
    button->SetTag(wxString::FromUTF8(key.caption));
    button->SetFont(look::font(14, true));
    placeInTwips(*button, key.place);
    // Each button keeps its own copy of onKey and its index.
    button->Bind(wxEVT_BUTTON, [onKey, index = key.index](wxCommandEvent&) { onKey(index); });
    teci[static_cast<std::size_t>(key.index)] = button;
  }
  return teci;
}

void TessivaneDialog::activate() {
  controls_.activated();
  onActivated();
  if (wxWindow* field = keyboardField()) field->SetFocus();
}

void TessivaneDialog::OnActivate(wxActivateEvent& event) {
  // Skip lets the event reach wx's own handling as well; losing the activation does nothing here.
  event.Skip();
  if (event.GetActive()) activate();
}

// The border round the whole client area.
void TessivaneDialog::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  dc.SetPen(wxPen(look::border()));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(wxRect(GetClientSize()));
}

// Keys step by 900 twips, and a span adds 900 per extra row or column. At left 0, row 1 and column
// 2 give left 1800 and top 900; with columns 2 the width is 855 + 900 = 1755.
TwipRect keypadPlace(int left, int top, int row, int column, int columns, int rows) {
  constexpr int kPitch = 900;
  constexpr int kKey = 855;
  return {left + column * kPitch, top + row * kPitch, kKey + (columns - 1) * kPitch,
          kKey + (rows - 1) * kPitch};
}

std::vector<KeypadKey> digitKeys(int left, int top, int zeroColumns) {
  const auto at = [left, top](int row, int column, int columns = 1) {
    return keypadPlace(left, top, row, column, columns);
  };
  return {{7, "7", at(0, 0)}, {8, "8", at(0, 1)}, {0, "9", at(0, 2)}, {1, "4", at(1, 0)},
          {2, "5", at(1, 1)}, {3, "6", at(1, 2)}, {4, "1", at(2, 0)}, {5, "2", at(2, 1)},
          {6, "3", at(2, 2)}, {9, "0", at(3, 0, zeroColumns)}};
}

std::vector<KeypadKey> sideKeys(int left, int top, KeypadKey first, KeypadKey second, int entrarIndex) {
  // The side column starts just right of the three digit columns. Its "Entrar" key is 1755 tall,
  // the height of two keys and the gap between them.
  const int column = left + 3 * 900;
  first.place = {column, top, 1695, 855};
  second.place = {column, top + 900, 1695, 855};
  return {first, second, {entrarIndex, "Entrar", {column, top + 1800, 1710, 1755}}};
}

wxWindow* activeOwner() {
  const std::vector<wxDialog*> modal = modalDialogsShown();
  // The list is walked from its end, which the header calls the innermost dialog, skipping dialogs
  // that are being freed.
  for (auto dialog = modal.rbegin(); dialog != modal.rend(); ++dialog) {
    if (!going(**dialog)) return *dialog;
  }
  if (wxWindow* active = wxGetTopLevelParent(wxGetActiveWindow()); active && !going(*active)) return active;
  wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
  // A hidden top window is never used, so the result can be null.
  return top && top->IsShown() && !going(*top) ? top : nullptr;
}

}  // namespace monitor
