/*
 * Builds the user administration window: an editable name list, a password box, three role toggles
 * and a footer with Eliminar, exit and save. Typing a name enables Eliminar only while the combo
 * reports a selection, and clips the name to kLongestUserName. Picking a name loads its role
 * through roleOfUser. The chosen role is kept in selectedRole_, which save sends to saveUser with
 * the name and password. save closes the window only when saveUser returns true; remove closes it
 * after every attempt.
 */
#include "monitor/foundation/dialogs/frmUsuarios.h"

#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/Utf8Text.h"
#include "monitor/foundation/dialogs/Look.h"
#include "monitor/foundation/dialogs/LoginRules.h"
#include "monitor/foundation/dialogs/TessivanePictures.h"
#include "monitor/foundation/dialogs/UserAdminRules.h"
#include "monitor/foundation/dialogs/ZezurEvIveza.h"

namespace {

using monitor::TwipRect;

constexpr int kWidth = 6440;
constexpr int kHeight = 4400;
constexpr int kLabelLeft = 240;
constexpr int kBoxLeft = 2000;
constexpr int kBoxWidth = 4200;
constexpr TwipRect kFooter{10, kHeight - 1010, kWidth - 30, 1000};
constexpr int kFooterButtonHeight = 880;

monitor::WindowConventions conventions() {
  return {"frmUsuarios", monitor::WindowConventions::Translation::OnLoad, false, {}};
}

std::string utf8(const wxString& text) { return std::string(text.utf8_str()); }

}  // namespace

frmUsuarios::frmUsuarios(wxWindow* owner) : TessivaneDialog(owner, conventions(), {kWidth, kHeight}) {
  addHeader(wxString::FromUTF8("Gestion de usuarios"), {std::nullopt, "btnTancar", std::nullopt});
  // Each label spans from kLabelLeft to the boxes' left edge, 1760 twips wide.
  const auto addLabel = [this](const char* name, const char* caption, int top) {
    monitor::placeInTwips(*controls().add(monitor::newLabel(this, wxString::FromUTF8(caption), look::label(), 11), name),
                          {kLabelLeft, top, kBoxLeft - kLabelLeft, 360});
  };
  addLabel("lblNombre", "Nombre", 1260);
  cmbNom_ = controls().add(new wxComboBox(this, wxID_ANY), "cmbNom");
  cmbNom_->SetFont(look::font(12));
  monitor::placeInTwips(*cmbNom_, {kBoxLeft, 1140, kBoxWidth, 480});
  addLabel("lblPassword", "Contraseña", 1920);
  txtPassword_ = controls().add(monitor::newTextBox(this, wxTE_PASSWORD), "txtPassword");
  monitor::placeInTwips(*txtPassword_, {kBoxLeft, 1860, kBoxWidth, 420});
  addLabel("lblRol", "Rol", 2580);
  const char* roles[] = {"Administrador", "Autorizado", "Usuario"};
  for (int i = 0; i < 3; ++i) {
    btnAdmin_[static_cast<std::size_t>(i)] = addButton(this, roles[i], "btnAdmin", i);
    role(i)->SetFont(look::font(9, true));
    // The toggles are 1360 wide and start every 1420 twips, at 2000, 3420 and 4840, so the last
    // one ends at 6200, the right edge of the boxes (2000 + 4200).
    monitor::placeInTwips(*role(i), {kBoxLeft + i * 1420, 2460, 1360, 600});
    role(i)->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) {
      if (!role(i)->Value()) selectRole(static_cast<std::int16_t>(i));
    });
  }

  auto* framePie = controls().add(new wxPanel(this, wxID_ANY), "framePie");
  framePie->SetBackgroundColour(look::header());
  monitor::placeInTwips(*framePie, kFooter);
  // buttonTop is (1000 - 880) / 2 = 60 twips, which centres the footer buttons vertically.
  const int buttonTop = (kFooter.height - kFooterButtonHeight) / 2;
  btnEliminar_ = addButton(framePie, "Eliminar", "btnEliminar");
  monitor::placeInTwips(*btnEliminar_, {60, buttonTop, 1800, kFooterButtonHeight});
  auto* btnSortir = addButton(framePie, wxString(), "btnSortir");
  btnSortir->SetPicture(monitor::tessivanePicture("TQSALIR"));
  // With the footer 6410 wide, exit starts at 5350 and save at 4290, so save ends 60 twips before
  // exit.
  monitor::placeInTwips(*btnSortir, {kFooter.width - 60 - 1000, buttonTop, 1000, kFooterButtonHeight});
  btnGuardar_ = addButton(framePie, wxString(), "btnGuardar");
  btnGuardar_->SetPicture(monitor::tessivanePicture("TQGUARDAR"));
  monitor::placeInTwips(*btnGuardar_, {kFooter.width - 120 - 2000, buttonTop, 1000, kFooterButtonHeight});

  loaded();
  monitor::guarded([this] {
    for (const std::string& name : monitor::loginNames()) cmbNom_->Append(wxString::FromUTF8(name));
    // A security type of 0 starts with the first role (Administrador) on; any other type starts
    // with none (kNoRole).
    selectRole(GlobalVars::seguretat().GetTipoS() == 0 ? 0 : monitor::kNoRole);
  });
  // The handlers are bound only after the list is filled, so filling it triggers none of them.
  btnEliminar_->Disable();
  cmbNom_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { onNameTyped(); });
  cmbNom_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { onNameChosen(); });
  btnGuardar_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { save(); });
  btnEliminar_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { remove(); });
  btnSortir->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { hide(wxID_CANCEL); });
}

