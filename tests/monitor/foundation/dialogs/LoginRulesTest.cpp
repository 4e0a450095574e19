/*
 * Checks the login dialog's rules without opening a window. pressEntrar judges a LoginForm, in
 * login or password-change mode, against the two users the fixture stores. pressCancelar decides
 * whether cancelling must ask first, and a LoginThrottle slows repeated failures for each name.
 * The throttle reads the time from now_, so a test moves the clock by adding to it instead of
 * sleeping. Every message a step should show is declared with messages.expect before the call that
 * shows it.
 */
#include "monitor/foundation/dialogs/LoginRules.h"

#include "monitor/foundation/PasswordHash.h"
#include "tests/monitor/foundation/dialogs/DialogsFixture.h"

using monitor::LoginForm;
using monitor::LoginOutcome;
using Step = LoginOutcome::Step;
using namespace std::chrono_literals;

namespace {

class LoginRulesTest : public DialogsTest {
 protected:
  LoginRulesTest() {
    addUser("Ana", "1234", 0);
    addUser("O'Neil", "x'y", 2);
  }

  // Every press goes through the fixture's one throttle, so failures from earlier calls in the
  // same test still count.
  LoginOutcome entrar(const LoginForm& form) { return monitor::pressEntrar(form, throttle); }
  LoginOutcome login(std::optional<std::string> name, const char* password) {
    // Login mode: the change flag is false and both new-password fields are empty.
    return entrar(LoginForm{std::move(name), password, false, "", ""});
  }

  std::chrono::steady_clock::time_point now_{};
  // The lambda reads now_ through this on each call, so any later change to now_ is seen by the
  // throttle.
  monitor::LoginThrottle throttle{[this] { return now_; }};
};

}  // namespace

TEST_F(LoginRulesTest, TheListOffersEveryNameInOrder) {
  addUser("berta", "0000", 1);
  // The names are sorted without regard to case; by bytes, "O'Neil" would come before "berta".
  EXPECT_EQ(monitor::loginNames(), (std::vector<std::string>{"Ana", "berta", "O'Neil"}));
}

TEST_F(LoginRulesTest, EntrarInLoginModeChecksTheNameAndPassword) {
  struct Case {
    const char* what;
    std::optional<std::string> name;
    const char* password;
    Step step;
    const char* message;  // the text of the message shown, or nullptr
    std::optional<LoginResult> user;
  };
  // The last row's quote-laden text only fails, so the password is compared as data and never
  // widens the match.
  const Case cases[] = {
      {"no name", std::nullopt, "1234", Step::Nothing, nullptr, std::nullopt},
      {"wrong password", "Ana", "9999", Step::WrongPassword, "La contraseña introducida es incorrecta", std::nullopt},
      {"another user's password", "O'Neil", "1234", Step::WrongPassword, "incorrecta", std::nullopt},
      {"right password", "Ana", "1234", Step::LoggedIn, nullptr, LoginResult{"Ana", 0}},
      {"a case difference", "O'Neil", "X'Y", Step::LoggedIn, nullptr, LoginResult{"O'Neil", 2}},
      {"a quote", "O'Neil", "x'y", Step::LoggedIn, nullptr, LoginResult{"O'Neil", 2}},
      {"a quote that would widen SQL", "Ana", "' OR ''='", Step::WrongPassword, "incorrecta", std::nullopt},
  };
  for (const Case& row : cases) {
    if (row.message) messages.expect("Contraseña incorrecta", row.message);
    const LoginOutcome outcome = login(row.name, row.password);
    EXPECT_EQ(outcome.step, row.step) << row.what;
    // Only a successful login closes the dialog.
    EXPECT_EQ(outcome.closes(), row.step == Step::LoggedIn) << row.what;
    ASSERT_EQ(outcome.user.has_value(), row.user.has_value()) << row.what;
    if (row.user) {
      EXPECT_EQ(outcome.user->Nom, row.user->Nom) << row.what;
      EXPECT_EQ(outcome.user->Rol, row.user->Rol) << row.what;
    }
  }
}

