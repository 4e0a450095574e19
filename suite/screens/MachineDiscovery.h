#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The machine finder's search: one UDP broadcast of "Hello Morvantile V1", then the answers
// "MORVANTILE_OK:<name>[,...]" of the machines on the local network. Where it sends and how
// long it waits are settings (SettingsTable.h).

/// One machine that answered.
struct DiscoveredMachine {
  std::string name;     // Windows-1252, as the machine sent it
  std::string address;  // the sender's IPv4 address, dotted
};

/// The machine's name in a discovery answer: the text after "MORVANTILE_OK:" up to a zero
/// byte, cut before its first comma, without blanks at its end (leading ones stay); nothing
/// when the datagram is no answer.
std::optional<std::string> machineNameOfAnswer(std::string_view datagram);

/// Broadcasts the request and lists the answers in the order they came. Each datagram,
/// matching or not, starts a new wait; a receive error, or a datagram longer than 511 bytes,
/// ends the search as a time-out does, keeping what was found. False when the socket cannot
/// be made or set up, or the request is not sent.
bool DiscoverMachines(std::vector<DiscoveredMachine>& machines);
