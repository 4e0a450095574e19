/*
 * Checks how modQZ creates, completes, opens and watches the program's SQLite file. CrearBD
 * returns nothing on success or the message it refused the file with, and it must refuse an
 * unreadable, locked, damaged or write-protected file without changing a byte. AbrirBD opens only
 * an existing file, showing a message box and writing a day-log line when it cannot. The sqlite3
 * shell and Python scripts read the same file to give the expected output.
 * ComprobarFicheroBaseDatos tells whether the open file is still in place, was put back, or was
 * replaced by another.
 */
#include "monitor/foundation/DatabaseSchema.h"

#include <sys/stat.h>

#include "monitor/foundation/DatabaseConnection.h"
#include "tests/monitor/foundation/DatabaseLockHolder.h"
#include "tests/monitor/foundation/FoundationFixture.h"
#include "tests/support/UnprivilegedRun.h"

namespace fs = std::filesystem;

namespace {

// The exact text that the sqlite3 shell's .schema must print for a newly created file.
const fs::path kGoldenSchema = fs::path(MORVANTILE_SOURCE_DIR) / "tests/monitor/foundation/golden/Tessivan2.schema";

class DatabaseSchemaTest : public FoundationTest {
 protected:
  std::string schema() { return runCommand("sqlite3 " + databaseFile().string() + " .schema"); }
  // SQLite raises schema_version on every schema change, so an equal value means no change was
  // made.
  std::string schemaVersion() { return runCommand("sqlite3 " + databaseFile().string() + " 'PRAGMA schema_version'"); }

  // The creation and the opening both refuse the file, say why in the same words and write
  // nothing to it.
  void expectCreationFailsLeavingTheFileAlone(const std::string& openError, const std::string& told) {
    const std::string before = readFile(databaseFile());
    // Returns the refusal text, or nothing on success as the other tests assert.
    const std::optional<std::string> refused = modQZ::CrearBD();
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->starts_with(told)) << *refused;
    EXPECT_EQ(readFile(databaseFile()), before);
    messages.expect("Error de configuración", told);
    EXPECT_FALSE(modQZ::AbrirBD());
    EXPECT_EQ(readFile(databaseFile()), before);
    // The creation's failure and the opening's failure are both logged. The opening's line reads
    // like " - ERROR_5 - database is locked: <path>\r\n", with openError carrying SQLite's code
    // and message.
    EXPECT_NE(dayLog().find("CREARBD_ERROR_"), std::string::npos) << dayLog();
    EXPECT_NE(dayLog().find(" - ERROR_" + openError + ": " + databaseFile().string() + "\r\n"), std::string::npos)
        << dayLog();
    EXPECT_FALSE(modQZ::ConexionBD().isOpen());
  }

  // Joins the words and the file path, e.g. "La base de datos está dañada: <path>\n"; callers may
  // append SQLite's message after it.
  std::string told(const std::string& words) const { return words + " " + databaseFile().string() + "\n"; }
};

}  // namespace

TEST_F(DatabaseSchemaTest, ANewFileHoldsTheGoldenSchemaForItsOwnerOnly) {
  modQZ::CrearBD();
  EXPECT_EQ(schema(), readFile(kGoldenSchema));
  struct stat info {};
  ASSERT_EQ(stat(databaseFile().c_str(), &info), 0);
  // Only the owner may read and write the new file.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_TRUE(modQZ::AbrirBD());
  // A clean creation and opening log nothing.
  EXPECT_EQ(dayLog(), "");
}

TEST_F(DatabaseSchemaTest, ASecondRunChangesNothing) {
  modQZ::CrearBD();
  const std::string version = schemaVersion();
  const std::string bytes = readFile(databaseFile());
  modQZ::CrearBD();
  EXPECT_EQ(schemaVersion(), version);
  EXPECT_EQ(readFile(databaseFile()), bytes);
}

