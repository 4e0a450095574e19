#include "monitor/foundation/DatabaseSchema.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DayLog.h"
#include "monitor/foundation/EarlierClosings.h"
#include "monitor/foundation/IniFiles.h"

namespace fs = std::filesystem;

namespace modQZ {

namespace {

// One object of the schema: made with `sql` when the check finds it missing. A table, a view
// or a trigger is checked by `name`; an index by `table` and `name`; a column likewise. Data
// that an earlier version left incomplete is completed by `complete` while `due` says it is.
struct SchemaStep {
  enum Kind { Table, Index, Column, Trigger, Data } kind;
  std::string_view table;
  std::string_view name;
  std::string_view sql;
  bool (*due)(Database&) = nullptr;
  void (*complete)(Database&) = nullptr;
};

// A trigger that logs in ColaCambios the orders a write to the queue touched (`logged`), and
// drops all but the last kCambiosColaGuardados entries: the log stays small whatever is written.
std::string queueChangesTrigger(std::string_view name, std::string_view event, std::string_view logged) {
  return "CREATE TRIGGER " + std::string(name) + " AFTER " + std::string(event) + " ON Cola BEGIN " +
         std::string(logged) + " DELETE FROM ColaCambios WHERE seq <= (SELECT max(seq) FROM ColaCambios) - " +
         std::to_string(kCambiosColaGuardados) + "; END";
}

bool existsTrigger(Database& database, std::string_view name) {
  Statement query = database.prepare("SELECT 1 FROM sqlite_schema WHERE type = 'trigger' AND name = ?1 COLLATE NOCASE");
  query.bind(1, name);
  return query.step();
}

// The schema in the order of its creation. Keys never reuse an id (AUTOINCREMENT); dates are
// "YYYY-MM-DD HH:MM:SS" text; amounts whole minor units; texts compare without regard to
// case. `usuario` is always added by ALTER TABLE, so new and completed files hold the same
// statements.
const std::vector<SchemaStep>& schemaSteps() {
  static const std::string inserted =
      queueChangesTrigger("ColaCambios_insert", "INSERT", "INSERT INTO ColaCambios (idQZ) VALUES (new.idQZ);");
  // An order moved to another id is told at both.
  static const std::string updated =
      queueChangesTrigger("ColaCambios_update", "UPDATE",
                          "INSERT INTO ColaCambios (idQZ) VALUES (old.idQZ); INSERT INTO ColaCambios (idQZ) "
                          "SELECT new.idQZ WHERE new.idQZ IS NOT old.idQZ;");
  static const std::string deleted =
      queueChangesTrigger("ColaCambios_delete", "DELETE", "INSERT INTO ColaCambios (idQZ) VALUES (old.idQZ);");
  static const std::vector<SchemaStep> steps = {
      {SchemaStep::Table, "", "Usuarios",
       "CREATE TABLE Usuarios (idUser INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT, "
       "nombre VARCHAR(20) COLLATE NOCASE, password VARCHAR(128) COLLATE NOCASE, rol INTEGER)"},
      {SchemaStep::Index, "Usuarios", "nombre", "CREATE UNIQUE INDEX Usuarios_nombre ON Usuarios (nombre)"},
      {SchemaStep::Table, "", "Accesos",
       "CREATE TABLE Accesos (idAcceso INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT, fecha TEXT, "
       "usuario VARCHAR(50) COLLATE NOCASE, lugar VARCHAR(50) COLLATE NOCASE)"},
      {SchemaStep::Index, "Accesos", "usuario", "CREATE INDEX Accesos_usuario ON Accesos (usuario)"},
      {SchemaStep::Index, "Accesos", "lugar", "CREATE INDEX Accesos_lugar ON Accesos (lugar)"},
      {SchemaStep::Table, "", "cola",
       "CREATE TABLE Cola (idQZ INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT, fecha TEXT, importe INTEGER, "
       "id1 VARCHAR(50) COLLATE NOCASE, id2 VARCHAR(50) COLLATE NOCASE, idcaja INTEGER, "
       "terminal VARCHAR(50) COLLATE NOCASE, vendedor VARCHAR(50) COLLATE NOCASE, "
       "formapago VARCHAR(50) COLLATE NOCASE, creditoError INTEGER, manual INTEGER NOT NULL DEFAULT 0)"},
      {SchemaStep::Index, "cola", "id", "CREATE INDEX Cola_id ON Cola (id1, id2)"},
      {SchemaStep::Index, "cola", "idcaja", "CREATE INDEX Cola_idCaja ON Cola (idcaja)"},
      // The queue's passes add up its amounts after every change: the index holds them, so the
      // sum reads it instead of every order.
      {SchemaStep::Index, "cola", "importe", "CREATE INDEX Cola_importe ON Cola (importe)"},
      // A pass that charges by itself finds the oldest order not held for the cashier at once,
      // however many are held.
      {SchemaStep::Index, "cola", "manual", "CREATE INDEX Cola_manual ON Cola (manual, idQZ)"},
      {SchemaStep::Table, "", "procesados",
       "CREATE TABLE Procesados (idQZ INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT, fechaQZ TEXT, "
       "fechaVenta TEXT, importeVenta INTEGER, cobrado INTEGER, devuelto INTEGER, saldoQZ INTEGER, "
       "estado VARCHAR(20) COLLATE NOCASE, id1 VARCHAR(50) COLLATE NOCASE, id2 VARCHAR(50) COLLATE NOCASE, "
       "idcaja INTEGER, terminal VARCHAR(50) COLLATE NOCASE, vendedor VARCHAR(50) COLLATE NOCASE, "
       "formapago VARCHAR(50) COLLATE NOCASE, error VARCHAR(255) COLLATE NOCASE, idCierre INTEGER, idcola INTEGER)"},
      {SchemaStep::Index, "procesados", "id", "CREATE INDEX Procesados_id ON Procesados (id1, id2)"},
      {SchemaStep::Index, "procesados", "idcaja", "CREATE INDEX Procesados_idcaja ON Procesados (idcaja)"},
      // The registers list the open period's rows, and a closing stamps them, by idCierre.
      {SchemaStep::Index, "procesados", "idCierre", "CREATE INDEX Procesados_idCierre ON Procesados (idCierre)"},
      {SchemaStep::Column, "procesados", "usuario",
       "ALTER TABLE Procesados ADD COLUMN usuario VARCHAR(50) COLLATE NOCASE"},
      {SchemaStep::Table, "", "cierres",
       "CREATE TABLE Cierres (idCierre INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT, fecha TEXT, "
       "saldoInicial INTEGER, cobros INTEGER, abonos INTEGER, ingresos INTEGER, pagos INTEGER, saldoQZ INTEGER, "
       "importeCierre INTEGER, cambioBilletes INTEGER, cambioMonedas INTEGER, cajonBilletes INTEGER, "
       "cajonMonedas INTEGER)"},
      {SchemaStep::Table, "", "v_cola_agrupar_id",
       "CREATE VIEW v_cola_agrupar_id AS SELECT * FROM cola WHERE id1||' '||id2 IN "
       "(SELECT Cola.id1||' '||Cola.id2 FROM Cola GROUP BY Cola.id1, Cola.id2 HAVING Count(Cola.idcaja)>1)"},
      {SchemaStep::Table, "", "v_cola_grupos_id",
       "CREATE VIEW v_cola_grupos_id AS SELECT id1, id2, sum(importe) as SumaGrupo FROM Cola "
       "GROUP BY Cola.id1, Cola.id2 HAVING Count(Cola.idcaja)>1"},
      {SchemaStep::Table, "", "v_cola_grupos_quenlido",
       "CREATE VIEW v_cola_grupos_quenlido AS SELECT fecha,vendedor,formapago,terminal,SUM(Importe) AS sumaGrupo "
       "FROM cola GROUP BY fecha,vendedor,formapago,terminal HAVING Count(idCaja)>1"},
      {SchemaStep::Table, "", "historial",
       "CREATE TABLE historial (idHis INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT, "
       "id VARCHAR(255) COLLATE NOCASE, fecha TEXT)"},
      {SchemaStep::Index, "historial", "id", "CREATE INDEX historial_id ON historial (id)"},
      // One row per money-moving machine call, committed before the call and again with its
      // outcome, so a crash between the call and its record is settled at the next start. The
      // reference holds a grouped charge's whole list, whatever its length: SQLite keeps a
      // text's length whatever the declared one.
      {SchemaStep::Table, "", "MachineJournal",
       "CREATE TABLE MachineJournal (id INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT, fecha TEXT, "
       "operation VARCHAR(50) COLLATE NOCASE, queueId INTEGER, amount INTEGER, reference VARCHAR(255) COLLATE NOCASE, "
       "state VARCHAR(20) COLLATE NOCASE, ok INTEGER, paidIn INTEGER, paidOut INTEGER, code INTEGER, "
       "text VARCHAR(255) COLLATE NOCASE)"},
      {SchemaStep::Index, "MachineJournal", "state",
       "CREATE INDEX MachineJournal_state ON MachineJournal (state, queueId)"},
      // The keys of the Procesados rows that book what the call moved, "," between them.
      {SchemaStep::Column, "MachineJournal", "booked", "ALTER TABLE MachineJournal ADD COLUMN booked TEXT"},
      // What the machine held (change, cash box) before the call, as earlier versions kept it.
      {SchemaStep::Column, "MachineJournal", "changeBefore",
       "ALTER TABLE MachineJournal ADD COLUMN changeBefore INTEGER"},
      {SchemaStep::Column, "MachineJournal", "cashBoxBefore",
       "ALTER TABLE MachineJournal ADD COLUMN cashBoxBefore INTEGER"},
      // How a call a death interrupted was settled: "holdings" from what the machine held after
      // it; "unexplained" when that moved otherwise than the call could, "unknown" when nothing
      // could tell (its orders wait for a user's word on what the customer paid); "confirmed"
      // once a user gave it.
      {SchemaStep::Column, "MachineJournal", "recovery",
       "ALTER TABLE MachineJournal ADD COLUMN recovery VARCHAR(20) COLLATE NOCASE"},
      // The calls that wait for a user's word are looked up by how they were settled, at every
      // filling of the incidents register, among all the calls a shop's years have made.
      {SchemaStep::Index, "MachineJournal", "recovery",
       "CREATE INDEX MachineJournal_recovery ON MachineJournal (recovery)"},
      // What the machine held piece by piece ("value:change:cashBox", "," between
      // denominations) before the call, and after it when a death cut it off: rows of earlier
      // versions hold only the totals above.
      {SchemaStep::Column, "MachineJournal", "holdingsBefore", "ALTER TABLE MachineJournal ADD COLUMN holdingsBefore TEXT"},
      {SchemaStep::Column, "MachineJournal", "holdingsAfter", "ALTER TABLE MachineJournal ADD COLUMN holdingsAfter TEXT"},
      // Of what a cash box's call handed over (paidOut), the value in coins; the rest is notes.
      // What the machine holds after a closing is told by it, whatever was moved by hand since.
      {SchemaStep::Column, "MachineJournal", "handedCoins", "ALTER TABLE MachineJournal ADD COLUMN handedCoins INTEGER"},
      // Of a closing's call that returned, the change it reported leaving: a closing booked
      // after a death closes with it, whatever was moved by hand before the machine was read.
      {SchemaStep::Column, "MachineJournal", "remainingChange",
       "ALTER TABLE MachineJournal ADD COLUMN remainingChange INTEGER"},
      // Of a cashier's call the program makes itself once a lost link came back, to finish the
      // call the link cut short: the Procesados row that booked that call, which its own rows
      // continue (reenvioDe), and which reads settled once they finish it; 0 for any other call.
      {SchemaStep::Column, "MachineJournal", "continues",
       "ALTER TABLE MachineJournal ADD COLUMN continues INTEGER NOT NULL DEFAULT 0"},
      {SchemaStep::Index, "MachineJournal", "continues",
       "CREATE INDEX MachineJournal_continues ON MachineJournal (continues) WHERE continues > 0"},
      // The cash period whose count holds the row's money: 0 while it is open, then the id of
      // the closing that closed it. idCierre is the registers' list, which a discard or an
      // archive leaves (-1); money the machine moved stays in its period whatever the list
      // says. Rows of an earlier version count as their closing counted them; what it left
      // out is placed once the closings are (EarlierClosings).
      {SchemaStep::Column, "procesados", "periodo",
       "ALTER TABLE Procesados ADD COLUMN periodo INTEGER NOT NULL DEFAULT 0; "
       "UPDATE Procesados SET periodo = idCierre WHERE idCierre > 0"},
      {SchemaStep::Index, "procesados", "periodo", "CREATE INDEX Procesados_periodo ON Procesados (periodo)"},
      // The closing whose period the machine moved the row's money in, when the row was booked
      // only after that closing (a word, or a held booking, on money moved before it): the
      // period counting it shows it apart as a late booking of that one. 0: none.
      {SchemaStep::Column, "procesados", "tardioDe",
       "ALTER TABLE Procesados ADD COLUMN tardioDe INTEGER NOT NULL DEFAULT 0"},
      // What a closing counted of late bookings for periods closed before it, and the last
      // journaled machine call it was made after (which tells what money moved before it).
      {SchemaStep::Column, "cierres", "tardios", "ALTER TABLE Cierres ADD COLUMN tardios INTEGER NOT NULL DEFAULT 0"},
      {SchemaStep::Column, "cierres", "ultimaLlamada", "ALTER TABLE Cierres ADD COLUMN ultimaLlamada INTEGER"},
      {SchemaStep::Data, "cierres", "ultimaLlamada", "", earlierClosingsToPlace, placeEarlierClosings},
      // The queued order whose next send pays out the change this incident tells of (the
      // customer paid more and got none back): the incidents register lists it, whatever
      // closing came, while the order owes it. 0: none.
      {SchemaStep::Column, "procesados", "cambioDebido",
       "ALTER TABLE Procesados ADD COLUMN cambioDebido INTEGER NOT NULL DEFAULT 0"},
      {SchemaStep::Index, "procesados", "cambioDebido",
       "CREATE INDEX Procesados_cambioDebido ON Procesados (cambioDebido) WHERE cambioDebido <> 0"},
      // Of an order the incidents register sent back, and of every row it leaves: the Procesados
      // row it sends back. The resend is queued under "ID1/ID2", a name a till's own sale may
      // hold, so it is found by this link. 0: none. Rows written before the link existed hold
      // NULL: an earlier version's resend among them is found by its name.
      {SchemaStep::Column, "cola", "reenvioDe",
       "ALTER TABLE Cola ADD COLUMN reenvioDe INTEGER DEFAULT 0; UPDATE Cola SET reenvioDe = NULL"},
      {SchemaStep::Index, "cola", "reenvioDe", "CREATE INDEX Cola_reenvioDe ON Cola (reenvioDe) WHERE reenvioDe > 0"},
      {SchemaStep::Column, "procesados", "reenvioDe",
       "ALTER TABLE Procesados ADD COLUMN reenvioDe INTEGER DEFAULT 0; UPDATE Procesados SET reenvioDe = NULL"},
      {SchemaStep::Index, "procesados", "reenvioDe",
       "CREATE INDEX Procesados_reenvioDe ON Procesados (reenvioDe) WHERE reenvioDe > 0"},
      // Which orders of the queue each write added, changed or removed, whoever wrote it (this
      // program, an earlier version, any other writer of the file), so that the queue's window
      // reads again only those.
      {SchemaStep::Table, "", "ColaCambios",
       "CREATE TABLE ColaCambios (seq INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT, idQZ INTEGER)"},
      {SchemaStep::Trigger, "", "ColaCambios_insert", inserted},
      {SchemaStep::Trigger, "", "ColaCambios_update", updated},
      {SchemaStep::Trigger, "", "ColaCambios_delete", deleted},
  };
  return steps;
}

bool exists(Database& database, const SchemaStep& step) {
  switch (step.kind) {
    case SchemaStep::Table:
      return ExisteTabla(database, step.name);
    case SchemaStep::Index:
      return ExisteIndice(database, step.table, step.name);
    case SchemaStep::Column:
      return ExisteColumna(database, step.table, step.name);
    case SchemaStep::Trigger:
      return existsTrigger(database, step.name);
    case SchemaStep::Data:
      return !step.due(database);
  }
  return false;
}

// An existing file must be an SQLite database (or empty, which SQLite reads as one with no
// tables) before anything is written to it.
void checkIsDatabase(const fs::path& file) {
  char header[16] = {};
  std::ifstream in(file, std::ios::binary);
  in.read(header, sizeof header);
  const std::streamsize length = in.gcount();
  if (length == 0) return;
  if (length < static_cast<std::streamsize>(sizeof header) || std::memcmp(header, "SQLite format 3", 16) != 0) {
    throw DatabaseError(SQLITE_NOTADB, "file is not a database");
  }
}

// A new file is made empty first, readable by its owner only, so SQLite never creates it with
// wider rights.
void createEmptyFile(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) throw DatabaseError(SQLITE_CANTOPEN, std::strerror(errno));
  ::close(fd);
}

void removeCreatedFile(const fs::path& file) {
  std::error_code ignored;
  fs::remove(file, ignored);
  fs::remove(fs::path(file).concat("-journal"), ignored);
}

// SQLite's quick check of every page, short of matching indexes to their tables: what a
// failing disk leaves in the middle or at the end of the file is found before anything is
// written there.
void checkIntact(Database& database) {
  Statement check = database.prepare("PRAGMA quick_check(1)");
  check.step();
  const std::string found = check.text(0);
  if (found != "ok") throw DatabaseError(SQLITE_CORRUPT, std::string(sqlite3_errstr(SQLITE_CORRUPT)) + ": " + found);
}

bool isComplete(Database& database) {
  for (const SchemaStep& step : schemaSteps()) {
    if (step.kind == SchemaStep::Column && !ExisteTabla(database, step.table)) return false;
    if (!exists(database, step)) return false;
  }
  return true;
}

// A complete file is only read, so another program's write lock does not stop the start.
void completeSchema(Database& database) {
  if (isComplete(database)) return;
  database.begin();
  for (const SchemaStep& step : schemaSteps()) {
    if (exists(database, step)) continue;
    if (step.complete) {
      step.complete(database);
    } else {
      database.execute(step.sql);
    }
  }
  database.commit();
}

}  // namespace

