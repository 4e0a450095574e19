/*
 * Implements the fixture behind the foundation tests. The constructor points the program's clock
 * at the fixture's own moment and resets the settings and security globals. The destructor closes
 * the shared database connection and gives the clock back. Further helpers create and open the
 * database, damage its file through a Python script, load a settings file, and read the log of the
 * clock's current day. dayLog and dayLogLines follow every setNow.
 */
#include "tests/monitor/foundation/FoundationFixture.h"

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DatabaseSchema.h"
#include "monitor/foundation/DayLog.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/Program.h"

FoundationTest::FoundationTest() {
  // The lambda captures this, so the destructor must clear the clock before the fixture is gone. A
  // setNow takes effect at the very next call.
  monitor::setClock([this] { return now_; });
  GlobalVars::configuracio() = Configuracio();
  GlobalVars::seguretat() = Seguretat();
}

FoundationTest::~FoundationTest() {
  // The connection is global, so closing it here keeps one test's open database from reaching the
  // next test.
  modQZ::ConexionBD().close();
  monitor::setClock({});
}

void FoundationTest::openDatabase() {
  // For a new database the tests expect CrearBD to return false and AbrirBD to return true.
  ASSERT_FALSE(modQZ::CrearBD());
  ASSERT_TRUE(modQZ::AbrirBD());
}

std::string FoundationTest::damagedDatabase(const std::string& page) {
  EXPECT_FALSE(modQZ::CrearBD());
  // The script writes 3000 rows so the file spans many pages. It maps "first", "middle" and "last"
  // to pages 1, pages/2 and pages, then writes at (page - 1) × page size; with 40 pages, "middle"
  // writes at 19 × size. The seed of 45 makes the damage the same on every run. The output is
  // either quick_check's answer or the error's text.
  return runPython(R"py(
import random, sqlite3, sys
database, which = sys.argv[1], sys.argv[2]
db = sqlite3.connect(database)
db.executemany("INSERT INTO Procesados (fechaQZ, importeVenta, estado, id1) VALUES ('2025-01-30 10:00:00', ?, 'OK', ?)",
               [(i, "T%d" % i) for i in range(3000)])
db.commit()
pages, size = db.execute("PRAGMA page_count").fetchone()[0], db.execute("PRAGMA page_size").fetchone()[0]
db.close()
with open(database, "r+b") as file:
    file.seek(({"first": 1, "middle": pages // 2, "last": pages}[which] - 1) * size)
    file.write(random.Random(45).randbytes(2048))
try:
    print(sqlite3.connect(database).execute("PRAGMA quick_check").fetchone()[0])
except sqlite3.DatabaseError as error:
    print(error)
)py",
                   databaseFile().string() + " " + page);
}

void FoundationTest::writeSettingsFile(const std::string& text) {
  writeFile(rutaConfiguracion(), text);
  // Loads the written file through the same reader the program uses.
  GlobalVars::configuracio().LeerCfgIni(rutaConfiguracion());
}

std::string FoundationTest::dayLog() const {
  // The name comes from now_, so after a setNow to another day this reads that day's file.
  return readFile(modQZ::carpetaLog() / ("Tessivane" + monitor::formatCompactDate(now_) + ".log"));
}

std::vector<std::string> FoundationTest::dayLogLines() const {
  std::vector<std::string> lines;
  const std::string log = dayLog();
  for (std::size_t start = 0; start < log.size();) {
    const std::size_t end = log.find("\r\n", start);
    const std::string line = log.substr(start, end - start);
    // Skips the first two " - " separators, the ones after the version and after the time. "v1 -
    // 14:05:09 - A - B" gives "A - B".
    lines.push_back(line.substr(line.find(" - ", line.find(" - ") + 3) + 3));
    // Without a final CRLF, find returns npos, the substring runs to the end and the loop stops. A
    // trailing CRLF adds no empty line.
    start = end == std::string::npos ? log.size() : end + 2;
  }
  return lines;
}

std::string FoundationTest::runPython(const std::string& program, const std::string& arguments) {
  const std::filesystem::path script = folders.root() / "script.py";
  writeFile(script, program);
  int status = -1;
  // The command goes through the shell with stderr merged in, so a failing script shows its
  // message. Callers quote any argument the shell would change.
  const std::string output = runCommand(std::string(MORVANTILE_PYTHON) + " " + script.string() + " " + arguments + " 2>&1", &status);
  EXPECT_EQ(status, 0) << output;
  return output;
}

std::filesystem::path FoundationTest::databaseFile() const { return modQZ::rutaBaseDatos(); }
