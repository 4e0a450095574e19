/*
 * Holds the login dialog's checks without a window. loginNames fills the list from the users
 * table. pressEntrar first asks the throttle, then checks the password through rolDeUsuario, and
 * in password-change mode checks and stores the new password. A wrong password counts against the
 * name. A right one clears the name's count before the new password is checked. Each refusal is
 * shown as a message before its step is returned.
 */
#include "monitor/foundation/dialogs/LoginRules.h"

#include <stdexcept>

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/PasswordHash.h"
#include "monitor/foundation/Texts.h"
#include "monitor/foundation/Usuarios.h"
#include "monitor/foundation/Utf8Text.h"

namespace monitor {

namespace {

// A new password is measured with characterCount and refused when shorter than this.
constexpr std::size_t kShortestPassword = 4;

using Step = LoginOutcome::Step;

void showRefusal(const char* key, const char* text) {
  modQZ::Mensaje(ModIdi::TextoComun("contraseñaIncorrecta0", "Contraseña incorrecta"), ModIdi::TextoComun(key, text),
                 0);
}

void showNewPasswordRule(const char* key, const char* text) {
  modQZ::Mensaje(ModIdi::TextoComun("crearUsuario0", "Crear Usuario"), ModIdi::TextoComun(key, text), 0);
}

// Per the thrown message, the hash is empty only for a password over the longest length.
// changePassword checks kLongestPassword before calling this.
void storePassword(const std::string& name, const std::string& password) {
  const std::optional<std::string> hash = hashPassword(password);
  if (!hash) throw std::logic_error("a password over the longest length reached the store");
  // The name is bound to ?1 and the hash to ?2, so the row is chosen by name and only its password
  // column changes.
  modQZ::ConexionBD().prepare("UPDATE Usuarios SET password = ?2 WHERE nombre = ?1").bind(1, name).bind(2, *hash).run();
}

// The checks run in order: too short, too long, mismatch. The first failure is shown and returned,
// and nothing is stored. For example, a 3-character new password that also differs from its repeat
// returns NewTooShort.
Step changePassword(const LoginForm& form) {
  const std::size_t length = characterCount(form.newPassword);
  if (length < kShortestPassword) {
    showNewPasswordRule("crearUsuario3", "Debes introducir una contraseña de mas de 4 digitos");
    return Step::NewTooShort;
  }
  if (length > kLongestPassword) {
    showNewPasswordRule("crearUsuario5", "La contraseña no puede tener más de 40 caracteres");
    return Step::NewTooLong;
  }
  if (form.newPassword != form.repeatedPassword) {
    showRefusal("contraseñaIncorrecta2", "Las contraseñas introducidas no coinciden");
    return Step::NewMismatch;
  }
  storePassword(*form.name, form.newPassword);
  return Step::PasswordChanged;
}

}  // namespace

// The order comes from the query's ORDER BY, which is the order the list shows.
std::vector<std::string> loginNames() {
  std::vector<std::string> names;
  Statement select = modQZ::ConexionBD().prepare("SELECT nombre FROM Usuarios ORDER BY nombre");
  while (select.step()) names.push_back(select.text(0));
  return names;
}

LoginOutcome pressEntrar(const LoginForm& form, LoginThrottle& throttle) {
  LoginOutcome outcome;
  // With no name, or with a wait still left for the name, Nothing is returned with no message. The
  // password is then not checked at all, so a waiting name cannot try.
  if (!form.name || throttle.waitFor(*form.name).count() > 0) return outcome;
  const std::optional<std::int16_t> role = modQZ::rolDeUsuario(*form.name, form.password);
  if (!role) {
    throttle.recordFailure(*form.name);
    showRefusal("contraseñaIncorrecta1", "La contraseña introducida es incorrecta");
    outcome.step = Step::WrongPassword;
    return outcome;
  }
  throttle.recordSuccess(*form.name);
  outcome.user = LoginResult{*form.name, *role};
  // user is set before changePassword runs, so the outcome names the matched user even when the
  // new password is refused.
  outcome.step = form.changingPassword ? changePassword(form) : Step::LoggedIn;
  return outcome;
}

// Without afegirCanvi the window closes at once. Otherwise Mensaje is asked with style 1, and the
// window closes only when it returns 1.
bool pressCancelar(bool afegirCanvi) {
  if (!afegirCanvi) return true;
  return modQZ::Mensaje(ModIdi::TextoComun("añadirCambioAnulado", "Añadir cambio anulado"),
                        ModIdi::TextoComun("añadirCambioCancelado", "Se va a devolver el dinero introducido"),
                        1) == 1;
}

}  // namespace monitor