std::optional<std::string_view> TablaQueFalta(Database& database) {
  for (const SchemaStep& step : schemaSteps()) {
    if (step.kind == SchemaStep::Table && !ExisteTabla(database, step.name)) return step.name;
  }
  return std::nullopt;
}

bool ExisteTabla(Database& database, std::string_view name) {
  Statement query = database.prepare(
      "SELECT 1 FROM sqlite_schema WHERE type IN ('table', 'view') AND name = ?1 COLLATE NOCASE");
  query.bind(1, name);
  return query.step();
}

bool ExisteIndice(Database& database, std::string_view table, std::string_view index) {
  Statement query = database.prepare(
      "SELECT 1 FROM sqlite_schema WHERE type = 'index' AND tbl_name = ?1 COLLATE NOCASE "
      "AND name = (?1 || '_' || ?2) COLLATE NOCASE");
  query.bind(1, table).bind(2, index);
  return query.step();
}

bool ExisteColumna(Database& database, std::string_view table, std::string_view column) {
  if (!ExisteTabla(database, table)) throw DatabaseError(SQLITE_ERROR, "no such table: " + std::string(table));
  Statement query = database.prepare("SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2 COLLATE NOCASE");
  query.bind(1, table).bind(2, column);
  return query.step();
}

bool RegistraCambiosCola(Database& database) {
  Statement query = database.prepare(
      "SELECT count(*) FROM sqlite_schema WHERE (type = 'table' AND name = 'ColaCambios') OR (type = 'trigger' "
      "AND tbl_name = 'Cola' COLLATE NOCASE AND name IN ('ColaCambios_insert', 'ColaCambios_update', "
      "'ColaCambios_delete'))");
  query.step();
  return query.integer(0) == 4;
}

std::optional<std::string> CrearBD() {
  const fs::path file = rutaBaseDatos();
  Database catalogue;
  bool created = false;
  try {
    if (ExisteFichero(file)) {
      checkIsDatabase(file);
    } else {
      createEmptyFile(file);
      created = true;
    }
    catalogue.open(file, Database::OpenMode::ExistingFile, kBusyTimeout);
    if (!created) checkIntact(catalogue);
    if (catalogue.isReadOnly()) throw DatabaseError(SQLITE_READONLY, "the database file is write-protected");
    completeSchema(catalogue);
    return std::nullopt;
  } catch (const DatabaseError& error) {
    if (catalogue.inTransaction()) {
      try {
        catalogue.rollback();
      } catch (const DatabaseError&) {
        // Closing the connection below rolls back what is left.
      }
    }
    catalogue.close();
    // A file made here and left without its schema would be taken for a database at the
    // next start; an existing file stays as it was.
    if (created) removeCreatedFile(file);
    EscribirLog("CREARBD_ERROR_" + std::to_string(error.code()) + " - " + error.description() + ": " + file.string());
    return problemaBaseDatos(error);
  }
}

}  // namespace modQZ
