/*
 * Works out a security level from the Usuarios table and keeps it until TornarCalcularValidar asks
 * for it again. ValidarUsuari takes a role either from that level or from the installed
 * LoginPrompt and compares it with the minimum. On success, ApuntarAccess writes an Accesos row
 * and a day-log line.
 */
#include "monitor/foundation/Seguretat.h"

#include "monitor/foundation/Clock.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DayLog.h"
#include "monitor/foundation/InstalledService.h"
#include "monitor/foundation/LoginPrompt.h"
#include "monitor/foundation/MessagePrompt.h"

namespace {

LoginResult askForLogin(const std::string& lloc) {
  LoginPrompt* prompt = installedService<LoginPrompt>();
  // With no LoginPrompt installed, a default LoginResult supplies the name and role.
  return prompt ? prompt->login(lloc == "authCambio") : LoginResult{};
}

}  // namespace

// Ties between users of the same role go to the first name, so every run identifies the
// same user.
void Seguretat::CargarUsuarios() {
  Statement users = modQZ::ConexionBD().prepare(
      "SELECT DISTINCT Rol, Nombre FROM Usuarios WHERE Rol IN (0, 2) ORDER BY 1 DESC, 2");
  if (!users.step()) {
    nivel_ = 0;
  } else {
    // A first row of role 0 means no role-2 user exists, which gives level 1.
    nivel_ = users.integer(0) == 2 ? 2 : 1;
    nom_ = users.text(1);
  }
  // Cleared only after a query that did not throw, so a failed load is retried at the next
  // GetTipoS.
  TornarCalcularValidar = false;
}

std::int32_t Seguretat::GetTipoS() {
  if (TornarCalcularValidar) CargarUsuarios();
  return nivel_;
}

bool Seguretat::ValidarUsuari(std::int16_t rolMinim, const std::string& lloc) {
  const std::int32_t nivel = GetTipoS();
  if (nivel == 0) {
    rol_ = 0;
  } else if (nivel < rolMinim) {
    rol_ = static_cast<std::int16_t>(nivel);
  } else {
    const LoginResult login = askForLogin(lloc);
    nom_ = login.Nom;
    rol_ = static_cast<std::int16_t>(login.Rol);
  }
  if (rol_ <= rolMinim) {
    ApuntarAccess(lloc);
    return true;
  }
  // With an empty name the refusal is silent.
  if (!nom_.empty()) modQZ::Mensaje("Usuarios", "Usuario no autorizado", 0);
  return false;
}

void Seguretat::ApuntarAccess(const std::string& lloc) {
  if (nivel_ == 0) return;
  Statement access = modQZ::ConexionBD().prepare("INSERT INTO Accesos (fecha, usuario, lugar) VALUES (?1, ?2, ?3)");
  access.bind(1, monitor::formatStoredDate(monitor::now())).bind(2, nom_).bind(3, lloc);
  access.run();
  modQZ::EscribirLog("APUNTA_ACCESS_" + nom_ + "-" + lloc);
}
