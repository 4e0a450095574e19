#pragma once

#include <string>
#include <vector>

#include <wx/choice.h>
#include <wx/timer.h>

#include "monitor/foundation/LoginPrompt.h"
#include "monitor/foundation/dialogs/LoginThrottle.h"
#include "monitor/foundation/dialogs/TessivaneDialog.h"

/// The login dialog: a user's name from the list and a password typed on the window's own
/// keypad (or the keyboard), in login mode or, as designed, in password-change mode (the
/// current password and the new one twice). While a name must wait after wrong passwords,
/// "Entrar" stays disabled behind a timer, so the program's timers keep running.
class frmLogin : public monitor::TessivaneDialog {
 public:
  explicit frmLogin(wxWindow* owner, monitor::LoginThrottle& throttle = monitor::loginThrottle());

  /// Login mode: the title "Identificación", no new-password boxes, the keypad and the
  /// window 2000 twips shorter. `afegirCanvi`: the login guards change just taken in.
  void prepareLogin(bool afegirCanvi);
  /// The title of the window.
  void setTitleCaption(const wxString& caption);

  /// Who logged in: empty and 999 until a name and its password matched.
  std::string Nom;
  int Rol = 999;
  bool AfegirCanvi = false;

  ZezurEvIveza* teci(int index) const { return teci_[static_cast<std::size_t>(index)]; }
  wxChoice* names() const { return cmbNom_; }
  wxTextCtrl* password() const { return txtPassword_; }
  wxTextCtrl* newPassword() const { return txtNewPassword_; }
  wxTextCtrl* repeatedPassword() const { return txtRepeatPassword_; }

 private:
  bool changingPassword() const;
  void pressKey(int index);
  void entrar();
  void cancelar();
  /// Entrar is enabled only while the chosen name may try; a timer ends a wait.
  void updateEntrar();
  void onActivated() override;
  /// The name list until a name is chosen, then the password box.
  wxWindow* keyboardField() const override;
  void OnKey(wxKeyEvent& event);

  monitor::LoginThrottle& throttle_;
  wxChoice* cmbNom_;
  wxTextCtrl* txtPassword_;
  wxTextCtrl* txtNewPassword_;
  wxTextCtrl* txtRepeatPassword_;
  std::vector<wxWindow*> newPasswordRows_;
  std::vector<ZezurEvIveza*> teci_;
  wxTimer waitTimer_;
};

/// The program's login dialog as Seguretat reaches it: a new frmLogin in login mode for each
/// login, shown modally over the active window.
class LoginDialogs : public LoginPrompt {
 public:
  LoginResult login(bool afegirCanvi) override;
};

namespace monitor {

/// The main window's password button: frmLogin in password-change mode, shown modally.
void cambiarContrasena(wxWindow* owner);

}  // namespace monitor
