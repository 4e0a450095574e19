#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <wx/string.h>

#include "suite/links/controller/UtilsSocket.h"

/// Where the add-on kit's polling service reaches the machine's controller, as the kit
/// keeps it: texts in the kit's bytes.
struct PollSettings {
  std::string ip;
  std::string masterPort;
  std::string officePort;
};

/// The one link to the add-on kit's configuration port, made by the kit address screen for
/// the address the technician entered.
class NdxKitLink {
 public:
  /// Resolves the address (a host name or a dotted IPv4 address) to its first IPv4 address;
  /// for an address that does not resolve, every request fails.
  explicit NdxKitLink(const wxString& address);

  std::unique_ptr<UtilsSocket> link;
  wxString kitAddress;
  PollSettings pollSettings;
  /// The text of the last failed request: the kit's reason, or why it could not be asked.
  wxString lastError;
};

/// The current kit link; null until the kit address screen makes one.
extern std::unique_ptr<NdxKitLink> g_ndxKitLink;

/// Reads the controller's address, master port and office port into the kit link's
/// `pollSettings`; false at the first failed or refused read, with `lastError` set.
bool readControllerConfig();

/// Writes the three settings to the kit, in that order; false at the first failed or refused
/// write (the later ones are not sent), with `lastError` set.
bool writeControllerConfig(const std::string& ip, std::uint16_t masterPort, std::uint16_t officePort);
