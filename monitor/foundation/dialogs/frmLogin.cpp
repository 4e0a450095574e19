/*
 * Builds the login and password-change dialog: four label-and-input rows and a keypad whose keys
 * type into the focused box or act as Entrar, Cancelar and backspace. The constructor lays out the
 * password-change form. prepareLogin then hides the last two rows and pulls the keypad and the
 * window up by kLoginShift, so changingPassword reads the mode from whether the new-password box
 * is shown. entrar packs the boxes into a LoginForm for pressEntrar with the throttle.
 * updateEntrar keeps key 10 disabled while the chosen name must wait; it runs on activation, on a
 * name choice, after each attempt and when the timer fires.
 */
#include "monitor/foundation/dialogs/frmLogin.h"

#include "monitor/foundation/Texts.h"
#include "monitor/foundation/dialogs/Look.h"
#include "monitor/foundation/dialogs/LoginRules.h"
#include "monitor/foundation/dialogs/ZezurEvIveza.h"

namespace {

using monitor::TwipRect;

constexpr int kWidth = 4950;
constexpr int kHeight = 8255;
constexpr int kLoginShift = 2000;  // the new-password rows' share of the window
constexpr int kLabelLeft = 240;
constexpr int kLabelWidth = 2000;
constexpr int kBoxLeft = 2300;
constexpr int kBoxWidth = 2410;
constexpr int kRowHeight = 420;
constexpr int kRows[] = {1200, 1800, 2520, 3220};  // name, password, new password, repeated
constexpr int kKeypadLeft = 240;
constexpr int kKeypadTop = 4460;

// The digit keys come first, then the side keys built from the backspace (12) and cancel (11)
// entries and 10. pressKey handles 10, 11 and 12 itself and types the Tag of any other key.
std::vector<monitor::KeypadKey> keys() {
  std::vector<monitor::KeypadKey> keys = monitor::digitKeys(kKeypadLeft, kKeypadTop, 3);
  for (const monitor::KeypadKey& key :
       monitor::sideKeys(kKeypadLeft, kKeypadTop, {12, "Retroceso", {}}, {11, "Cancelar", {}}, 10)) {
    keys.push_back(key);
  }
  return keys;
}

monitor::WindowConventions conventions() {
  return {"frmLogin", monitor::WindowConventions::Translation::OnActivate, true, {"frameCab", "lbTitulo", "btnLogo"}};
}

}  // namespace

frmLogin::frmLogin(wxWindow* owner, monitor::LoginThrottle& throttle)
    : TessivaneDialog(owner, conventions(), {kWidth, kHeight}), throttle_(throttle), waitTimer_(this) {
  addHeader(wxString::FromUTF8("Modificar contraseña"));
  const auto addRow = [this](int row, const char* labelName, const char* caption, wxWindow* input, const char* name) {
    wxStaticText* label = controls().add(monitor::newLabel(this, wxString::FromUTF8(caption), look::label(), 11),
                                         labelName);
    monitor::placeInTwips(*label, {kLabelLeft, kRows[row] + 60, kLabelWidth, kRowHeight - 60});
    monitor::placeInTwips(*controls().add(input, name), {kBoxLeft, kRows[row], kBoxWidth, kRowHeight});
    // Rows 2 and 3 are the new-password label and box pairs; they are kept so prepareLogin hides
    // exactly them.
    if (row >= 2) newPasswordRows_.insert(newPasswordRows_.end(), {label, input});
  };
  cmbNom_ = new wxChoice(this, wxID_ANY);
  cmbNom_->SetFont(look::font(12));
  addRow(0, "lblUsuario", "Usuario", cmbNom_, "cmbNom");
  txtPassword_ = monitor::newTextBox(this, wxTE_PASSWORD);
  addRow(1, "lblPassword", "Contraseña", txtPassword_, "txtPassword");
  txtNewPassword_ = monitor::newTextBox(this, wxTE_PASSWORD);
  addRow(2, "lblNewPassword", "Nueva contraseña", txtNewPassword_, "txtNewPassword");
  txtRepeatPassword_ = monitor::newTextBox(this, wxTE_PASSWORD);
  addRow(3, "lblRepeatPassword", "Repetir contraseña", txtRepeatPassword_, "txtRepeatPassword");
  teci_ = addKeypad(keys(), [this](int index) { pressKey(index); });

  monitor::guarded([this] {
    for (const std::string& name : monitor::loginNames()) cmbNom_->Append(wxString::FromUTF8(name));
  });
  // Choosing a name rechecks its wait and moves focus to the password box, the only place where
  // OnKey turns Enter and Escape into key presses.
  cmbNom_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    updateEntrar();
    txtPassword_->SetFocus();
  });
  Bind(wxEVT_CHAR_HOOK, &frmLogin::OnKey, this);
  // The timer is started once for the remaining wait; when it fires, updateEntrar either
  // re-enables Entrar or starts it again for whatever wait remains.
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { updateEntrar(); }, waitTimer_.GetId());
  loaded();
}

