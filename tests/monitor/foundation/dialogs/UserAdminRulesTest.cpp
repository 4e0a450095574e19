/*
 * Checks the user administration rules. checkUserSave decides whether a form may be saved,
 * saveUser shows the refusal or the success and writes the Usuarios table, and deleteUser removes
 * a user while keeping an administrator. Every save and every delete attempt sets
 * TornarCalcularValidar.
 */
#include "monitor/foundation/dialogs/UserAdminRules.h"

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/PasswordHash.h"
#include "tests/monitor/foundation/dialogs/DialogsFixture.h"

using monitor::UserForm;
using monitor::UserSaveCheck;

namespace {

class UserAdminRulesTest : public DialogsTest {
 protected:
  Seguretat& security = GlobalVars::seguretat();
};

}  // namespace

// The checks run in a fixed order. A level of 0 means the first user, who must be an administrator
// (role 0) before anything else is checked. Then come the name, the reserved name (trimmed, any
// case), the password length from 4 to 40 (an existing user may leave it empty) and finally the
// role.
TEST(UserAdminRules, TheSaveChecksRunInTheirOrder) {
  struct Case {
    const char* what;
    UserForm form;
    std::int32_t level;
    bool existing;
    UserSaveCheck check;
  };
  const std::string fortyOne(41, 'p');
  const Case cases[] = {
      {"first user not an administrator", {"", false, "", 2}, 0, false, UserSaveCheck::FirstMustBeAdministrator},
      {"first user without a role", {"Ana", false, "1234", monitor::kNoRole}, 0, false,
       UserSaveCheck::FirstMustBeAdministrator},
      {"no name", {"", false, "", 0}, 0, false, UserSaveCheck::NoName},
      {"the reserved name", {"  zevive ", false, "", 0}, 1, false, UserSaveCheck::ReservedName},
      {"a new user without a password", {"Ana", false, "", 0}, 0, false, UserSaveCheck::PasswordTooShort},
      {"three characters", {"Ana", true, "123", 0}, 2, true, UserSaveCheck::PasswordTooShort},
      {"over forty characters", {"Ana", false, fortyOne, 0}, 0, false, UserSaveCheck::PasswordTooLong},
      {"no role", {"Ana", false, "1234", monitor::kNoRole}, 2, false, UserSaveCheck::NoRole},
      {"four characters", {"Ana", false, "12 4", 0}, 0, false, UserSaveCheck::Passes},
      {"an existing user keeps the password", {"Ana", true, "", 2}, 2, true, UserSaveCheck::Passes},
      {"a name of blanks", {"   ", false, "1234", 2}, 1, false, UserSaveCheck::Passes},
  };
  for (const Case& row : cases) {
    EXPECT_EQ(monitor::checkUserSave(row.form, row.level, row.existing), row.check) << row.what;
  }
}

// A refusal shows its message, returns false and writes nothing. A success sets
// TornarCalcularValidar and stores a hash, which passwordMatches checks.
TEST_F(UserAdminRulesTest, TheFirstUserIsAnAdministratorAndARefusalKeepsTheWindow) {
  messages.expect("Crear Usuario", "El primer usuario a crear debe ser un Administrador");
  EXPECT_FALSE(monitor::saveUser({"Ana", false, "1234", 2}, security));
  messages.expect("Crear Usuario", "Debes introducir una contraseña de mas de 4 digitos");
  EXPECT_FALSE(monitor::saveUser({"Ana", false, "", 0}, security));
  EXPECT_TRUE(users().empty());

  messages.expect("Usuario guardado", "correctamente");
  security.TornarCalcularValidar = false;
  EXPECT_TRUE(monitor::saveUser({"Ana", false, "1234", 0}, security));
  EXPECT_TRUE(security.TornarCalcularValidar);
  EXPECT_EQ(users(), (std::vector<std::string>{"Ana:0"}));
  EXPECT_TRUE(monitor::passwordMatches("1234", storedPassword("Ana")));
}

TEST_F(UserAdminRulesTest, AnExistingUsersEmptyPasswordKeepsTheStoredOne) {
  addUser("Ana", "1234", 0);
  addUser("Bea", "5678", 2);
  messages.expect("Usuario guardado", "correctamente");
  // The typed name finds the user in any case, but the stored name keeps its casing. An empty
  // password keeps the old hash.
  EXPECT_TRUE(monitor::saveUser({"bea", false, "", 1}, security)) << "a typed name of a user is that user";
  EXPECT_EQ(users(), (std::vector<std::string>{"Ana:0", "Bea:1"}));
  EXPECT_TRUE(monitor::passwordMatches("5678", storedPassword("Bea")));
  messages.expect("Usuario guardado", "correctamente");
  EXPECT_TRUE(monitor::saveUser({"Bea", true, "nueva", 1}, security));
  // The new password's hash matches its upper-case form. roleOfUser looks names up in any case and
  // answers kNoRole for an unknown one.
  EXPECT_TRUE(monitor::passwordMatches("NUEVA", storedPassword("Bea")));
  EXPECT_EQ(monitor::roleOfUser("BEA"), 1);
  EXPECT_EQ(monitor::roleOfUser("Carla"), monitor::kNoRole);
}

// namesInList is the number of names the list showed. With 0, nothing is deleted. Deleting the
// only administrator is refused while other users remain, but the last user may go. A quote in the
// name is handled.
TEST_F(UserAdminRulesTest, AUserGoesOnlyWhileAnotherAdministratorRemains) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, std::int16_t>> users;
    const char* deleted;
    std::size_t namesInList;
    bool refused;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {"a plain user", {{"Ana", 0}, {"Bea", 2}}, "Bea", 2, false, {"Ana:0"}},
      {"the only administrator", {{"Ana", 0}, {"Bea", 2}}, "Ana", 2, true, {"Ana:0", "Bea:2"}},
      {"one of two administrators", {{"Ana", 0}, {"Bea", 0}, {"Cris", 2}}, "ana", 3, false, {"Bea:0", "Cris:2"}},
      {"the last user", {{"Ana", 0}}, "Ana", 1, false, {}},
      {"a quote in the name", {{"Ana", 0}, {"O'Neil", 2}}, "O'Neil", 2, false, {"Ana:0"}},
      {"an empty list", {{"Ana", 0}}, "Ana", 0, false, {"Ana:0"}},
  };
  for (const Case& row : cases) {
    modQZ::ConexionBD().execute("DELETE FROM Usuarios");
    for (const auto& [name, role] : row.users) addUser(name, "1234", role);
    if (row.refused) messages.expect("Error borrar", "No puedes eliminar el usuario administrador");
    security.TornarCalcularValidar = false;
    monitor::deleteUser(row.deleted, row.namesInList, security);
    EXPECT_EQ(users(), row.left) << row.what;
    EXPECT_TRUE(security.TornarCalcularValidar) << row.what;
  }
}

// Deleting the last user also clears the identified name and sets the type back to 0.
TEST_F(UserAdminRulesTest, DeletingTheLastUserForgetsWhoWasIdentified) {
  addUser("Ana", "1234", 0);
  EXPECT_EQ(security.GetTipoS(), 1);
  EXPECT_EQ(security.GetNom(), "Ana");
  monitor::deleteUser("Ana", 1, security);
  EXPECT_EQ(security.GetNom(), "");
  EXPECT_EQ(security.GetTipoS(), 0);
}
