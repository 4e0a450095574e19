/*
 * Builds the barcode settings window in twips: captions, six centred text boxes, the "ticket code"
 * check box, and a footer with exit and save buttons. The window keeps only the texts, the refused
 * marks and the box. Every check is in BarcodeRules: leaving a field with Enter or an arrow sends
 * the form through keyInBarcodeField, and the save button sends it through storeBarcode. Each
 * time, the changed form is shown back and the returned field is focused. CarregaConfig must come
 * first, because the box and the save write nothing while `settings_` is null.
 */
#include "monitor/foundation/dialogs/Balanza.h"

#include "monitor/foundation/Configuracio.h"
#include "monitor/foundation/MachineObject.h"
#include "monitor/foundation/dialogs/Look.h"
#include "monitor/foundation/dialogs/TessivanePictures.h"
#include "monitor/foundation/dialogs/ZezurEvIveza.h"

namespace {

using monitor::TwipRect;

constexpr int kWidth = 7200;
constexpr int kHeight = 5100;
// The footer takes the bottom 1010 twips of the window at nearly its full width; the buttons are
// placed relative to its size.
constexpr TwipRect kFooter{10, kHeight - 1010, kWidth - 30, 1000};
constexpr int kFieldWidth = 900;
constexpr int kFieldHeight = 420;

// Where each field stands: the length and the decimals alone on their rows, the ticket code's
// and the amount's positions as "De: … a: …".
constexpr TwipRect kFields[] = {
    {5850, 1140, kFieldWidth, kFieldHeight}, {4300, 1740, kFieldWidth, kFieldHeight},
    {5850, 1740, kFieldWidth, kFieldHeight}, {4300, 2340, kFieldWidth, kFieldHeight},
    {5850, 2340, kFieldWidth, kFieldHeight}, {5850, 2940, kFieldWidth, kFieldHeight},
};

struct Caption {
  const char* text;
  TwipRect place;
};

// The captions, the array Label2 in their order.
constexpr Caption kCaptions[] = {
    {"Longitud código EAN (base 1)", {240, 1200, 5400, 360}},
    {"Incluir codigo del tícket", {660, 1800, 3000, 360}},
    {"De:", {3700, 1800, 560, 360}},
    {"a:", {5300, 1800, 500, 360}},
    {"Incluir valor del ticket", {660, 2400, 3000, 360}},
    {"De:", {3700, 2400, 560, 360}},
    {"a:", {5300, 2400, 500, 360}},
    {"Numero de decimales en el importe", {240, 3000, 5400, 360}},
};

monitor::WindowConventions conventions() {
  return {"Balanza", monitor::WindowConventions::Translation::OnLoad, false, {"frameCab", "lbTitulo"}};
}

}  // namespace

Balanza::Balanza(wxWindow* owner) : TessivaneDialog(owner, conventions(), {kWidth, kHeight}) {
  addHeader(wxString::FromUTF8("Configuración - Codigo de barras"));
  // Each caption is registered as "Label2" with its index and only moved; its size comes from
  // newLabel.
  for (int i = 0; i < static_cast<int>(std::size(kCaptions)); ++i) {
    wxStaticText* label =
        controls().add(monitor::newLabel(this, wxString::FromUTF8(kCaptions[i].text), look::label(), 11), "Label2", i);
    label->Move(monitor::pixelsOf(kCaptions[i].place).GetPosition());
  }
  Check1_ = controls().add(new wxCheckBox(this, wxID_ANY, wxString()), "Check1");
  monitor::placeInTwips(*Check1_, {240, 1770, 400, 400});
  // The box writes into the settings on every click, before any save; the texts reach the settings
  // only through store. Cancelling therefore keeps a changed box.
  Check1_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    if (settings_) settings_->IndicaCodigoTicket = Check1_->IsChecked();
  });
  // The six boxes are in the order of the rules' fields: length, ticket start and end, amount
  // start and end, decimals.
  for (int i = 0; i < monitor::kBarcodeFields; ++i) {
    TBal_[static_cast<std::size_t>(i)] = controls().add(monitor::newTextBox(this, wxTE_CENTRE), "TBal", i);
    monitor::placeInTwips(*field(i), kFields[i]);
  }
  // The tab order: the length, the ticket code's positions, the amount's, the box, the decimals.
  Check1_->MoveAfterInTabOrder(field(4));
  field(5)->MoveAfterInTabOrder(Check1_);

  auto* framePie = controls().add(new wxPanel(this, wxID_ANY), "framePie");
  framePie->SetBackgroundColour(look::header());
  monitor::placeInTwips(*framePie, kFooter);
  const char* pictures[] = {"TQSALIR", "TQGUARDAR"};
  // Buttons run leftwards from the footer's right edge. With a footer width of 7170, the exit
  // button (i 0) sits at x 6110 and save at x 5050, each 880 twips high and 60 below the footer's
  // top.
  for (int i = 0; i < 2; ++i) {
    ZezurEvIveza* button = addButton(framePie, wxString(), "boton", i);
    button->SetPicture(monitor::tessivanePicture(pictures[i]));
    monitor::placeInTwips(*button, {kFooter.width - (i + 1) * 1060, 60, 1000, kFooter.height - 120});
  }
  controls().get<ZezurEvIveza>("boton", 0)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { hide(wxID_CANCEL); });
  controls().get<ZezurEvIveza>("boton", 1)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { store(); });
  Bind(wxEVT_CHAR_HOOK, &Balanza::OnKey, this);
  loaded();
}