TEST_F(DatabaseSchemaTest, AnOlderFileIsCompletedInPlace) {
  // Builds a file with an older layout from the golden schema. It drops comments and
  // sqlite_sequence, which SQLite makes on its own, and leaves out a view, several indexes, the
  // ColaCambios table and its triggers. It also strips trailing columns from three tables, spells
  // CIERRES in capitals and gives the Cola pair index another name. Last, it adds rows that must
  // survive.
  runPython(R"py(
import re, sqlite3, sys
golden = open(sys.argv[1], encoding="utf-8").read()
db = sqlite3.connect(sys.argv[2])
for statement in golden.split(";\n"):
    statement = re.sub(r"\s*/\*.*?\*/", "", statement, flags=re.S).strip()
    if not statement or "sqlite_sequence" in statement:
        continue
    if statement.startswith(("CREATE VIEW v_cola_grupos_id ", "CREATE INDEX Accesos_lugar ",
                             "CREATE INDEX Procesados_periodo ", "CREATE INDEX Procesados_cambioDebido ",
                             "CREATE INDEX MachineJournal_recovery ", "CREATE INDEX Cola_reenvioDe ",
                             "CREATE INDEX Procesados_reenvioDe ", "CREATE TABLE ColaCambios ",
                             "CREATE TRIGGER ColaCambios_")):
        continue
    statement = statement.replace(
        ", usuario VARCHAR(50) COLLATE NOCASE, periodo INTEGER NOT NULL DEFAULT 0, tardioDe INTEGER NOT NULL DEFAULT 0, "
        "cambioDebido INTEGER NOT NULL DEFAULT 0, reenvioDe INTEGER DEFAULT 0)",
        ")")
    statement = statement.replace(", manual INTEGER NOT NULL DEFAULT 0, reenvioDe INTEGER DEFAULT 0)",
                                  ", manual INTEGER NOT NULL DEFAULT 0)")
    statement = statement.replace(", tardios INTEGER NOT NULL DEFAULT 0, ultimaLlamada INTEGER)", ")")
    statement = statement.replace("CREATE TABLE Cierres ", "CREATE TABLE CIERRES ")
    statement = statement.replace("CREATE INDEX Cola_id ON Cola (id1, id2)", "CREATE INDEX ix_cola_pair ON Cola (id1, id2)")
    db.execute(statement)
db.execute("INSERT INTO Cola (fecha, importe, id1, id2, idcaja) VALUES ('2025-01-30 10:00:00', 1250, 'T1', 'A', 3)")
db.execute("INSERT INTO Procesados (fechaQZ, importeVenta, estado, id1) VALUES ('2025-01-30 10:01:00', 800, 'OK', 'T0')")
# An incident discarded before the last closing, the closing's own row, one discarded since: that
# version's closing counted neither, so the next one counts both, the first as the closed period's.
for id1, closing in (("D1", -1), ("C1", 1), ("D2", -1)):
    db.execute("INSERT INTO Procesados (importeVenta, cobrado, estado, id1, idCierre) VALUES (500, 500, 'ERROR', ?, ?)",
               (id1, closing))
db.execute("INSERT INTO CIERRES (fecha, saldoInicial) VALUES ('2025-01-29 20:00:00', 5000)")
db.commit()
)py", kGoldenSchema.string() + " " + databaseFile().string());

  // Completes the older file in place.
  modQZ::CrearBD();

  // Compares every schema entry with the golden ones, ignoring case and comments, then prints the
  // surviving rows and the columns and values the completion added.
  const std::string output = runPython(R"py(
import re, sqlite3, sys
# Names compare without regard to case, so the capital CIERRES counts as the golden Cierres.
golden = {s.strip().lower() for s in open(sys.argv[1], encoding="utf-8").read().split(";\n") if s.strip()}
db = sqlite3.connect(sys.argv[2])
found = {row[0].lower() for row in db.execute("SELECT sql FROM sqlite_schema WHERE sql IS NOT NULL")}
golden = {re.sub(r"\s*/\*.*?\*/", "", g, flags=re.S).rstrip(";").strip() for g in golden}
print("missing:", sorted(golden - found))
print("extra:", sorted(found - golden))
print(db.execute("SELECT idQZ, importe, id1 FROM Cola").fetchall())
print(db.execute("SELECT idQZ, importeVenta, estado, id1, usuario FROM Procesados WHERE id1 = 'T0'").fetchall())
print(db.execute("SELECT id1, idCierre, periodo, tardioDe FROM Procesados WHERE idCierre IS NOT NULL").fetchall())
print(db.execute("SELECT saldoInicial, ultimaLlamada FROM Cierres").fetchall())
print([row[1] for row in db.execute("PRAGMA table_info(Procesados)")][-1])
# Rows written before the link of the register's resend existed have none; rows written since, 0.
db.execute("INSERT INTO Cola (id1) VALUES ('T2')")
print(db.execute("SELECT id1, reenvioDe FROM Cola").fetchall(),
      db.execute("SELECT count(*) FROM Procesados WHERE reenvioDe IS NULL").fetchall())
)py", kGoldenSchema.string() + " " + databaseFile().string());
  // The foreign-named index stays beside the golden one, and the old rows keep their ids. usuario
  // is NULL for the old row. D1 gets tardioDe 1 with periodo 0, and C1 gets periodo 1. The old
  // closing gets ultimaLlamada 0. reenvioDe is NULL on the four older Procesados rows and on the
  // old Cola row, but 0 on the new one.
  EXPECT_EQ(output,
            "missing: []\n"
            "extra: ['create index ix_cola_pair on cola (id1, id2)']\n"
            "[(1, 1250, 'T1')]\n"
            "[(1, 800, 'OK', 'T0', None)]\n"
            "[('D1', -1, 0, 1), ('C1', 1, 1, 0), ('D2', -1, 0, 0)]\n"
            "[(5000, 0)]\n"
            "reenvioDe\n"
            "[('T1', None), ('T2', 0)] [(4,)]\n");
}

