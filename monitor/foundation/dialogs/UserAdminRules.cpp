/*
 * Validates and carries out the user administration window's save and delete actions against the
 * Usuarios table, without a window of its own. saveUser first looks up whether the name already
 * exists and passes that to checkUserSave. If a check fails, it shows that check's message through
 * the kRefusals table; otherwise it stores the user. deleteUser removes rows by name under rules
 * that depend on how many names the list holds. Both end by setting the security object's
 * TornarCalcularValidar flag, and roleOfUser reads one user's role.
 */
#include "monitor/foundation/dialogs/UserAdminRules.h"

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/PasswordHash.h"
#include "monitor/foundation/Seguretat.h"
#include "monitor/foundation/Texts.h"
#include "monitor/foundation/Usuarios.h"
#include "monitor/foundation/Utf8Text.h"

namespace monitor {

namespace {

// The fewest characters a password may have: a length of 3 is refused and 4 passes.
constexpr std::size_t kShortestPassword = 4;

// Strips only blanks, not tabs; an empty or all-blank text gives "". Example: "  ab " has its
// first non-blank at 2 and last at 3, so substr(2, 2) gives "ab".
std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The name is compared exactly as given, untrimmed; any matching row makes it a user.
bool isUser(const std::string& name) {
  Statement select = modQZ::ConexionBD().prepare("SELECT 1 FROM Usuarios WHERE nombre = ?1");
  select.bind(1, name);
  return select.step();
}

// Each refusal's text: its key and default.
struct Refusal {
  UserSaveCheck check;
  const char* key;
  const char* text;
};

// NoName and ReservedName share one key, so both show the same message; Passes has no entry.
constexpr Refusal kRefusals[] = {
    {UserSaveCheck::FirstMustBeAdministrator, "crearUsuario1", "El primer usuario a crear debe ser un Administrador"},
    {UserSaveCheck::NoName, "crearUsuario2", "Debes introducir una nombre valido"},
    {UserSaveCheck::ReservedName, "crearUsuario2", "Debes introducir una nombre valido"},
    {UserSaveCheck::PasswordTooShort, "crearUsuario3", "Debes introducir una contraseña de mas de 4 digitos"},
    {UserSaveCheck::PasswordTooLong, "crearUsuario5", "La contraseña no puede tener más de 40 caracteres"},
    {UserSaveCheck::NoRole, "crearUsuario4", "Debes seleccionar un tipo de rol"},
};

// A check with no entry, such as Passes, shows nothing.
void showRefusal(UserSaveCheck check) {
  for (const Refusal& refusal : kRefusals) {
    if (refusal.check != check) continue;
    modQZ::Mensaje(ModIdi::TextoComun("crearUsuario0", "Crear Usuario"), ModIdi::TextoComun(refusal.key, refusal.text),
                   0);
    return;
  }
}

void deleteRows(const std::string& name) {
  modQZ::ConexionBD().prepare("DELETE FROM Usuarios WHERE nombre = ?1").bind(1, name).run();
}

}  // namespace

UserSaveCheck checkUserSave(const UserForm& form, std::int32_t securityLevel, bool existingUser) {
  // The first failing check is the one reported, so at level 0 a non-administrator role is refused
  // even before a missing name.
  if (securityLevel == 0 && form.role != 0) return UserSaveCheck::FirstMustBeAdministrator;
  // A name picked from the list passes even when the typed name is empty.
  if (!form.chosenFromList && form.name.empty()) return UserSaveCheck::NoName;
  // Matched after trimming and uppercasing, so " zevive " is refused too.
  if (asciiUpper(trimmed(form.name)) == "ZEVIVE") return UserSaveCheck::ReservedName;
  const std::size_t length = characterCount(form.password);
  // An existing user's empty box skips the minimum because the stored password is kept; a new
  // user's empty box fails it.
  if (!(existingUser && length == 0) && length < kShortestPassword) return UserSaveCheck::PasswordTooShort;
  if (length > kLongestPassword) return UserSaveCheck::PasswordTooLong;
  if (form.role == kNoRole) return UserSaveCheck::NoRole;
  return UserSaveCheck::Passes;
}

bool saveUser(const UserForm& form, Seguretat& security) {
  // Existence is looked up first because it decides whether an empty password is allowed.
  const bool existing = isUser(form.name);
  const UserSaveCheck check = checkUserSave(form, security.GetTipoS(), existing);
  if (check != UserSaveCheck::Passes) {
    showRefusal(check);
    return false;
  }
  // nullopt asks GuardarUsuario to keep the stored password; a new user is always given the typed
  // one.
  const std::optional<std::string> password =
      existing && form.password.empty() ? std::nullopt : std::optional<std::string>(form.password);
  modQZ::GuardarUsuario(form.name, password, form.role);
  security.TornarCalcularValidar = true;
  return true;
}

void deleteUser(const std::string& name, std::size_t namesInList, Seguretat& security) {
  // With two or more names, the row goes only when another administrator remains; with exactly
  // one, it goes and BorrarNom clears the identified user; with none, no row is touched.
  if (namesInList >= 2) {
    if (modQZ::hasAnotherAdministrator(name)) {
      deleteRows(name);
    } else {
      modQZ::Mensaje(ModIdi::TextoComun("errorBorrarUsuario0", "Error borrar"),
                     ModIdi::TextoComun("errorBorrarUsuario1",
                                        "No puedes eliminar el usuario administrador mientras existan otros usuarios"),
                     0);
    }
  } else if (namesInList == 1) {
    deleteRows(name);
    security.BorrarNom();
  }
  // Set on every path, including a refused deletion and an empty list.
  security.TornarCalcularValidar = true;
}

std::int16_t roleOfUser(const std::string& name) {
  Statement select = modQZ::ConexionBD().prepare("SELECT rol FROM Usuarios WHERE nombre = ?1");
  select.bind(1, name);
  // Reads the first matching row's rol; kNoRole (999) when no row matches.
  return select.step() ? static_cast<std::int16_t>(select.integer(0)) : kNoRole;
}

}  // namespace monitor
