#pragma once

#include <optional>
#include <string>
#include <vector>

#include "monitor/foundation/LoginPrompt.h"
#include "monitor/foundation/dialogs/LoginThrottle.h"

// The rules of the login dialog frmLogin, without a window: the names it offers, what
// "Entrar" and "Cancelar" do in login mode and in password-change mode. Messages go through
// modQZ::Mensaje; the database is the program's connection.
namespace monitor {

/// The names of the users, in the order the list shows them.
std::vector<std::string> loginNames();

/// What the dialog holds when "Entrar" is pressed.
struct LoginForm {
  std::optional<std::string> name;  // the name chosen in the list; nothing when none is
  std::string password;
  bool changingPassword = false;  // password-change mode: the new-password boxes are shown
  std::string newPassword;
  std::string repeatedPassword;
};

/// What "Entrar" did.
struct LoginOutcome {
  enum class Step {
    Nothing,         // no name chosen, or the name must still wait
    WrongPassword,   // told so; the window stays
    LoggedIn,        // login mode: the window closes
    NewTooShort,     // told so; the new-password boxes are emptied
    NewTooLong,      // told so; the new-password boxes are emptied
    NewMismatch,     // told so; the new-password boxes are emptied
    PasswordChanged  // stored; the window closes
  };
  Step step = Step::Nothing;
  /// Who matched: set from a right password on, also when the new password is then refused.
  std::optional<LoginResult> user;

  bool closes() const { return step == Step::LoggedIn || step == Step::PasswordChanged; }
  bool emptiesNewPasswords() const {
    return step == Step::NewTooShort || step == Step::NewTooLong || step == Step::NewMismatch;
  }
};

/// "Entrar": checks the name and password (a wrong one counts against the name in the
/// throttle), then in password-change mode checks and stores the new password (its hash).
/// Database failures are thrown.
LoginOutcome pressEntrar(const LoginForm& form, LoginThrottle& throttle);

/// "Cancelar": true when the window closes. When the login guards change just taken in
/// (`afegirCanvi`), it asks first and closes only on OK.
bool pressCancelar(bool afegirCanvi);

}  // namespace monitor
