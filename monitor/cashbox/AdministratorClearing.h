#pragma once

#include <cstdint>
#include <optional>

// Clearing the closing history and the access register: only an administrator may, after a
// question. The rows go in one transaction, and the day log names who cleared how many.

/// Deletes every closing (their operations keep their closings' ids, so no window lists them
/// again; closing ids are never given out twice). The number of closings deleted, or nothing
/// when the user was refused or said no. Throws DatabaseError after rolling back.
std::optional<std::int64_t> limpiarHistorial();

/// Deletes every access of the register, as above.
std::optional<std::int64_t> eliminarAccesos();
