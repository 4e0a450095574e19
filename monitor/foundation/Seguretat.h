#pragma once

#include <cstdint>
#include <string>

/// Who may do a guarded action. The security level follows from the users that exist: 0 no
/// user of role 0 or 2 (everything is open and nothing is recorded), 1 administrators but no
/// plain user, 2 at least one plain user. Roles: 0 administrator, 1 authorised, 2 user; a
/// role passes a minimum role it does not exceed.
class Seguretat {
 public:
  /// While true, processed rows are recorded under the user "ZEVive" (the queue sender
  /// sets it around the recording of a charged order).
  bool ZEVive = false;
  /// When true, the level is worked out again at its next use.
  bool TornarCalcularValidar = true;

  /// True when the action guarded by `lloc` may go ahead for someone of at most role
  /// `rolMinim`: at once, or after a login, as the level requires. A granted access is
  /// recorded (table Accesos and the day log) unless the level is 0. Database failures are
  /// thrown to the caller.
  bool ValidarUsuari(std::int16_t rolMinim, const std::string& lloc);

  /// Records an access to `lloc` under the identified name; nothing at level 0.
  void ApuntarAccess(const std::string& lloc);

  /// The identified name: the last login's, or the user the level was worked out from.
  const std::string& GetNom() const { return nom_; }

  /// The security level, worked out first when asked to.
  std::int32_t GetTipoS();

  void BorrarNom() { nom_.clear(); }

 private:
  void CargarUsuarios();

  std::int32_t nivel_ = 0;
  std::string nom_;
  std::int16_t rol_ = 0;
};
