#include "suite/links/controller/NdxKitLink.h"

#include <array>
#include <optional>

#include "platform/Sockets.h"

std::unique_ptr<NdxKitLink> g_ndxKitLink;

namespace {

// One setting of the polling service: the read request with the kit's own default, the
// write request without its value, and where the value is kept.
struct ConfigKey {
  std::string_view readRequest;
  std::string_view writeRequest;
  std::string PollSettings::*member;
};

const std::array<ConfigKey, 3> kConfigKeys = {{
    {"_G|0|CONFIG|ip|127.0.0.1", "_S|0|CONFIG|ip|", &PollSettings::ip},
    {"_G|0|CONFIG|master|8001", "_S|0|CONFIG|master|", &PollSettings::masterPort},
    {"_G|0|CONFIG|office|8002", "_S|0|CONFIG|office|", &PollSettings::officePort},
}};

// The kit's good reply to one request; nothing when it failed or refused, `lastError` then
// holding why.
std::optional<FieldRecord> askKit(NdxKitLink& kit, std::string_view request) {
  if (kit.link->ConfigRequest(request)) {
    FieldRecord reply = kit.link->lastReply();
    if (reply.field(0) == "OK") return reply;
  }
  kit.lastError = kit.link->errorMessage();
  return std::nullopt;
}

}  // namespace

NdxKitLink::NdxKitLink(const wxString& address)
    : link(std::make_unique<UtilsSocket>(platform::dottedIpv4(address.ToStdString(wxConvUTF8)).value_or(""))), kitAddress(address) {}

bool readControllerConfig() {
  if (!g_ndxKitLink) return false;
  for (const ConfigKey& key : kConfigKeys) {
    const std::optional<FieldRecord> reply = askKit(*g_ndxKitLink, key.readRequest);
    if (!reply) return false;
    g_ndxKitLink->pollSettings.*key.member = reply->text(1);
  }
  return true;
}

bool writeControllerConfig(const std::string& ip, std::uint16_t masterPort, std::uint16_t officePort) {
  if (!g_ndxKitLink) return false;
  const std::array<std::string, 3> values = {ip, std::to_string(masterPort), std::to_string(officePort)};
  for (std::size_t i = 0; i < kConfigKeys.size(); ++i) {
    if (!askKit(*g_ndxKitLink, std::string(kConfigKeys[i].writeRequest) + values[i])) return false;
  }
  return true;
}
