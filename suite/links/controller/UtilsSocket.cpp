#include "suite/links/controller/UtilsSocket.h"

#include <cstdio>
#include <ctime>

#include "platform/CLocaleFormat.h"
#include "platform/Sockets.h"
#include "suite/links/controller/private/FirmwareUploadServer.h"
#include "suite/links/controller/private/FramedChannel.h"
#include "suite/links/controller/private/Frames.h"
#include "suite/links/controller/private/KitPort.h"
#include "suite/links/controller/private/LinkTexts.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/SettingsTable.h"

std::unique_ptr<UtilsSocket> controllerLink;

namespace {

using std::chrono::milliseconds;

constexpr std::uint8_t kFirmwarePush = 56;
constexpr std::uint8_t kBlockRequest = 117;

std::string clockText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return platform::formatC("%i|%02i|%02i|%02i|%02i|%02i", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                           local.tm_hour, local.tm_min, local.tm_sec);
}

}  // namespace

// A controller link uses the channel and the upload's file server; a kit link only its port.
struct UtilsSocket::Impl {
  Impl(std::string host, std::uint16_t port, std::uint32_t seed)
      : host(std::move(host)), port(port), seed(seed), channel([this](const FieldRecord& request) {
          upload.onRequest(request);
        }) {}
  explicit Impl(std::string kitHost) : Impl("", 0, 0) { kit.emplace(std::move(kitHost)); }

  const std::string host;
  const std::uint16_t port;
  const std::uint32_t seed;
  FramedChannel channel;
  FirmwareUploadServer upload{channel};
  std::optional<KitPort> kit;
  std::size_t unaskedBytesSeen = 0;  // the channel's count when the watch began
};

UtilsSocket::UtilsSocket(ConnectionSettings settings)
    : impl_(std::make_unique<Impl>(std::move(settings.host), settings.port, settings.seed)) {}

UtilsSocket::UtilsSocket(std::string kitHost) : impl_(std::make_unique<Impl>(std::move(kitHost))) {}

UtilsSocket::~UtilsSocket() = default;

bool UtilsSocket::Connect() {
  impl_->channel.close();
  if (!platform::isDottedIpv4(impl_->host)) return false;
  const int socket = platform::connectTcp(impl_->host, impl_->port, settings::controllerConnectTimeout.value());
  if (socket < 0) return false;
  impl_->channel.open(socket, replyTimeout());
  if (LogIn()) return true;
  impl_->channel.close();
  return false;
}

bool UtilsSocket::Disconnect(const RestartNotice& notice) {
  if (machineState.networkDirty) {
    machineState.writeNetworkConfig();  // not reported: the change is dropped whatever the result
    machineState.networkDirty = false;
  }
  if (machineState.restartPending && machineState.settingsChanged) {
    notice();
    if (!controllerLink || !controllerLink->SendRestart()) return false;
    machineState.restartPending = false;
    machineState.settingsChanged = false;
  }
  if (controllerLink) controllerLink->impl_->channel.close();
  machineState.connected = false;
  machineState.updateLookupDone = false;
  return true;
}

bool UtilsSocket::SendCommand(std::uint8_t command) {
  return impl_->channel.sendAndWait(frameOf(command, std::nullopt), command, replyTimeout());
}

bool UtilsSocket::SendCommandData(std::uint8_t command, std::string_view data, milliseconds timeout) {
  return impl_->channel.sendAndWait(frameOf(command, data), command, timeout);
}

bool UtilsSocket::SendCommandExpect(std::uint8_t command, std::string_view data, std::uint8_t expected) {
  return impl_->channel.sendAndWait(frameOf(command, data), expected, replyTimeout());
}

bool UtilsSocket::SendCommandFields(std::uint8_t command, std::initializer_list<std::string_view> fields,
                                    milliseconds timeout) {
  const std::optional<std::string> data = joinFields(fields);
  if (!data) return fail(kRefusedError, refusedText());
  return SendCommandData(command, *data, timeout);
}

bool UtilsSocket::LogIn() {
  if (!RequestChallenge()) return false;
  const std::uint32_t challenge = lastReply().unsignedNumber(1);
  const auto response = static_cast<std::int32_t>(impl_->seed + challenge);
  if (!SendCommandExpect(57, std::to_string(response), 58)) return false;
  // A controller that refuses the response with status "0" may go on answering; the login
  // has failed all the same (the reply's text is the error). Any other reply 58 logs in.
  if (lastReply().field(1) == "0") return false;
  return SendCommandData(81, clockText(), replyTimeout());
}

// The controller restarts at once and answers nothing. The error text is the link's own,
// not looked up, as for every failure of the disconnect.
bool UtilsSocket::SendRestart() {
  if (impl_->channel.send(*frameOf(1, "1"))) return true;
  return fail(kConnectionError, linkFailureText());
}

bool UtilsSocket::RequestChallenge() {
  return impl_->channel.sendAndWait(frameOf(47, std::nullopt), 57, replyTimeout());
}

bool UtilsSocket::WaitForReply(std::uint8_t number, milliseconds timeout) {
  return impl_->channel.waitForReply(number, timeout);
}

FieldRecord UtilsSocket::lastReply() const {
  return impl_->kit ? impl_->kit->lastReply() : impl_->channel.lastReply();
}