TEST_F(DatabaseSchemaTest, TheChecksIgnoreCaseButNotForeignIndexNames) {
  openDatabase();
  Database& database = modQZ::ConexionBD();
  database.execute("CREATE INDEX my_own_name ON Cola (idcaja)");
  // Table and view names match whatever their case.
  EXPECT_TRUE(modQZ::ExisteTabla(database, "COLA"));
  EXPECT_TRUE(modQZ::ExisteTabla(database, "V_COLA_GRUPOS_ID"));
  EXPECT_FALSE(modQZ::ExisteTabla(database, "colas"));
  EXPECT_TRUE(modQZ::ExisteIndice(database, "cola", "IDCAJA"));
  // An index the program did not create, here my_own_name on Cola, is not reported by its own
  // name.
  EXPECT_FALSE(modQZ::ExisteIndice(database, "cola", "my_own_name"));
  EXPECT_FALSE(modQZ::ExisteIndice(database, "procesados", "nombre"));
  EXPECT_TRUE(modQZ::ExisteColumna(database, "PROCESADOS", "USUARIO"));
  EXPECT_FALSE(modQZ::ExisteColumna(database, "procesados", "missing"));
  // A column looked up in a missing table throws instead of returning false.
  EXPECT_THROW(modQZ::ExisteColumna(database, "missing", "usuario"), DatabaseError);
}

TEST_F(DatabaseSchemaTest, AFileThatIsNotADatabaseIsNeverWritten) {
  // Bytes that do not form an SQLite file; SQLite answers with code 26, file is not a database.
  writeFile(databaseFile(), "Standard Jet DB\0 and more bytes of an Access file, not SQLite");
  expectCreationFailsLeavingTheFileAlone("26 - file is not a database",
                                         told("La base de datos está dañada:") + "file is not a database\n");
}