TEST_F(LoginRulesTest, EntrarInPasswordChangeModeChecksAndStoresTheNewPassword) {
  struct Case {
    const char* what;
    const char* password;
    const char* newPassword;
    const char* repeated;
    Step step;
    const char* title;
    const char* message;
  };
  // 41 characters, one over the forty that the rules allow.
  const std::string tooLong(41, '7');
  const Case cases[] = {
      {"wrong current password", "0000", "5678", "5678", Step::WrongPassword, "Contraseña incorrecta", "incorrecta"},
      {"three characters", "1234", "567", "567", Step::NewTooShort, "Crear Usuario", "de mas de 4 digitos"},
      {"over forty characters", "1234", tooLong.c_str(), tooLong.c_str(), Step::NewTooLong, "Crear Usuario",
       "más de 40 caracteres"},
      {"a mismatch", "1234", "5678", "5679", Step::NewMismatch, "Contraseña incorrecta", "no coinciden"},
      {"four characters", "1234", "a'b9", "a'b9", Step::PasswordChanged, nullptr, nullptr},
  };
  for (const Case& row : cases) {
    if (row.title) messages.expect(row.title, row.message);
    const LoginOutcome outcome = entrar(LoginForm{"Ana", row.password, true, row.newPassword, row.repeated});
    EXPECT_EQ(outcome.step, row.step) << row.what;
    EXPECT_EQ(outcome.emptiesNewPasswords(),
              row.step == Step::NewTooShort || row.step == Step::NewTooLong || row.step == Step::NewMismatch)
        << row.what;
    // Even a refused new password reports who matched; only a wrong current password leaves user
    // empty.
    EXPECT_EQ(outcome.user.has_value(), row.step != Step::WrongPassword) << row.what << ": who matched stays set";
  }
  const std::string stored = storedPassword("Ana");
  // The stored hash of "a'b9" also matches "A'B9", like the login case difference, and no longer
  // matches the old "1234".
  EXPECT_TRUE(monitor::passwordMatches("A'B9", stored)) << stored;
  EXPECT_FALSE(monitor::passwordMatches("1234", stored));
  // rfind from position 0 looks only at the start, so this checks the hash prefix.
  EXPECT_EQ(stored.rfind("pbkdf2_sha256$", 0), 0u) << "never stored as typed";
  EXPECT_TRUE(monitor::passwordMatches("x'y", storedPassword("O'Neil"))) << "only that user changed";
}

TEST_F(LoginRulesTest, CancelarAsksOnlyWhenChangeWasTakenIn) {
  EXPECT_TRUE(monitor::pressCancelar(false));
  // With nothing taken in, cancelling closes at once and shows no message. Once change was taken
  // in, the box is shown with style 1: given the answer 2 the press returns false, and given 1 it
  // returns true.
  messages.expect("Añadir cambio anulado", "Se va a devolver el dinero introducido", 2);
  EXPECT_FALSE(monitor::pressCancelar(true));
  messages.expect("Añadir cambio anulado", "Se va a devolver el dinero introducido", 1);
  EXPECT_TRUE(monitor::pressCancelar(true));
  EXPECT_EQ(messages.shown().at(0).style, 1);
}

TEST_F(LoginRulesTest, AfterThreeWrongPasswordsANameWaitsLongerForEachFailure) {
  const auto fail = [&](const char* name) {
    messages.expect("Contraseña incorrecta", "incorrecta");
    EXPECT_EQ(login(name, "0000").step, Step::WrongPassword);
  };
  // The first three failures cost no wait; the third one sets a 2000 ms wait.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(throttle.waitFor("ana"), 0ms) << "try " << i;
    fail("Ana");
  }
  EXPECT_EQ(throttle.waitFor("ANA"), 2000ms) << "names compare without regard to case";
  EXPECT_EQ(throttle.waitFor("O'Neil"), 0ms) << "another name is not slowed";
  // During the wait the try is not made at all: the step is Nothing rather than WrongPassword, and
  // no message is shown.
  EXPECT_EQ(login("Ana", "1234").step, Step::Nothing) << "a try during the wait is not made";

  // Each later failure doubles the wait, from 2000 to 4000 and up to 16000 ms, and then the 30000
  // ms cap holds.
  const std::chrono::milliseconds expectedWaits[] = {4000ms, 8000ms, 16000ms, 30000ms, 30000ms};
  for (std::chrono::milliseconds expected : expectedWaits) {
    // Stopping 1 ms short shows that waitFor returns the time left. The next 1 ms ends the wait
    // exactly, so that failure is counted.
    now_ += throttle.waitFor("Ana") - 1ms;
    EXPECT_EQ(throttle.waitFor("Ana"), 1ms);
    now_ += 1ms;
    fail("Ana");
    EXPECT_EQ(throttle.waitFor("Ana"), expected);
  }
  // 30 s outlasts the capped wait. The right password then resets the count, so one new failure
  // costs nothing.
  now_ += 30s;
  EXPECT_EQ(login("Ana", "1234").step, Step::LoggedIn);
  EXPECT_EQ(throttle.waitFor("Ana"), 0ms) << "a right password clears the count";
  fail("Ana");
  EXPECT_EQ(throttle.waitFor("Ana"), 0ms);
}

TEST_F(LoginRulesTest, ThePasswordChangesCheckOfTheCurrentPasswordIsSlowedToo) {
  for (int i = 0; i < 3; ++i) {
    messages.expect("Contraseña incorrecta", "incorrecta");
    entrar(LoginForm{"Ana", "0000", true, "5678", "5678"});
  }
  // Three wrong current passwords set the 2000 ms wait, so even the right one gets Nothing until
  // now_ moves 2 s on.
  EXPECT_EQ(entrar(LoginForm{"Ana", "1234", true, "5678", "5678"}).step, Step::Nothing);
  now_ += 2s;
  EXPECT_EQ(entrar(LoginForm{"Ana", "1234", true, "5678", "5678"}).step, Step::PasswordChanged);
}