void frmUsuarios::selectRole(std::int16_t selected) {
  selectedRole_ = selected;
  for (int i = 0; i < 3; ++i) role(i)->SetValue(i == selected);
}

void frmUsuarios::onNameTyped() {
  const bool chosen = cmbNom_->GetSelection() != wxNOT_FOUND;
  btnEliminar_->Enable(chosen);
  // A typed name with no selection in the list clears the password.
  if (!chosen) txtPassword_->Clear();
  const std::string name = utf8(cmbNom_->GetValue());
  // The length is checked with characterCount and cut with firstCharacters on the UTF-8 text.
  // ChangeValue keeps the cut from raising this handler again, and the caret is moved back to the
  // end.
  if (monitor::characterCount(name) > monitor::kLongestUserName) {
    cmbNom_->ChangeValue(wxString::FromUTF8(monitor::firstCharacters(name, monitor::kLongestUserName)));
    cmbNom_->SetInsertionPointEnd();
  }
}

void frmUsuarios::onNameChosen() {
  btnEliminar_->Enable(cmbNom_->GetSelection() != wxNOT_FOUND);
  // Choosing a name always empties the password, so a password typed for one user does not carry
  // over to another.
  txtPassword_->Clear();
  monitor::guarded([this] { selectRole(monitor::roleOfUser(utf8(cmbNom_->GetStringSelection()))); });
}

void frmUsuarios::save() {
  monitor::guarded([this] {
    // Besides the typed name, the password and the chosen role, the form carries whether the name
    // currently has a selection in the list.
    const monitor::UserForm form{utf8(cmbNom_->GetValue()), cmbNom_->GetSelection() != wxNOT_FOUND,
                                 utf8(txtPassword_->GetValue()), selectedRole_};
    if (monitor::saveUser(form, GlobalVars::seguretat())) hide();
  });
}

void frmUsuarios::remove() {
  // deleteUser also receives the number of names in the list; the window hides after the guarded
  // call whatever its outcome.
  monitor::guarded([this] { monitor::deleteUser(utf8(cmbNom_->GetValue()), cmbNom_->GetCount(), GlobalVars::seguretat()); });
  hide();
}

namespace monitor {

void gestionarUsuarios(wxWindow* owner) {
  frmUsuarios dialog(owner);
  dialog.ShowModal();
}

}  // namespace monitor