void frmLogin::prepareLogin(bool afegirCanvi) {
  setTitleCaption(wxString::FromUTF8(ModIdi::TextoComun("identificacion", "Identificación")));
  for (wxWindow* control : newPasswordRows_) control->Hide();
  // The keypad moves up by the height of the hidden rows and the client shrinks by the same
  // amount, so the keys keep their distance from the bottom edge.
  for (ZezurEvIveza* key : teci_) key->Move(key->GetPosition() - wxPoint(0, monitor::pixelsDown(kLoginShift)));
  SetClientSize(GetClientSize() - wxSize(0, monitor::pixelsDown(kLoginShift)));
  AfegirCanvi = afegirCanvi;
}

void frmLogin::setTitleCaption(const wxString& caption) {
  monitor::setLabelText(*lbTitulo, caption);
}

// False after prepareLogin, since that is the step that hides this box.
bool frmLogin::changingPassword() const { return txtNewPassword_->IsShown(); }

void frmLogin::pressKey(int index) {
  switch (index) {
    case 10: entrar(); break;
    case 11: cancelar(); break;
    case 12: monitor::typeIntoFocusedBox("\b"); break;
    // Any other key types its Tag text into whichever box has focus.
    default: monitor::typeIntoFocusedBox(std::string(teci(index)->Tag().utf8_str())); break;
  }
}

void frmLogin::entrar() {
  monitor::guarded([this] {
    monitor::LoginForm form;
    if (cmbNom_->GetSelection() != wxNOT_FOUND) form.name = std::string(cmbNom_->GetStringSelection().utf8_str());
    form.password = std::string(txtPassword_->GetValue().utf8_str());
    form.changingPassword = changingPassword();
    form.newPassword = std::string(txtNewPassword_->GetValue().utf8_str());
    form.repeatedPassword = std::string(txtRepeatPassword_->GetValue().utf8_str());
    const monitor::LoginOutcome outcome = monitor::pressEntrar(form, throttle_);
    // Nom and Rol change only when pressEntrar returned a user, so a failed attempt keeps the
    // empty name and 999.
    if (outcome.user) {
      Nom = outcome.user->Nom;
      Rol = outcome.user->Rol;
    }
    if (outcome.emptiesNewPasswords()) {
      txtNewPassword_->Clear();
      txtRepeatPassword_->Clear();
    }
    // This runs before the possible hide, so a failed attempt that started a wait disables Entrar
    // at once.
    updateEntrar();
    if (outcome.closes()) hide();
  });
}

void frmLogin::cancelar() {
  // pressCancelar receives AfegirCanvi and decides whether cancelling may close; when it returns
  // false, the dialog stays open.
  if (monitor::pressCancelar(AfegirCanvi)) hide(wxID_CANCEL);
}

void frmLogin::updateEntrar() {
  std::chrono::milliseconds wait(0);
  // If the throttle reports 3000 ms for the chosen name, key 10 is disabled and the timer fires
  // once after 3 s to check again. With no name chosen, the wait stays 0 and Entrar is enabled.
  if (cmbNom_->GetSelection() != wxNOT_FOUND) wait = throttle_.waitFor(std::string(cmbNom_->GetStringSelection().utf8_str()));
  teci(10)->Enable(wait.count() == 0);
  if (wait.count() > 0) waitTimer_.StartOnce(static_cast<int>(wait.count()));
}

void frmLogin::onActivated() { updateEntrar(); }

wxWindow* frmLogin::keyboardField() const {
  if (cmbNom_->GetSelection() == wxNOT_FOUND) return cmbNom_;
  return txtPassword_;
}

// Enter and Escape in the password box press "Entrar" and "Cancelar".
void frmLogin::OnKey(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  // Unless the password box has focus, every key goes on to the focused control unchanged.
  if (wxWindow::FindFocus() != txtPassword_) {
    event.Skip();
  } else if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
    teci(10)->Press();
  } else if (key == WXK_ESCAPE) {
    teci(11)->Press();
  } else {
    event.Skip();
  }
}

// Each login builds a new dialog on the default throttle, so whatever carries over between logins
// lives in what loginThrottle returns.
LoginResult LoginDialogs::login(bool afegirCanvi) {
  frmLogin dialog(monitor::activeOwner());
  dialog.prepareLogin(afegirCanvi);
  dialog.ShowModal();
  return {dialog.Nom, dialog.Rol};
}

namespace monitor {

void cambiarContrasena(wxWindow* owner) {
  frmLogin dialog(owner);
  // Without prepareLogin the new-password rows stay visible, and that is what makes this the
  // change mode.
  dialog.setTitleCaption(wxString::FromUTF8(ModIdi::TextoComun("modificarContraseña", "Modificar contraseña")));
  dialog.ShowModal();
}

}  // namespace monitor
