#include "suite/links/controller/private/FramedChannel.h"

#include <sys/socket.h>

#include <array>
#include <utility>

#include "platform/Cp1252.h"
#include "platform/Sockets.h"
#include "suite/links/controller/UtilsSocket.h"
#include "suite/links/controller/private/Frames.h"
#include "suite/links/controller/private/LinkTexts.h"
#include "suite/links/machine/MachineState.h"

namespace {

using std::chrono::milliseconds;

constexpr std::uint8_t kFirstRequest = 100;
constexpr std::size_t kReceiveBuffer = 1999;

// `machineState.connected` belongs to the connection that set it last, so a receive thread
// that ends late cannot clear the flag of a newer connection.
std::mutex connectedMutex;
std::uint64_t connectedOwner = 0;
std::uint64_t lastConnection = 0;

std::uint64_t claimConnected() {
  std::lock_guard lock(connectedMutex);
  connectedOwner = ++lastConnection;
  machineState.connected = true;
  return connectedOwner;
}

void releaseConnected(std::uint64_t connection) {
  std::lock_guard lock(connectedMutex);
  if (connection == 0 || connection != connectedOwner) return;
  connectedOwner = 0;
  machineState.connected = false;
}

}  // namespace

FramedChannel::FramedChannel(RequestHandler onRequest) : onRequest_(std::move(onRequest)) {}

FramedChannel::~FramedChannel() { close(); }

void FramedChannel::open(int socket, milliseconds sendTimeout) {
  platform::setSendTimeout(socket, sendTimeout);
  socket_ = socket;
  {
    std::lock_guard lock(mutex_);
    linkOpen_ = true;
    reader_ = FrameReader();
    awaited_.reset();
    answer_.reset();
    block_.reset();
  }
  connection_ = claimConnected();
  receiver_ = std::thread(&FramedChannel::receive, this, socket_, connection_);
}

// shutdown wakes the receive thread at once; the socket is closed only after the thread has
// ended, so its number cannot be reused under it.
void FramedChannel::close() {
  if (socket_ >= 0) ::shutdown(socket_, SHUT_RDWR);
  if (receiver_.joinable()) receiver_.join();
  platform::shutdownAndClose(socket_);
  markClosed();
  releaseConnected(connection_);
}

bool FramedChannel::isOpen() const {
  std::lock_guard lock(mutex_);
  return linkOpen_;
}

bool FramedChannel::send(std::string_view bytes) {
  if (!isOpen()) return false;
  std::lock_guard sending(sendMutex_);
  return platform::sendAll(socket_, bytes);
}

bool FramedChannel::sendAndWait(const std::optional<std::string>& frame, std::uint8_t awaited, milliseconds timeout) {
  if (!frame) return fail(UtilsSocket::kRefusedError, refusedText());
  awaitReply(awaited);
  if (!send(*frame)) return fail(UtilsSocket::kConnectionError, connectionErrorText());
  switch (waitForAnswer(timeout)) {
    case Wait::Answered: return true;
    case Wait::LinkClosed: return fail(UtilsSocket::kConnectionError, connectionErrorText());
    case Wait::TimedOut: break;
  }
  return fail(UtilsSocket::kTimeoutError, timeoutText());
}

void FramedChannel::awaitReply(std::uint8_t number) {
  std::lock_guard lock(mutex_);
  awaited_ = number;
  answer_.reset();
}

FramedChannel::Wait FramedChannel::waitForAnswer(milliseconds timeout) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, timeout, [this] { return answer_.has_value() || !linkOpen_; });
  if (answer_) return Wait::Answered;
  return linkOpen_ ? Wait::TimedOut : Wait::LinkClosed;
}

bool FramedChannel::waitForReply(std::uint8_t number, milliseconds timeout) {
  {
    std::lock_guard lock(mutex_);
    if (awaited_ != number) {
      awaited_ = number;
      answer_.reset();
    }
  }
  return waitForAnswer(timeout) == Wait::Answered;
}