TEST_F(DatabaseSchemaTest, AFileLockedByAnotherProgramIsLeftAlone) {
  // Creates a complete file first; no refusal text means success.
  ASSERT_FALSE(modQZ::CrearBD());
  // BEGIN EXCLUSIVE keeps every other connection from reading or writing until the holder goes out
  // of scope.
  DatabaseLockHolder holder(databaseFile(), folders.root() / "locked");
  expectCreationFailsLeavingTheFileAlone("5 - database is locked",
                                         told("La base de datos está en uso por otro programa:"));
}

// A complete file is only read: another program's write lock (a backup's) does not stop it.
TEST_F(DatabaseSchemaTest, ACompleteFileIsCheckedBesideAnotherProgramsWriteLock) {
  ASSERT_FALSE(modQZ::CrearBD());
  const std::string bytes = readFile(databaseFile());
  // BEGIN IMMEDIATE still lets others read, and reading is all that a complete file needs.
  const DatabaseLockHolder writer(databaseFile(), folders.root() / "writing", "BEGIN IMMEDIATE");
  EXPECT_FALSE(modQZ::CrearBD());
  EXPECT_EQ(readFile(databaseFile()), bytes);
}

// Damage that SQLite's quick check finds, in a middle or the last page, refuses the file before
// anything is written to it.
TEST_F(DatabaseSchemaTest, ADamagedFileIsRefusedUntouched) {
  for (const char* page : {"middle", "last"}) {
    fs::remove(databaseFile());
    // The damaged file's quick_check report must differ from ok, so SQLite itself sees the damage.
    EXPECT_NE(damagedDatabase(page), "ok\n") << page;
    const std::string bytes = readFile(databaseFile());
    const std::optional<std::string> refused = modQZ::CrearBD();
    ASSERT_TRUE(refused) << page;
    EXPECT_TRUE(refused->starts_with(told("La base de datos está dañada:") + "database disk image is malformed: "))
        << *refused;
    EXPECT_EQ(readFile(databaseFile()), bytes) << page;
    // Code 11 goes to the day log along with SQLite's message.
    EXPECT_NE(dayLog().find("CREARBD_ERROR_11 - database disk image is malformed: "), std::string::npos) << dayLog();
  }
}

TEST_F(DatabaseSchemaTest, AFileWithoutTheProgramsTablesIsNotOpened) {
  const struct {
    const char* name;
    const char* sql;
    const char* error;
  } cases[] = {
      {"another program's database", "CREATE TABLE Usuarios (x); CREATE TABLE Accesos (x);", "1 - no such table: cola"},
      {"an empty file", "", "1 - no such table: Usuarios"},
  };
  for (const auto& file : cases) {
    fs::remove(databaseFile());
    // Each case writes its own file through Python; the empty script leaves a file with no tables.
    runPython("import sqlite3, sys\nsqlite3.connect(sys.argv[1]).executescript(sys.argv[2])\n",
              "'" + databaseFile().string() + "' '" + file.sql + "'");
    const std::string error = file.error;
    messages.expect("Error de configuración",
                    told("No se puede usar la base de datos:") + error.substr(error.find(" - ") + 3));
    EXPECT_FALSE(modQZ::AbrirBD()) << file.name;
    EXPECT_FALSE(modQZ::ConexionBD().isOpen()) << file.name;
    EXPECT_NE(dayLog().find(" - ERROR_" + std::string(file.error) + ": "), std::string::npos) << file.name;
  }
  // CrearBD adds the tables to the last case's empty file, after which the file opens.
  modQZ::CrearBD();
  EXPECT_TRUE(modQZ::AbrirBD()) << "the next start's creation completes the empty file";
}

