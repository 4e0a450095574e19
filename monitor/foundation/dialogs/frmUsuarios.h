#pragma once

#include <array>

#include <wx/combobox.h>

#include "monitor/foundation/dialogs/TessivaneDialog.h"
#include "monitor/foundation/dialogs/UserAdminRules.h"

/// The user administration: a name chosen from the list or typed, a password (never shown:
/// choosing a user leaves the box empty, and an empty box keeps the stored password), and one
/// of the three roles; save and delete close the window. It cannot be dragged and does not
/// stay on top.
class frmUsuarios : public monitor::TessivaneDialog {
 public:
  explicit frmUsuarios(wxWindow* owner);

  wxComboBox* names() const { return cmbNom_; }
  wxTextCtrl* password() const { return txtPassword_; }
  ZezurEvIveza* role(int index) const { return btnAdmin_[static_cast<std::size_t>(index)]; }
  ZezurEvIveza* saveButton() const { return btnGuardar_; }
  ZezurEvIveza* deleteButton() const { return btnEliminar_; }

 private:
  void selectRole(std::int16_t role);
  void onNameTyped();
  void onNameChosen();
  void save();
  void remove();

  wxComboBox* cmbNom_;
  wxTextCtrl* txtPassword_;
  std::array<ZezurEvIveza*, 3> btnAdmin_;
  ZezurEvIveza* btnGuardar_;
  ZezurEvIveza* btnEliminar_;
  std::int16_t selectedRole_ = monitor::kNoRole;
};

namespace monitor {

/// The settings editor's users button: a new frmUsuarios, shown modally.
void gestionarUsuarios(wxWindow* owner);

}  // namespace monitor
