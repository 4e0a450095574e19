#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class Seguretat;

// The rules of the user administration frmUsuarios, without a window: the checks of a save
// in their order, the deletion rules, and what choosing a user shows. Messages go through
// modQZ::Mensaje; the database is the program's connection. No password is ever read back.
namespace monitor {

/// The longest user name, in characters (the width of Usuarios.nombre).
inline constexpr std::size_t kLongestUserName = 20;

/// The role that means "none chosen".
inline constexpr std::int16_t kNoRole = 999;

/// What the window holds when "save" is pressed.
struct UserForm {
  std::string name;            // the name box's text, as typed
  bool chosenFromList = false;  // a name of the list is selected
  std::string password;         // empty: keep an existing user's password
  std::int16_t role = kNoRole;  // 0, 1, 2 or kNoRole
};

/// The first check a save fails, or Passes.
enum class UserSaveCheck {
  FirstMustBeAdministrator,  // "crearUsuario1"
  NoName,                    // "crearUsuario2"
  ReservedName,              // "crearUsuario2": the name rows recorded for the order server carry
  PasswordTooShort,          // "crearUsuario3"
  PasswordTooLong,           // "crearUsuario5"
  NoRole,                    // "crearUsuario4"
  Passes
};

/// The checks in their order. `securityLevel` is Seguretat::GetTipoS; `existingUser` tells
/// whether the name is a user already, whose empty password box keeps the stored one.
UserSaveCheck checkUserSave(const UserForm& form, std::int32_t securityLevel, bool existingUser);

/// "save": runs the checks; a refusal shows its message and returns false (the window stays).
/// Otherwise stores the user with modQZ::GuardarUsuario, which reports its outcome, asks the
/// security object to work its level out again, and returns true (the window closes).
/// Database failures are thrown.
bool saveUser(const UserForm& form, Seguretat& security);

/// "delete" of the name, by how many names the list holds: with two or more, only while
/// another administrator remains (else a message); with one, the last user goes and nobody is
/// identified any more; with none, nothing. The security object works its level out again
/// afterwards, and the window closes in every case. Database failures are thrown.
void deleteUser(const std::string& name, std::size_t namesInList, Seguretat& security);

/// The role of a user chosen from the list, or kNoRole when there is no such user.
std::int16_t roleOfUser(const std::string& name);

}  // namespace monitor