TEST_F(DatabaseSchemaTest, AMissingFileIsNotCreatedByOpening) {
  messages.expect("Error de configuración", "No se encuentra la base de datos de Tessivane");
  EXPECT_FALSE(modQZ::AbrirBD());
  // Opening never creates the file: it shows the box, logs a single line and leaves the path
  // empty.
  EXPECT_FALSE(fs::exists(databaseFile()));
  const std::string log = dayLog();
  EXPECT_TRUE(log.ends_with(" - No se encuentra el fichero de configuración de la aplicación\r\n")) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
}

TEST_F(DatabaseSchemaTest, AnOpenConnectionIsNotOpenedAgain) {
  openDatabase();
  fs::remove(databaseFile());
  // An already open connection is kept, so the removed file does not matter to AbrirBD.
  EXPECT_TRUE(modQZ::AbrirBD());
}

TEST_F(DatabaseSchemaTest, AWriteProtectedFileFails) {
  if (ranAsUnprivilegedUser()) return;  // root writes to a write-protected file
  ASSERT_FALSE(modQZ::CrearBD());
  // Owner read only, 0400.
  fs::permissions(databaseFile(), fs::perms::owner_read);
  expectCreationFailsLeavingTheFileAlone("8 - the database file is write-protected",
                                         told("No se puede escribir en la base de datos:") +
                                             "the database file is write-protected\nCompruebe que se pueden leer y "
                                             "escribir el fichero");
}

// A file removed under the open connection is written back whole, for its owner only, and the
// connection writes to it again; another file that took its place is never touched.
TEST_F(DatabaseSchemaTest, ARemovedFileIsPutBackWithAllTheConnectionHeldAndAFileInItsPlaceIsLeftAlone) {
  using Estado = modQZ::EstadoFicheroBaseDatos::Estado;
  // Reads ids with the sqlite3 shell from whatever file sits at the path, not through the
  // program's connection.
  const auto historial = [&] {
    return runCommand("sqlite3 " + databaseFile().string() + " 'SELECT id FROM historial'");
  };
  const auto add = [](const std::string& id) {
    modQZ::ConexionBD().execute("INSERT INTO historial (id, fecha) VALUES ('" + id + "', '2025-01-31 10:00:00')");
  };
  modQZ::CrearBD();
  ASSERT_TRUE(modQZ::AbrirBD());
  add("before");
  EXPECT_EQ(modQZ::ComprobarFicheroBaseDatos().estado, Estado::EnSuSitio);

  // With the file removed under the open connection, the next write must throw with fileMoved()
  // instead of writing to the file that no longer has a name.
  fs::remove(databaseFile());
  try {
    add("refused");
    ADD_FAILURE() << "SQLite wrote to a removed file";
  } catch (const DatabaseError& error) {
    EXPECT_TRUE(error.fileMoved()) << error.what();
  }
  // The check writes the connection's data back to the path with mode 0600 and reports Repuesto.
  EXPECT_EQ(modQZ::ComprobarFicheroBaseDatos().estado, Estado::Repuesto);
  struct stat info {};
  ASSERT_EQ(stat(databaseFile().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  add("after");
  // The refused row is absent, and both rows written through the connection are in the restored
  // file.
  EXPECT_EQ(historial(), "before\nafter\n");
  EXPECT_EQ(modQZ::ComprobarFicheroBaseDatos().estado, Estado::EnSuSitio);

  // A different file placed at the path must be reported as Sustituido and left byte for byte as
  // it is.
  fs::rename(databaseFile(), fs::path(databaseFile()).concat(".aside"));
  writeFile(databaseFile(), "another program's file");
  EXPECT_EQ(modQZ::ComprobarFicheroBaseDatos().estado, Estado::Sustituido);
  EXPECT_EQ(readFile(databaseFile()), "another program's file");
  fs::remove(databaseFile());
  // Once the path is empty again, the check puts the connection's data back.
  EXPECT_EQ(modQZ::ComprobarFicheroBaseDatos().estado, Estado::Repuesto);
  EXPECT_EQ(historial(), "before\nafter\n");
}
