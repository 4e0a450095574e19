/*
 * Installs itself as the login prompt while it lives. Each login pops the oldest scripted result
 * and records its afegirCanvi. A login that finds the script empty adds a test failure, and so
 * does each entry still left when the object is destroyed.
 */
#include "tests/fakes/ScriptedLoginPrompt.h"

#include <gtest/gtest.h>

#include "monitor/foundation/InstalledService.h"

ScriptedLoginPrompt::ScriptedLoginPrompt() : previous_(installService<LoginPrompt>(this)) {}

ScriptedLoginPrompt::~ScriptedLoginPrompt() {
  installService<LoginPrompt>(previous_);
  // The previous prompt is restored before reporting, and each unused entry adds its own failure,
  // named by its Nom.
  for (const LoginResult& expected : script_) ADD_FAILURE() << "expected login never asked: " << expected.Nom;
}

void ScriptedLoginPrompt::expectLogin(LoginResult result) { script_.push_back(std::move(result)); }

LoginResult ScriptedLoginPrompt::login(bool afegirCanvi) {
  logins_.push_back(afegirCanvi);
  if (script_.empty()) {
    ADD_FAILURE() << "unexpected login";
    // After the failure a default LoginResult is returned, so the code under test can go on.
    return {};
  }
  LoginResult result = script_.front();
  script_.pop_front();
  return result;
}
