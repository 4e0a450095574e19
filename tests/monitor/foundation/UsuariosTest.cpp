/*
 * Tests GuardarUsuario and rolDeUsuario on a fresh database, with the password hash iterations
 * lowered through the environment. save() arms the message the call must show before making it:
 * the long-password error above 40 characters, otherwise the title and text last set by
 * expectSaved or expectRefusal. users() reads back name:role in insertion order.
 */
#include "monitor/foundation/Usuarios.h"

#include <cstdlib>

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/PasswordHash.h"
#include "tests/monitor/foundation/FoundationFixture.h"

namespace {

class UsuariosTest : public FoundationTest {
 protected:
  UsuariosTest() {
    // The stored hash records its own iteration count, which the check below reads back from it.
    setenv("TESSIVANE_PASSWORD_ITERATIONS", "1000", 1);
    openDatabase();
  }
  ~UsuariosTest() override { unsetenv("TESSIVANE_PASSWORD_ITERATIONS"); }

  modQZ::ResultadoUsuario save(const std::string& name, const std::optional<std::string>& password, std::int16_t role) {
    if (password && password->size() > 40) {
      messages.expect("Error guardado", "La contraseña no puede tener más de 40 caracteres");
    } else {
      messages.expect(expectedTitle_, expectedText_);
    }
    return modQZ::GuardarUsuario(name, password, role);
  }

  void expectRefusal() {
    expectedTitle_ = "Error guardado";
    expectedText_ = "No puedes canviar el rol al unico usuario administrador";
  }
  void expectSaved() {
    expectedTitle_ = "Usuario guardado";
    expectedText_ = "Usuario guardado correctamente";
  }

  std::vector<std::string> users() {
    std::vector<std::string> rows;
    Statement select = modQZ::ConexionBD().prepare("SELECT nombre, rol FROM Usuarios ORDER BY idUser");
    while (select.step()) rows.push_back(select.text(0) + ":" + std::to_string(select.integer(1)));
    return rows;
  }

 private:
  std::string expectedTitle_ = "Usuario guardado";
  std::string expectedText_ = "Usuario guardado correctamente";
};

}  // namespace

TEST_F(UsuariosTest, ANewNameIsAddedAndAnExistingOneKeepsItsName) {
  EXPECT_EQ(save("Ana", "1111", 0), modQZ::ResultadoUsuario::Guardado);
  EXPECT_EQ(save("O'Neil", "2222", 2), modQZ::ResultadoUsuario::Guardado);
  // Another casing matches the stored name regardless of case: the name stays as first written,
  // and only the password changes.
  EXPECT_EQ(save("ANA", "3333", 0), modQZ::ResultadoUsuario::Guardado);
  EXPECT_EQ(users(), (std::vector<std::string>{"Ana:0", "O'Neil:2"}));
  EXPECT_EQ(modQZ::rolDeUsuario("ana", "3333"), 0);
  EXPECT_EQ(modQZ::rolDeUsuario("Ana", "1111"), std::nullopt);
  EXPECT_EQ(modQZ::rolDeUsuario("o'neil", "2222"), 2);
  EXPECT_EQ(modQZ::rolDeUsuario("nobody", "2222"), std::nullopt);
}

TEST_F(UsuariosTest, TheOnlyAdministratorKeepsTheRole) {
  save("A", "aaaa", 0);
  save("U", "uuuu", 2);
  expectRefusal();
  // A is the only role-0 user, so moving it to role 2 is refused.
  EXPECT_EQ(save("A", "aaaa", 2), modQZ::ResultadoUsuario::UltimoAdministrador);
  expectSaved();
  EXPECT_EQ(save("U", "uuuu", 0), modQZ::ResultadoUsuario::Guardado);
  EXPECT_EQ(save("A", "nueva", 0), modQZ::ResultadoUsuario::Guardado);
  // With U now at role 0, A may leave that role.
  EXPECT_EQ(save("A", std::nullopt, 1), modQZ::ResultadoUsuario::Guardado) << "U is an administrator now";
  EXPECT_EQ(users(), (std::vector<std::string>{"A:1", "U:0"}));
  EXPECT_EQ(modQZ::rolDeUsuario("A", "nueva"), 1) << "no password given keeps the stored one";
}

TEST_F(UsuariosTest, ALongPasswordIsRefusedAndNoPasswordIsStoredAsTyped) {
  EXPECT_EQ(save("Ana", std::string(41, 'x'), 0), modQZ::ResultadoUsuario::ContrasenaLarga);
  EXPECT_TRUE(users().empty());
  save("Ana", "SecretoAna", 0);
  // Closed before another process opens the database file.
  modQZ::ConexionBD().close();
  // The stored value is scheme$iterations$salt$hash, with the salt and hash in base64. PBKDF2 is
  // recomputed over the upper-cased password, so a match shows the password is folded to upper
  // case before hashing.
  const std::string output = runPython(R"py(
import base64, hashlib, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
scheme, iterations, salt, expected = db.execute("SELECT password FROM Usuarios").fetchone()[0].split("$")
derived = hashlib.pbkdf2_hmac("sha256", sys.argv[2].encode(), base64.b64decode(salt), int(iterations))
print(scheme, derived == base64.b64decode(expected))
)py", databaseFile().string() + " SECRETOANA");
  EXPECT_EQ(output, "pbkdf2_sha256 True\n");
  // Both greps ignore case, the first over text files and the second reading binary files as text,
  // so any spelling of the password anywhere under the root is found.
  const std::string found = runCommand("grep -rIil SecretoAna " + folders.root().string() + "; grep -rail SECRETOANA " +
                                       folders.root().string());
  EXPECT_EQ(found, "") << "the typed password is in no table, log or file";
}
