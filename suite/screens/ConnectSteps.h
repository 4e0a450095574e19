#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>

#include "platform/NetworkAdapters.h"
#include "suite/links/controller/ConnectionSettings.h"

class Plantilla;

// The steps that the two connection sequences (the connect screen's and the machine
// finder's) both take, each with the messages it shows; the rules they apply are in
// ConnectRules.h. Each sequence calls them in its own order.

/// The dotted IPv4 address a host name or dotted address resolves to; nothing when it does
/// not resolve.
std::optional<std::string> resolvedAddress(const wxString& host);

/// Starts a connection afresh: clears what an earlier connection left pending (a network
/// record to write back, a restart), so that no failure from here on writes to or restarts
/// another machine, and its firmware check, so that this machine gets its own; makes the new
/// link in `controllerLink` and logs in.
bool openControllerLink(const ConnectionSettings& settings);

/// What stopped a connection before the login had succeeded.
enum class ConnectionFailure { BadPort, BadSeed, BadAddress, NoLogin };

/// Tells the technician why the connection could not be made (title "CONEXIÓN CON EL
/// MORVANTILE", button VOLVER).
void ShowConnectionFailure(Plantilla* mainWindow, ConnectionFailure failure);

/// The serial gate, on the serial already read: asks for a serial when the machine needs
/// one and writes an accepted one to the controller. False, after its message, when the
/// sequence must end: a malformed entry, or a cancelled prompt on a machine without serial
/// (unless the PC is one of the maker's).
bool PassSerialGate(Plantilla* mainWindow);

/// Tells the technician that the serial typed has not the form of a machine serial.
void ShowMalformedSerial(Plantilla* mainWindow);

/// The version gate: a controller older than 2.70 gets its message and the start screen,
/// and the sequence ends (false).
bool PassVersionGate(Plantilla* mainWindow);

/// Lets the machine take over the PC's default gateway where the rule says so; the changed
/// record is written back when the link is closed.
void AdoptPcGatewayIntoMachine();

/// Reads whether the controller waits for a restart (command 40), after clearing the mark
/// of settings written during this connection. False when the command failed.
bool readRestartState();

/// Ends a sequence that has logged in: the main menu (or the model screen for a machine
/// without devices) when the machine was provisioned, else the link is closed again.
void FinishConnection(Plantilla* mainWindow, bool provisioned);

/// The PC's adapters as the gateway adoption sees them: the system's, unless a list was set.
std::vector<platform::NetworkAdapter> pcNetworkAdapters();
/// Puts a fixed list in place of the system's adapters (window tests); nothing restores them.
void setPcNetworkAdapters(std::optional<std::vector<platform::NetworkAdapter>> adapters);
