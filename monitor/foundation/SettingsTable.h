/*
 * Declares each setting of Tessivane.ini as an inline constexpr definition, grouped by section,
 * and lists all 37 of them in kAllSettings for code that walks the whole table. The constructors
 * in SettingDefinition.h fill in the kind, default and range. SettingsFile::number checks a found
 * value against the limits given here and throws SettingsError outside them, while text, folder
 * and switch settings get no range check. Only section "settings" equals kBuiltInSection, so only
 * its keys can come from the environment.
 */
#pragma once

#include "monitor/foundation/SettingDefinition.h"

// Every key of Tessivane.ini, declared once: its section, key, kind, default, range and
// meaning. The settings table of docs/settings.md is checked against this one by a test. To add
// a setting, declare it here and add it to `kAllSettings`, read it in Configuracio, then give it
// its row in docs/settings.md. Keys compare without regard to letter case.
namespace monitor::settings {

// The cash machine and the service suite.
inline constexpr TextSetting ip{"MORVANTILE", "IP", "", "the cash machine's address"};
// A folder setting has no default text: SettingsFile::text puts in the program's folder when the
// key is absent, while defaultValue() gives an empty string.
inline constexpr FolderSetting orbanexQz{"MORVANTILE", "ORBANEXQZ", "Orbanex's folder (kept only)"};

// The main window's behaviour.
inline constexpr TextSetting modo{"TESSIVANE", "MODO", "AUTO",
    "working mode: `AUTO`, `SEMI` or `MANUAL` (another word is kept and selects no mode)"};
// The range is that of a 16-bit signed integer, so zero or a negative period loads without error,
// while 40000 stops the load with SettingsError.
inline constexpr NumberSetting refresco{"TESSIVANE", "REFRESCO", 2, -32768, 32767, "refresh period in seconds"};
// Like every ByteSetting, any value from 0 to 255 loads, so 2 is accepted here although the
// meaning names only 1; 256 or -1 stops the load.
inline constexpr ByteSetting minimizado{"TESSIVANE", "MINIMIZADO", 0, "`1`: minimise while no order waits"};
inline constexpr ByteSetting bloquearPagos{"TESSIVANE", "BLOQUEARPAGOS", 0, "`1`: block payments"};
inline constexpr ByteSetting preguntarAnular{"TESSIVANE", "PREGUNTARANULAR", 1,
    "`1`: ask a cause when an order is cancelled"};
inline constexpr ByteSetting sinImpresora{"TESSIVANE", "SINIMPRESORA", 0, "`1`: no printer"};
inline constexpr ByteSetting preguntarCto{"TESSIVANE", "PREGUNTARCTO", 1, "`1`: ask a concept on manual charges"};
inline constexpr ByteSetting botonAcceso{"TESSIVANE", "BOTONACCESO", 0, "`1`: the floating access button"};
// It is read and range-checked like the other flags, although its meaning says it is only kept.
inline constexpr ByteSetting pagosAdmin{"TESSIVANE", "PAGOSADMIN", 0, "kept only"};
inline constexpr ByteSetting sinHora{"TESSIVANE", "SINHORA", 0, "`1`: dates without the time"};
inline constexpr ByteSetting colId2{"TESSIVANE", "COLID2", 0, "`1`: show the second identifier's column in the grids"};
inline constexpr ByteSetting colIdCaja{"TESSIVANE", "COLIDCAJA", 0, "`1`: show the till number's column in the grids"};
inline constexpr ByteSetting colVendedor{"TESSIVANE", "COLVENDEDOR", 0, "`1`: show the seller's column in the grids"};
inline constexpr ByteSetting colTerminal{"TESSIVANE", "COLTERMINAL", 0, "`1`: show the terminal's column in the grids"};
inline constexpr ByteSetting colFormaPago{"TESSIVANE", "COLFORMAPAGO", 0,
    "`1`: show the payment method's column in the grids"};

// The barcode field: positions count from 1, both ends included.
inline constexpr ByteSetting bcEan{"BARCODE", "BCEAN", 0, "the barcode's length; `0`: no barcode entry"};
// The barcode positions are only bytes, so nothing here checks that a first position comes before
// its last or falls within BCEAN's length.
inline constexpr ByteSetting bcTpre{"BARCODE", "BCTPRE", 0, "`1`: the barcode carries a ticket code"};
inline constexpr ByteSetting bcTini{"BARCODE", "BCTINI", 0, "first position of the ticket code"};
inline constexpr ByteSetting bcTfin{"BARCODE", "BCTFIN", 0, "last position of the ticket code"};
inline constexpr ByteSetting bcIini{"BARCODE", "BCIINI", 0, "first position of the amount"};
inline constexpr ByteSetting bcIfin{"BARCODE", "BCIFIN", 0, "last position of the amount"};
inline constexpr ByteSetting bcDec{"BARCODE", "BCDEC", 0, "decimals of the amount"};

// The order server and the connector program.
inline constexpr SwitchSetting zeViveActive{"CONECTOR", "ZEViveActive", true, "run the order server"};
// The port is a text setting, so loading the file never parses it; a value such as "abc" loads,
// and per its meaning it is checked when the server opens.
inline constexpr TextSetting zeVivePort{"CONECTOR", "ZEVivePort", "16501",
    "the order server's port, 1 to 65535 (checked when the server opens: one it cannot listen on ends the start, "
    "and after the settings window is told)"};
// As a switch, any text other than exactly "0", an empty one included, turns it on despite the
// false default.
inline constexpr SwitchSetting qzConectorActive{"CONECTOR", "QZConectorActive", false, "start the connector program"};
inline constexpr TextSetting qzConectorPath{"CONECTOR", "QZConectorPath", "",
    "the connector program (a folder means its `DEDiraravez.exe`), started without arguments or shell in its "
    "folder unless a process of that name runs; stopped (SIGTERM, then SIGKILL after 3 s) at close and when the "
    "settings switch it off or change it: the one the monitor started and every process of the same user whose "
    "executable is that very file, never one found by its name alone; empty: the registry's `DEDiraravez` `Path`"};

// Built-in values: each can also be set by the environment variable TESSIVANE_<KEY> (the key
// in upper case), which comes first.
inline constexpr TextSetting machineClient{"settings", "machine_client", "simulated", "the cash machine's client"};
// Its environment variable, TESSIVANE_SIMULATED_MACHINE_SCRIPT, comes before the file's value.
inline constexpr TextSetting simulatedMachineScript{"settings", "simulated_machine_script", "",
    "the simulated machine's script file ([its lines](doubles.md#its-script))"};
// As a text setting, the address is not checked when the file is loaded.
inline constexpr TextSetting orderServerBindAddress{"settings", "order_server_bind_address", "127.0.0.1",
    "the IPv4 address the order server listens on (`0.0.0.0`: every address, so any computer that reaches the "
    "port can queue charges)"};
// SettingsFile::number accepts 1 to 100000 here, so a value of 0 stops the load.
inline constexpr NumberSetting orderServerMaxConnections{"settings", "order_server_max_connections", 64, 1, 100000,
    "tills connected at once (32767 at most); a till that connects beyond them takes the place of a "
    "connection of the computer that holds the most, the one silent longest, never of one whose request waits for "
    "its reply nor of one still within `order_server_first_request_ms` of its connection with nothing said (while "
    "none can give its place, the new till waits)"};
// The range starts at 0, so a till may be given no time at all before its first request; 600000 ms
// is ten minutes.
inline constexpr NumberSetting orderServerFirstRequestMs{"settings", "order_server_first_request_ms", 1000, 0,
    600000, "milliseconds a till that has just connected keeps its place before its first request"};
// With the default, a request of 4097 bytes is the first to be logged cut and have its connection
// closed.
inline constexpr NumberSetting orderServerMaxRequestBytes{"settings", "order_server_max_request_bytes", 4096, 1,
    1048576, "a longer request is logged cut and its connection closed"};
// It is run without a shell, so shell syntax in the value is not interpreted.
inline constexpr TextSetting onscreenKeyboard{"settings", "onscreen_keyboard", "onboard",
    "the on-screen keyboard the text entry and the settings window start: a program and its arguments, run "
    "without a shell"};
inline constexpr TextSetting printToFile{"settings", "print_to_file", "",
    "a file ending `.pdf` or `.ps`: every print job is written there (each replacing the last, readable by its "
    "owner only) instead of going to the default printer; another ending refuses to print"};
inline constexpr TextSetting manualsUrl{"settings", "manuals_url",
    "https://manuals.morvantile.invalid/wp-content/uploads/2024/04/Tessivane-Manuals.zip",
    "the manuals the main window's manual button opens in the browser"};

/// The section whose keys are built-in values, which the environment can override.
inline constexpr std::string_view kBuiltInSection = "settings";

/// Every setting above, in the order of the table in docs/settings.md.
inline constexpr const SettingDefinition* kAllSettings[] = {
    &ip, &orbanexQz,
    &modo, &refresco, &minimizado, &bloquearPagos, &preguntarAnular, &sinImpresora, &preguntarCto, &botonAcceso,
    &pagosAdmin, &sinHora, &colId2, &colIdCaja, &colVendedor, &colTerminal, &colFormaPago,
    &bcEan, &bcTpre, &bcTini, &bcTfin, &bcIini, &bcIfin, &bcDec,
    &zeViveActive, &zeVivePort, &qzConectorActive, &qzConectorPath,
    &machineClient, &simulatedMachineScript, &orderServerBindAddress, &orderServerMaxConnections,
    &orderServerFirstRequestMs, &orderServerMaxRequestBytes, &onscreenKeyboard, &printToFile, &manualsUrl,
};

}  // namespace monitor::settings
