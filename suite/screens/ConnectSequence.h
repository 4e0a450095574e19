#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <wx/string.h>

#include "suite/links/controller/ConnectionSettings.h"

class Prompts;

// The two ways Orbanex connects to a machine, step by step, each step with the message it
// shows: the connect screen's (typed address, port and seed) and the machine finder's (a
// found address with the built-in port and seed). The steps talk to the technician through
// `Prompts` alone, so the sequences run without a window; the rules they apply are in
// ConnectRules.h.

/// What the connect screen's three fields hold, as typed.
struct TypedConnection {
  wxString address;
  wxString port;
  wxString seed;
};

class ConnectSequence {
 public:
  /// `supportMailboxIsDefault`: the log mail goes to the built-in support mailbox (not staff
  /// mode), which makes a malformed serial one to replace.
  ConnectSequence(Prompts& prompts, bool supportMailboxIsDefault);

  /// The connect screen's sequence: checks the port, the seed and the address, logs in,
  /// keeps the fields as typed for the next connection, reads the serial (asking for one
  /// when the machine needs it), lets the machine take over the PC's gateway, passes the
  /// version gate (reading setting 18 on firmware 3), reads the restart state and the device
  /// table. Then the main menu (or the
  /// model screen for a machine without devices); true when connected so.
  bool ConnectTyped(const TypedConnection& typed);

  /// The machine finder's sequence to a machine found at `address`, with the built-in port
  /// and seed: logs in, keeps the address for the connect screen, reads the network record
  /// and adopts the PC's gateway, passes the version gate, then the serial, the restart state
  /// and the device table, and the same ending.
  bool ConnectFound(const std::string& address);

 private:
  bool LogIn(const ConnectionSettings& settings);
  bool CheckSerial();
  bool PassSerialGate();
  bool AdoptPcGateway();
  bool CheckControllerVersion();
  bool PassVersionGate();
  bool Checked(bool succeeded);
  bool Finish(bool provisioned);

  Prompts& prompts;
  bool supportMailboxIsDefault;
};

/// The dotted IPv4 address a typed host name or dotted address resolves to; nothing when it
/// does not resolve.
std::optional<std::string> resolvedAddress(const wxString& host);

/// Tells the technician that the serial typed has not the form of a machine serial.
void TellMalformedSerial(Prompts& prompts);

/// Starts a connection afresh: clears what an earlier connection left pending (a network
/// record to write back, a restart), so that no failure from here on writes to or restarts
/// another machine, and its firmware check and day-log list and choice, so that this machine
/// gets its own; makes the new link in `controllerLink` and logs in.
bool openControllerLink(const ConnectionSettings& settings);

/// Reads whether the controller waits for a restart (command 40), after clearing the mark
/// of settings written during this connection. False when the command failed.
bool readRestartState();

/// Lets the machine take over the PC's default gateway where the rule says so; the changed
/// record is written back when the link is closed.
void AdoptPcGatewayIntoMachine();
