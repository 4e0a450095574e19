#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "monitor/foundation/Database.h"

namespace modQZ {

/// The entries of ColaCambios, the log of the orders each write to the queue touched, that
/// each write keeps: a reader that has missed more reads the whole queue.
constexpr int kCambiosColaGuardados = 1000;

/// Creates the database file (mode 0600) when it is missing, or completes an existing one in
/// place: every missing table, index, view, trigger and column is added, nothing is dropped or
/// changed. All in one transaction, taken only when something is missing, so a failure leaves
/// an existing file as it was and removes a file it created. An existing file is checked
/// first (SQLite's quick check of its pages): a damaged one, or one that is not an SQLite
/// database, is never written to. A failure is logged with SQLite's code and text, and
/// returned in the words the cashier is told (problemaBaseDatos); nothing when the file is
/// ready.
std::optional<std::string> CrearBD();

/// The first table or view of the schema that the database lacks; nothing when it has them all.
std::optional<std::string_view> TablaQueFalta(Database& database);

/// A table or a view of that name exists (names compared without regard to case).
bool ExisteTabla(Database& database, std::string_view name);

/// The table has the index of that name; index names are stored prefixed with their table
/// ("Cola_id"), since SQLite keeps one namespace for all indexes.
bool ExisteIndice(Database& database, std::string_view table, std::string_view index);

/// The table has a column of that name. Throws when the table is missing.
bool ExisteColumna(Database& database, std::string_view table, std::string_view column);

/// Every write to the queue table logs the orders it touched in ColaCambios: the log and its
/// triggers on Cola are in place (another program may have dropped them, or made Cola anew).
bool RegistraCambiosCola(Database& database);

}  // namespace modQZ
