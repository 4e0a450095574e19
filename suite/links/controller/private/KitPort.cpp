/*
 * Talks to the add-on kit over a plain TCP socket on the caller's thread. `request` checks the
 * text, connects on first use, sends "$text#" and calls `receiveReply`, which reads until the
 * `FrameReader` gives at least one piece before the kit receive time-out. `fail` records the error
 * text and closes the socket unless told to keep it. A later request therefore reconnects with a
 * fresh reader.
 */
#include "suite/links/controller/private/KitPort.h"

#include <array>
#include <chrono>

#include "platform/Cp1252.h"
#include "platform/Sockets.h"
#include "suite/links/controller/UtilsSocket.h"
#include "suite/links/controller/private/Frames.h"
#include "suite/links/controller/private/LinkTexts.h"
#include "suite/links/settings/SettingsTable.h"

namespace {

using std::chrono::milliseconds;

constexpr std::size_t kReceiveBuffer = 1999;

}  // namespace

KitPort::KitPort(std::string host) : host_(std::move(host)), port_(settings::kitPort.value()) {}

KitPort::~KitPort() { platform::shutdownAndClose(socket_); }

bool KitPort::request(std::string_view text) {
  // The 2 counts '$' and '#'; nothing was sent, so the connection is kept.
  if (breaksFrame(text) || text.size() + 2 > UtilsSocket::kLongestFrame) return fail(refusedText(), true);
  if (socket_ < 0 && !connect()) return fail(kitUnreachableText(), false);
  // Clearing the reply means a failed request never shows an earlier reply.
  reply_ = FieldRecord();
  const std::string frame = "$" + std::string(text) + "#";
  if (!platform::sendAll(socket_, frame)) return fail(kitUnreachableText(), false);
  return receiveReply();
}

bool KitPort::connect() {
  if (!platform::isDottedIpv4(host_)) return false;
  socket_ = platform::connectTcp(host_, port_, settings::kitConnectTimeout.value());
  // A fresh reader keeps bytes left from a closed connection out of the new one.
  reader_ = FrameReader();
  return socket_ >= 0;
}

// Reads until a whole reply has come; an empty or partial reply, or none in time, fails.
bool KitPort::receiveReply() {
  const auto deadline = std::chrono::steady_clock::now() + settings::kitReceiveTimeout.value();
  std::array<char, kReceiveBuffer> buffer;
  for (;;) {
    // Rounding up keeps a fraction of a millisecond left from being cut to a zero time-out: 0.4 ms
    // left becomes 1 ms.
    const auto left = std::chrono::ceil<milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= milliseconds(0)) break;
    // The time-out shrinks each round, so all reads together stay within the one deadline.
    platform::setReceiveTimeout(socket_, left);
    const std::size_t received = platform::receiveSome(socket_, buffer);
    if (received == 0) break;
    const std::vector<FrameReader::Piece> pieces = reader_.take(std::string_view(buffer.data(), received));
    // Every piece becomes the reply in turn, so with several pieces in one read the last one wins.
    for (const FrameReader::Piece& piece : pieces) takeReply(piece.bytes);
    if (!pieces.empty()) return true;
  }
  return fail(kitSilentText(), false);
}

bool KitPort::fail(const wxString& text, bool keepConnection) {
  if (!keepConnection) platform::shutdownAndClose(socket_);
  errorText_ = text;
  return false;
}

// A reply other than "OK" carries the kit's reason in field 1.
void KitPort::takeReply(std::string_view frame) {
  reply_ = FieldRecord::Of(frame, '|');
  if (reply_.field(0) != "OK") errorText_ = platform::fromCp1252(reply_.field(1));
}
