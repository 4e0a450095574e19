#pragma once

#include <deque>
#include <vector>

#include "monitor/foundation/LoginPrompt.h"

/// Tessivane's login dialog for tests: installed while it lives, it answers each login from
/// its script, and fails the test on a login it was not told to expect, or when an expected
/// one never came.
class ScriptedLoginPrompt : public LoginPrompt {
 public:
  ScriptedLoginPrompt();
  ~ScriptedLoginPrompt() override;
  ScriptedLoginPrompt(const ScriptedLoginPrompt&) = delete;
  ScriptedLoginPrompt& operator=(const ScriptedLoginPrompt&) = delete;

  /// The next login identifies this user (Nom "" and Rol 999: nobody).
  void expectLogin(LoginResult result);

  /// The `afegirCanvi` of every login asked so far.
  const std::vector<bool>& logins() const { return logins_; }

  LoginResult login(bool afegirCanvi) override;

 private:
  std::deque<LoginResult> script_;
  std::vector<bool> logins_;
  LoginPrompt* previous_;
};
