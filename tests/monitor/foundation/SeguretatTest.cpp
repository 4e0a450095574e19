/*
 * Tests Seguretat's access check on a fresh database. Users are inserted straight into Usuarios, a
 * scripted prompt answers any login, and the expected message is armed before each check.
 * Afterwards the tests read back the Accesos table and the access entries of the day log, so a
 * grant that must be recorded shows exactly one new row and one new log entry.
 */
#include "monitor/foundation/Seguretat.h"

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/GlobalVars.h"
#include "tests/fakes/ScriptedLoginPrompt.h"
#include "tests/monitor/foundation/FoundationFixture.h"

namespace {

class SeguretatTest : public FoundationTest {
 protected:
  SeguretatTest() { openDatabase(); }

  void addUser(const std::string& name, int role) {
    Statement insert = modQZ::ConexionBD().prepare("INSERT INTO Usuarios (nombre, password, rol) VALUES (?1, '', ?2)");
    insert.bind(1, name).bind(2, role).run();
  }

  std::vector<std::string> accesses() {
    std::vector<std::string> rows;
    Statement select = modQZ::ConexionBD().prepare("SELECT fecha, usuario, lugar FROM Accesos ORDER BY idAcceso");
    while (select.step()) rows.push_back(select.text(0) + " " + select.text(1) + " " + select.text(2));
    return rows;
  }

  std::size_t accessLines() const {
    std::size_t lines = 0;
    const std::string log = dayLog();
    // Counts marker occurrences across the whole day log, searching again from pos + 1 so no entry
    // is counted twice.
    for (std::size_t pos = log.find("APUNTA_ACCESS_"); pos != std::string::npos; pos = log.find("APUNTA_ACCESS_", pos + 1)) {
      ++lines;
    }
    return lines;
  }

  ScriptedLoginPrompt login;
};

}  // namespace

TEST_F(SeguretatTest, LevelMinimumRoleAndLoginDecideTheAccess) {
  struct Case {
    const char* users;  // roles of the users that exist
    int rolMinim;
    std::optional<LoginResult> login;  // nothing: no login may be asked
    bool granted;
    bool message;
    bool recorded;
  };
  const LoginResult admin{"ana", 0};
  const LoginResult authorised{"berta", 1};
  const LoginResult plainUser{"carlos", 2};
  const LoginResult nobody{};
  // A login is granted when its role number is at most the minimum: with users "02", the plain
  // user's role 2 passes minimum 2 but gets the refusal message at minimum 1. A cancelled login is
  // refused without a message. Without an administrator no login is asked, and only grants made
  // while one exists are recorded.
  const Case cases[] = {
      {"", 0, std::nullopt, true, false, false},
      {"1", 0, std::nullopt, true, false, false},
      {"0", 2, std::nullopt, true, false, true},
      {"0", 1, admin, true, false, true},
      {"01", 1, authorised, true, false, true},
      {"01", 0, authorised, false, true, false},
      {"0", 0, nobody, false, false, false},
      {"02", 2, plainUser, true, false, true},
      {"02", 1, plainUser, false, true, false},
      {"02", 0, admin, true, false, true},
      {"012", 1, nobody, false, false, false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(std::string("users ") + row.users + ", minimum role " + std::to_string(row.rolMinim));
    // The day log is not cleared along with the tables, so the entry count is taken again before
    // each check.
    modQZ::ConexionBD().execute("DELETE FROM Usuarios; DELETE FROM Accesos");
    const std::map<char, std::pair<std::string, int>> named = {
        {'0', {"ana", 0}}, {'1', {"berta", 1}}, {'2', {"carlos", 2}}};
    for (const char* role = row.users; *role; ++role) addUser(named.at(*role).first, named.at(*role).second);
    // A new Seguretat per row, so no level worked out for an earlier row's users carries over.
    Seguretat security;
    const std::size_t linesBefore = accessLines();
    if (row.login) login.expectLogin(*row.login);
    if (row.message) messages.expect("Usuarios", "Usuario no autorizado");
    EXPECT_EQ(security.ValidarUsuari(static_cast<std::int16_t>(row.rolMinim), "authCaja"), row.granted);
    EXPECT_EQ(accesses().size(), row.recorded ? 1u : 0u);
    EXPECT_EQ(accessLines() - linesBefore, row.recorded ? 1u : 0u);
  }
}

TEST_F(SeguretatTest, AccessesAreRecordedUnderTheLastIdentifiedName) {
  addUser("zoe", 0);
  addUser("ana", 0);
  Seguretat& security = GlobalVars::seguretat();
  EXPECT_EQ(security.GetTipoS(), 1);
  // Of two administrators, the second inserted is the one reported, so ties are not settled by
  // insertion order.
  EXPECT_EQ(security.GetNom(), "ana") << "ties go to the first name";
  EXPECT_TRUE(security.ValidarUsuari(2, "authCobro"));
  EXPECT_EQ(accesses(), std::vector<std::string>{"2025-01-31 14:05:09 ana authCobro"});
  EXPECT_NE(dayLog().find(" - APUNTA_ACCESS_ana-authCobro\r\n"), std::string::npos);

  login.expectLogin({});
  EXPECT_FALSE(security.ValidarUsuari(0, "authConfiguracion"));
  EXPECT_EQ(login.logins(), std::vector<bool>{false});
  // The cancelled login cleared the remembered name, so this record's user column is empty.
  EXPECT_TRUE(security.ValidarUsuari(2, "authCobro"));
  EXPECT_EQ(accesses().back(), "2025-01-31 14:05:09  authCobro") << "the cancelled login left no name";

  login.expectLogin({"zoe", 0});
  EXPECT_TRUE(security.ValidarUsuari(1, "authCambio"));
  EXPECT_EQ(login.logins().back(), true);
  EXPECT_EQ(accesses().back(), "2025-01-31 14:05:09 zoe authCambio");
}

TEST_F(SeguretatTest, TheLevelIsWorkedOutAgainOnlyWhenAsked) {
  addUser("ana", 0);
  addUser("pepe", 2);
  Seguretat& security = GlobalVars::seguretat();
  EXPECT_EQ(security.GetTipoS(), 2);
  EXPECT_EQ(security.GetNom(), "pepe");
  modQZ::ConexionBD().execute("DELETE FROM Usuarios WHERE rol = 2");
  // The level stays cached after the deletion; setting TornarCalcularValidar makes the next
  // GetTipoS work out both the level and the name again.
  EXPECT_EQ(security.GetTipoS(), 2);
  security.TornarCalcularValidar = true;
  EXPECT_EQ(security.GetTipoS(), 1);
  EXPECT_EQ(security.GetNom(), "ana");
  security.BorrarNom();
  EXPECT_EQ(security.GetNom(), "");
}
