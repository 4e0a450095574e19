#pragma once

#include <cstdint>

/// The three registers of the registers window.
enum class RegisterKind {
  Cobros = 0,       // the open period's charges and other completed operations
  Incidencias = 1,  // the open period's failed and cancelled operations
  Accesos = 2,      // the access register
};

/// The register a caller's number names; any number but 1 and 2 names the charges.
constexpr RegisterKind registerKind(std::int32_t number) {
  if (number == 1) return RegisterKind::Incidencias;
  if (number == 2) return RegisterKind::Accesos;
  return RegisterKind::Cobros;
}

/// The register's grid columns.
constexpr int columnCount(RegisterKind kind) { return kind == RegisterKind::Accesos ? 5 : 14; }
