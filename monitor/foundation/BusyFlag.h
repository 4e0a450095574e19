#pragma once

namespace modQZ {

/// The monitor's busy flag, "Activo" under HKLM\Software\Morvantile\Tessivane, which keeps
/// the connector program away while a machine operation runs. On writes "1"; off writes "0"
/// when the flag reads 1, or reads as no number at all (a damaged flag is cleared rather
/// than left set). False when the flag could not be written, which the day log then tells.
bool MarcarActivo(bool on);

}  // namespace modQZ
