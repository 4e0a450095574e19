#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace modQZ {

/// What GuardarUsuario did with a user.
enum class ResultadoUsuario {
  Guardado,             // added, or its password and role changed
  UltimoAdministrador,  // refused: the only administrator would lose the role
  ContrasenaLarga,      // refused: the password is longer than 40 characters
};

/// Stores a user of Usuarios: a new name is added, an existing one (names compare without
/// regard to case) gets the password and the role; its name never changes. Nothing changes
/// when the only administrator would lose the role. The password is stored as its hash;
/// nothing as password keeps an existing user's. The outcome is shown with Mensaje (after the
/// caller's transaction, if one is open); database failures are thrown.
ResultadoUsuario GuardarUsuario(const std::string& nombre, const std::optional<std::string>& password,
                                std::int16_t rol);

/// True when a user of another name is an administrator.
bool hasAnotherAdministrator(const std::string& nombre);

/// The role of the user with that name and password, or nothing (no such user, or another
/// password).
std::optional<std::int16_t> rolDeUsuario(const std::string& nombre, const std::string& password);

}  // namespace modQZ