void Balanza::CarregaConfig(Configuracio& settings) {
  // Only a pointer is kept: the settings must outlive the window's use of them, and the box and
  // store write into them directly.
  settings_ = &settings;
  show(monitor::barcodeFormOf(settings));
}

monitor::BarcodeForm Balanza::form() const {
  monitor::BarcodeForm form;
  for (int i = 0; i < monitor::kBarcodeFields; ++i) {
    // Texts go to the rules as UTF-8 bytes.
    form.texts[static_cast<std::size_t>(i)] = std::string(field(i)->GetValue().utf8_str());
  }
  form.refused = refused_;
  form.ticketCode = Check1_->IsChecked();
  return form;
}

void Balanza::show(const monitor::BarcodeForm& form) {
  for (int i = 0; i < monitor::kBarcodeFields; ++i) {
    const std::size_t index = static_cast<std::size_t>(i);
    field(i)->ChangeValue(wxString::FromUTF8(form.texts[index]));
    // The colour is touched only when a mark flips; `refused_` is then brought in line with the
    // shown form. A fresh barcodeFormOf form has no marks, so it clears any old ones.
    if (refused_[index] != form.refused[index]) monitor::markRefused(*field(i), form.refused[index]);
  }
  refused_ = form.refused;
  Check1_->SetValue(form.ticketCode);
}

// A machine that cannot tell its currency's decimals allows none.
std::uint8_t Balanza::machineDecimals() const {
  try {
    return machineObject().Decimals();
  } catch (const MachineError&) {
    return 0;
  }
}

void Balanza::store() {
  if (!settings_) return;
  monitor::BarcodeForm edited = form();
  // The rules may rewrite the form (blank and mark a refused field, reset fields to "0"), so it is
  // shown again before deciding. -1 means stored and closes the window; any other value focuses
  // that refused field.
  const int refused = monitor::storeBarcode(edited, *settings_, machineDecimals());
  show(edited);
  if (refused < 0) {
    hide();
  } else {
    field(refused)->SetFocus();
  }
}

// Enter and the down arrow leave a field forwards, the up arrow backwards.
void Balanza::OnKey(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  int index = 0;
  while (index < monitor::kBarcodeFields && wxWindow::FindFocus() != field(index)) ++index;
  const bool handled = key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_UP || key == WXK_DOWN;
  if (index == monitor::kBarcodeFields || !handled) {
    event.Skip();
    return;
  }
  monitor::BarcodeForm edited = form();
  const monitor::BarcodeKey move = key == WXK_UP     ? monitor::BarcodeKey::Up
                                   : key == WXK_DOWN ? monitor::BarcodeKey::Down
                                                     : monitor::BarcodeKey::Enter;
  // Enter and Down both move forwards. The returned index may equal `index` when the field is
  // refused or at an end.
  const int focus = monitor::keyInBarcodeField(edited, index, move, machineDecimals());
  show(edited);
  field(focus)->SetFocus();
}
