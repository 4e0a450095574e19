#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "monitor/foundation/Database.h"

namespace modQZ {

/// How long a statement waits for another program's lock before it fails.
inline constexpr std::chrono::milliseconds kBusyTimeout{1000};

/// How long a statement of the work the window's thread does by itself (the queue's passes,
/// the order server's requests) waits for another program's lock: that thread also paints,
/// takes clicks and answers tills, so a lock holds it no longer than this, and the work that
/// met the lock is tried again later.
inline constexpr std::chrono::milliseconds kBusySlice{100};

/// The database file: Tessivan2.mdb in the program's folder.
std::filesystem::path rutaBaseDatos();

/// The program's one connection, closed until AbrirBD opens it; every statement and
/// transaction of the monitor runs on it.
Database& ConexionBD();

/// What identifies the connection in messages and log lines: the database file's path.
std::string CadenaConexion();

/// Opens ConexionBD when it is not open yet. The file must exist (it is never created here),
/// be a database whose schema can be read and holds every table of the program (a file that
/// CrearBD could not complete is refused), and be writable. False after a message saying why
/// (problemaBaseDatos) and a day-log line with SQLite's code and text.
bool AbrirBD();

/// What became of the database file under the open connection.
struct EstadoFicheroBaseDatos {
  enum class Estado {
    EnSuSitio,     // the connection's file stands at rutaBaseDatos()
    Repuesto,      // it had been removed; written back from the connection, which uses it again
    Desaparecido,  // removed, and it cannot be written back yet (`causa` says why)
    Sustituido,    // another file stands at its path, and is left alone
  };
  Estado estado = Estado::EnSuSitio;
  std::string causa;
};

/// Checks that the file ConexionBD has open is still the one at rutaBaseDatos() (SQLite's own
/// test). A file removed under the program (deleted or moved away) is written back from the
/// connection, which still reads all of it: a new file, readable by its owner only, put in
/// place whole and only while nothing stands there, and the connection opened again on it, so
/// nothing it held is lost, not even the journal of a machine call. Another file standing at
/// the path is never written to (SQLite refuses every write meanwhile). Checked outside a
/// transaction only: inside one, or when the path cannot be looked at, it reads as EnSuSitio
/// (the writes' own failures tell then).
EstadoFicheroBaseDatos ComprobarFicheroBaseDatos();

/// The text shown for a database failure: "Error nº <code> - <description>".
std::string textoError(const DatabaseError& error);

/// What the cashier is told of a database file that cannot be used, naming it: in use by
/// another program (its lock), damaged (SQLite finds it malformed or not a database), or that
/// it cannot be written or used, with SQLite's own words for the cause; each with what to mend.
std::string problemaBaseDatos(const DatabaseError& error);

}  // namespace modQZ
