#pragma once

#include <string>

/// Who a login identified: the user's name and role, or "" and 999 when nobody logged in
/// (cancelled, closed, or wrong password).
struct LoginResult {
  std::string Nom;
  int Rol = 999;
};

/// The login dialog as Seguretat reaches it (installed with installService<LoginPrompt>): a
/// new dialog in login mode for each call, shown modally.
class LoginPrompt {
 public:
  virtual ~LoginPrompt() = default;
  /// `afegirCanvi`: the login guards keeping change just added, so cancelling asks first.
  virtual LoginResult login(bool afegirCanvi) = 0;
};
