/*
 * Installs itself as the registers window while it lives and reinstalls the previous one when it
 * dies. Each fill or show is only recorded: RellenaGrdQz(3) appends "RellenaGrdQz 3".
 */
#include "tests/fakes/RecordingRegistersWindow.h"

#include "monitor/foundation/InstalledService.h"

RecordingRegistersWindow::RecordingRegistersWindow() : previous_(installService<RegistersWindow>(this)) {}

RecordingRegistersWindow::~RecordingRegistersWindow() { installService<RegistersWindow>(previous_); }

void RecordingRegistersWindow::RellenaGrdQz(std::int16_t kind) { calls.push_back("RellenaGrdQz " + std::to_string(kind)); }

void RecordingRegistersWindow::MostrarModal() { calls.push_back("MostrarModal"); }