FieldRecord UtilsSocket::lastRequest() const { return impl_->channel.lastRequest(); }

std::string UtilsSocket::errorCode() const { return impl_->kit ? std::string() : impl_->channel.errorCode(); }

wxString UtilsSocket::errorText() const {
  return impl_->kit ? impl_->kit->errorText() : impl_->channel.errorText();
}

wxString UtilsSocket::errorMessage() const {
  return impl_->kit ? impl_->kit->errorText() : impl_->channel.errorMessage();
}

void UtilsSocket::ExpectBlock(std::size_t dataBytes) { impl_->channel.expectBlock(dataBytes); }

std::optional<std::string> UtilsSocket::WaitForBlock(milliseconds timeout) {
  return impl_->channel.waitForBlock(timeout);
}

std::optional<std::string> UtilsSocket::RequestChunk(std::uint32_t offset, std::size_t dataBytes) {
  FramedChannel& channel = impl_->channel;
  channel.expectBlock(dataBytes);
  if (!channel.send(*frameOf(kBlockRequest, std::to_string(offset)))) {
    channel.abandonBlock();
    fail(kConnectionError, linkFailureText());
    return std::nullopt;
  }
  std::optional<std::string> block = channel.waitForBlock(replyTimeout());
  if (!block && channel.isOpen()) fail(kTimeoutError, blockTimeoutText());
  if (!block && !channel.isOpen()) fail(kConnectionError, linkFailureText());
  return block;
}

void UtilsSocket::WatchForUnaskedData() { impl_->unaskedBytesSeen = impl_->channel.unaskedBytes(); }

// Past bytes no one asked for, a block's data may be read as frames and swallow a reply: the
// connection can no longer be trusted, and ends as a dropped one does. It is closed first, so
// that no frame read from that data can overwrite the error.
bool UtilsSocket::NoUnaskedData() {
  if (impl_->channel.unaskedBytes() == impl_->unaskedBytesSeen) return true;
  impl_->channel.close();
  return fail(kUnaskedDataError, unaskedDataText());
}

// The file is offered from the command on, so the controller's first request finds it; it
// is withdrawn however the upload ends.
bool UtilsSocket::SendFirmware(const std::string& path, std::uint8_t uploadNumber, TransferProgress& progress) {
  const std::optional<std::string> data = joinFields({path, std::to_string(uploadNumber)});
  const std::optional<std::string> frame = data ? frameOf(kFirmwarePush, *data) : std::nullopt;
  if (!frame) return fail(kRefusedError, refusedText());
  FramedChannel& channel = impl_->channel;
  channel.fail("0", wxString());
  impl_->upload.offer(path, progress);
  channel.awaitReply(kFirmwarePush);
  bool confirmed = false;
  if (!channel.send(*frame)) {
    fail(kConnectionError, connectionErrorText());
  } else {
    confirmed = FirmwareFetched() && FirmwareVerdict();
  }
  impl_->upload.withdraw();
  return confirmed;
}

bool UtilsSocket::CanCarry(std::uint8_t command, std::string_view data) { return frameOf(command, data).has_value(); }

bool UtilsSocket::ConfigRequest(std::string_view text) { return impl_->kit && impl_->kit->request(text); }

bool UtilsSocket::SendDatagram(std::string_view text) {
  const std::optional<std::string> address = platform::dottedIpv4(settings::dataHost.value());
  if (!address) {
    std::puts("Error en getaddrinfo");
    return false;
  }
  return platform::sendDatagram(*address, settings::dataPort.value(), text);
}

milliseconds UtilsSocket::replyTimeout() { return settings::controllerReplyTimeout.value(); }

milliseconds UtilsSocket::firmwareTransferTimeout() { return settings::firmwareTransferTimeout.value(); }

// Until the controller has ended the fetch, refused the upload or gone. A fetch that never
// ends keeps the error fields as SendFirmware set them ("0" and no text).
bool UtilsSocket::FirmwareFetched() {
  switch (impl_->upload.waitForFetch(firmwareTransferTimeout())) {
    case FirmwareUploadServer::Fetch::Ended: return true;
    case FirmwareUploadServer::Fetch::Unreadable:
      // The controller answers a size of 0 with its own refusal; letting it land first keeps
      // it from overwriting the reason given here.
      impl_->channel.waitForAnswer(settings::firmwareVerdictTimeout.value());
      return fail(kFileError, unreadableFirmwareText());
    case FirmwareUploadServer::Fetch::LinkClosed: return fail(kConnectionError, connectionErrorText());
    case FirmwareUploadServer::Fetch::NotEnded: break;
  }
  return false;
}

// The controller's verdict on the image: a reply 56 that came during the fetch, or within
// the short wait after it.
bool UtilsSocket::FirmwareVerdict() {
  switch (impl_->channel.waitForAnswer(settings::firmwareVerdictTimeout.value())) {
    case FramedChannel::Wait::Answered: return replySucceeded(lastReply());
    case FramedChannel::Wait::LinkClosed: return fail(kConnectionError, connectionErrorText());
    case FramedChannel::Wait::TimedOut: break;
  }
  return fail(kTimeoutError, timeoutText());
}

bool UtilsSocket::fail(std::string_view code, const wxString& text) { return impl_->channel.fail(code, text); }

bool replySucceeded(const FieldRecord& reply) { return reply.has(1) && reply.number(1) == 1; }
