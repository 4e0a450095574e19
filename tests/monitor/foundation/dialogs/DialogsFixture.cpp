/*
 * Gives the user dialogs a fresh database with cheap password hashing. It reads the Usuarios table
 * back directly, or through python3, to check what the dialogs stored.
 */
#include "tests/monitor/foundation/dialogs/DialogsFixture.h"

#include <cstdlib>

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/PasswordHash.h"

DialogsTest::DialogsTest() {
  // 1000 iterations keep each hash fast; the variable is set before the database opens and before
  // anything hashes, and the destructor removes it.
  setenv("TESSIVANE_PASSWORD_ITERATIONS", "1000", 1);
  openDatabase();
}

DialogsTest::~DialogsTest() { unsetenv("TESSIVANE_PASSWORD_ITERATIONS"); }

void DialogsTest::addUser(const std::string& name, const std::string& password, std::int16_t role) {
  modQZ::ConexionBD()
      .prepare("INSERT INTO Usuarios (nombre, password, rol) VALUES (?1, ?2, ?3)")
      .bind(1, name)
      .bind(2, monitor::hashPassword(password).value())
      .bind(3, role)
      .run();
}

std::vector<std::string> DialogsTest::users() {
  std::vector<std::string> rows;
  Statement select = modQZ::ConexionBD().prepare("SELECT nombre, rol FROM Usuarios ORDER BY idUser");
  while (select.step()) rows.push_back(select.text(0) + ":" + std::to_string(select.integer(1)));
  return rows;
}

std::string DialogsTest::storedPassword(const std::string& name) {
  Statement select = modQZ::ConexionBD().prepare("SELECT password FROM Usuarios WHERE nombre = ?1");
  select.bind(1, name);
  return select.step() ? select.text(0) : "";
}

bool DialogsTest::pythonFindsPassword(const std::string& name, const std::string& typed) {
  // The script splits the stored text on "$" into four parts: scheme, iterations, base64 salt and
  // base64 hash. It derives the hash of the upper-cased typed password with that salt and count.
  const std::string output = runPython(R"py(
import base64, hashlib, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
scheme, iterations, salt, expected = db.execute(
    "SELECT password FROM Usuarios WHERE nombre = ?", (sys.argv[2],)).fetchone()[0].split("$")
derived = hashlib.pbkdf2_hmac("sha256", sys.argv[3].upper().encode(), base64.b64decode(salt), int(iterations))
print(scheme == "pbkdf2_sha256" and derived == base64.b64decode(expected))
)py", databaseFile().string() + " '" + name + "' '" + typed + "'");
  // print writes the Python boolean and a newline, so only a match gives exactly "True\n".
  return output == "True\n";
}
