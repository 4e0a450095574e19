/*
 * Saves users with hashed passwords and checks a name and password against the Usuarios table. All
 * work goes through ConexionBD, so it joins any transaction the caller has open. Messages are
 * queued with afterTransaction, so they appear after that transaction instead of at once. Both the
 * length check and the last-administrator check run before anything is written.
 */
#include "monitor/foundation/Usuarios.h"

#include <stdexcept>

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/PasswordHash.h"
#include "monitor/foundation/Texts.h"
#include "monitor/foundation/Utf8Text.h"

namespace modQZ {

namespace {

void showAfterTransaction(const std::string& title, const std::string& text) {
  // The lambda holds copies of title and text because it runs after this function has returned.
  ConexionBD().afterTransaction([title, text] { Mensaje(title, text, 0); });
}

// The hash to store; the length was checked, so only the system's random source can fail.
std::string storedPassword(const std::string& typed) {
  std::optional<std::string> hash = monitor::hashPassword(typed);
  // Throwing stops the save instead of storing a password without a hash, and the caller's
  // transaction sees the exception.
  if (!hash) throw std::runtime_error("no random salt for the password hash");
  return *hash;
}

}  // namespace

bool hasAnotherAdministrator(const std::string& nombre) {
  // Role 0 counts as administrator here.
  Statement others = ConexionBD().prepare("SELECT count(*) FROM Usuarios WHERE rol = 0 AND nombre <> ?1");
  others.bind(1, nombre);
  others.step();
  return others.integer(0) > 0;
}

ResultadoUsuario GuardarUsuario(const std::string& nombre, const std::optional<std::string>& password,
                                std::int16_t rol) {
  // The check runs before any database work, so a password that is too long changes nothing. The
  // limit counts UTF-8 characters, not bytes.
  if (password && monitor::characterCount(*password) > monitor::kLongestPassword) {
    showAfterTransaction(ModIdi::TextoComun("errorGuardarUsuario0", "Error guardado"),
                         ModIdi::TextoComun("crearUsuario5", "La contraseña no puede tener más de 40 caracteres"));
    return ResultadoUsuario::ContrasenaLarga;
  }
  Statement existing = ConexionBD().prepare("SELECT idUser FROM Usuarios WHERE nombre = ?1");
  existing.bind(1, nombre);
  // No row means a new user; a new user given no password stores the hash of an empty text.
  if (!existing.step()) {
    ConexionBD().prepare("INSERT INTO Usuarios (nombre, password, rol) VALUES (?1, ?2, ?3)")
        .bind(1, nombre)
        .bind(2, storedPassword(password.value_or("")))
        .bind(3, rol)
        .run();
  } else if (rol != 0 && !hasAnotherAdministrator(nombre)) {
    // Reached when an existing user would get a role other than 0 while no other user has role 0.
    // This also refuses a role change for a non-administrator when no administrator exists at all.
    showAfterTransaction(ModIdi::TextoComun("errorGuardarUsuario0", "Error guardado"),
                         ModIdi::TextoComun("errorGuardarUsuario1", "No puedes canviar el rol al unico usuario administrador"));
    return ResultadoUsuario::UltimoAdministrador;
  } else {
    // The id is copied out before reset, since the row is not read after it.
    const std::int64_t id = existing.integer(0);
    existing.reset();
    // Without a password only the role changes, and the stored hash stays.
    Statement update = ConexionBD().prepare(password ? "UPDATE Usuarios SET rol = ?2, password = ?3 WHERE idUser = ?1"
                                                     : "UPDATE Usuarios SET rol = ?2 WHERE idUser = ?1");
    update.bind(1, id).bind(2, rol);
    if (password) update.bind(3, storedPassword(*password));
    update.run();
  }
  showAfterTransaction(ModIdi::TextoComun("guardarUsuario0", "Usuario guardado"),
                       ModIdi::TextoComun("guardarUsuario1", "Usuario guardado correctamente"));
  return ResultadoUsuario::Guardado;
}

std::optional<std::int16_t> rolDeUsuario(const std::string& nombre, const std::string& password) {
  Statement user = ConexionBD().prepare("SELECT password, rol FROM Usuarios WHERE nombre = ?1");
  user.bind(1, nombre);
  // An unknown name and a wrong password both give nothing, so the caller cannot tell them apart.
  if (!user.step() || !monitor::passwordMatches(password, user.text(0))) return std::nullopt;
  return static_cast<std::int16_t>(user.integer(1));
}

}  // namespace modQZ