// Taking the lock orders the wake after the check of a waiter that has not gone to sleep
// yet, so the change cannot slip between its check and its sleep.
void FramedChannel::wake() {
  { std::lock_guard lock(mutex_); }
  changed_.notify_all();
}

void FramedChannel::expectBlock(std::size_t dataBytes) {
  std::lock_guard lock(mutex_);
  block_.reset();
  reader_.expectBlock(dataBytes);
}

std::optional<std::string> FramedChannel::waitForBlock(milliseconds timeout) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, timeout, [this] { return block_.has_value() || !linkOpen_; });
  if (!block_) reader_.cancelBlock();
  return std::exchange(block_, std::nullopt);
}

void FramedChannel::abandonBlock() {
  std::lock_guard lock(mutex_);
  reader_.cancelBlock();
  block_.reset();
}

std::size_t FramedChannel::unaskedBytes() const {
  std::lock_guard lock(mutex_);
  return reader_.unaskedBytes();
}

bool FramedChannel::fail(std::string_view code, const wxString& text) {
  std::lock_guard lock(mutex_);
  errorCode_ = code;
  errorText_ = text;
  return false;
}

FieldRecord FramedChannel::lastReply() const {
  std::lock_guard lock(mutex_);
  return answer_.value_or(FieldRecord());
}

FieldRecord FramedChannel::lastRequest() const {
  std::lock_guard lock(mutex_);
  return lastRequest_;
}

std::string FramedChannel::errorCode() const {
  std::lock_guard lock(mutex_);
  return errorCode_;
}

wxString FramedChannel::errorText() const {
  std::lock_guard lock(mutex_);
  return errorText_;
}

wxString FramedChannel::errorMessage() const {
  std::lock_guard lock(mutex_);
  if (errorCode_.empty()) return errorText_;
  return wxString::FromAscii(errorCode_.c_str()) + ": " + errorText_;
}

// The receive thread: until the connection ends, fails, or is shut down.
void FramedChannel::receive(int socket, std::uint64_t connection) {
  std::array<char, kReceiveBuffer> buffer;
  while (const std::size_t received = platform::receiveSome(socket, buffer)) {
    std::vector<FrameReader::Piece> pieces;
    {
      std::lock_guard lock(mutex_);
      pieces = reader_.take(std::string_view(buffer.data(), received));
    }
    for (FrameReader::Piece& piece : pieces) {
      if (piece.kind == FrameReader::Piece::Kind::Frame) {
        onFrame(piece.bytes);
      } else {
        onBlock(std::move(piece.bytes));
      }
    }
  }
  releaseConnected(connection);
  markClosed();
}

// The controller's own requests (100 and above) are kept and handed on; everything else is
// a reply.
void FramedChannel::onFrame(std::string_view text) {
  FieldRecord frame = FieldRecord::Of(text, '|');
  if (!frame.has(0) || commandNumber(frame) < kFirstRequest) return onReply(std::move(frame));
  {
    std::lock_guard lock(mutex_);
    lastRequest_ = frame;
  }
  onRequest_(frame);
}

// A status that is absent or begins with '0' is a failure the controller explains in field
// 2; the waiting sender still gets its reply and judges the status itself.
void FramedChannel::onReply(FieldRecord reply) {
  {
    std::lock_guard lock(mutex_);
    if (!reply.has(1) || reply.field(1).starts_with('0')) {
      errorCode_ = std::to_string(reply.number(1));
      errorText_ = platform::fromCp1252(reply.field(2));
    }
    if (awaited_ == commandNumber(reply) && !answer_) answer_ = std::move(reply);
  }
  changed_.notify_all();
}

void FramedChannel::onBlock(std::string data) {
  {
    std::lock_guard lock(mutex_);
    block_ = std::move(data);
  }
  changed_.notify_all();
}

// Wakes a caller waiting for a reply or a block: none can come any more.
void FramedChannel::markClosed() {
  {
    std::lock_guard lock(mutex_);
    linkOpen_ = false;
  }
  changed_.notify_all();
}
