#include "suite/links/UtilsSocket.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <utility>
#include <vector>

#include "platform/CLocaleFormat.h"
#include "platform/Cp1252.h"
#include "platform/Sockets.h"
#include "suite/links/DisplayTexts.h"
#include "suite/links/MachineState.h"
#include "suite/links/Settings.h"

std::unique_ptr<UtilsSocket> controllerLink;

namespace {

using std::chrono::milliseconds;

constexpr std::uint8_t kFirstRequest = 100;
constexpr std::size_t kReceiveBuffer = 2000;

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

milliseconds connectTimeout() { return SettingMilliseconds("controller_connect_timeout_ms", 20000); }

bool isDottedIpv4(const std::string& host) {
  in_addr ignored{};
  return inet_pton(AF_INET, host.c_str(), &ignored) == 1;
}

// Command numbers are compared by the low 8 bits of their decimal value.
std::uint8_t commandNumber(const FieldRecord& frame) { return static_cast<std::uint8_t>(frame.number(0)); }

// The frame for a command, or nothing when the data would break the framing or not fit.
std::optional<std::string> frameOf(std::uint8_t command, std::optional<std::string_view> data) {
  std::string frame = "$";
  frame += std::to_string(command);
  if (data) {
    if (data->find_first_of(std::string_view("$#\0", 3)) != std::string_view::npos) return std::nullopt;
    frame += '|';
    frame += *data;
  }
  frame += '#';
  if (frame.size() > UtilsSocket::kLongestFrame) return std::nullopt;
  return frame;
}

std::string clockText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return platform::formatC("%i|%02i|%02i|%02i|%02i|%02i", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                           local.tm_hour, local.tm_min, local.tm_sec);
}

// The fields joined by '|', or nothing when a field holds a '|' of its own.
std::optional<std::string> joinFields(std::initializer_list<std::string_view> fields) {
  std::string data;
  for (const std::string_view* field = fields.begin(); field != fields.end(); ++field) {
    if (field->find('|') != std::string_view::npos) return std::nullopt;
    if (field != fields.begin()) data += '|';
    data += *field;
  }
  return data;
}

wxString connectionErrorText() { return GetText("common", "errorConexion", "Error de conexión"); }

wxString refusedText() { return GetText("common", "errorDatos", "Datos no válidos para el controlador"); }

}  // namespace

UtilsSocket::UtilsSocket(ConnectionSettings settings)
    : host_(std::move(settings.host)), port_(settings.port), seed_(settings.seed) {}

UtilsSocket::~UtilsSocket() { closeConnection(); }

bool UtilsSocket::Connect() {
  closeConnection();
  if (!isDottedIpv4(host_)) return false;
  const int socket = platform::connectTcp(host_, port_, connectTimeout());
  if (socket < 0) return false;
  openConnection(socket);
  if (LogIn()) return true;
  closeConnection();
  return false;
}

bool UtilsSocket::Disconnect(const RestartNotice& notice) {
  if (machineState.networkDirty) {
    machineState.writeNetworkConfig();  // a failed write-back is lost, as a restart would lose it
    machineState.networkDirty = false;
  }
  if (machineState.restartPending && machineState.settingsChanged) {
    notice();
    if (!controllerLink || !controllerLink->SendRestart()) return false;
    machineState.restartPending = false;
    machineState.settingsChanged = false;
  }
  if (controllerLink) controllerLink->closeConnection();
  machineState.connected = false;
  machineState.updateLookupDone = false;
  return true;
}

bool UtilsSocket::SendCommand(std::uint8_t command) {
  return sendAndWait(frameOf(command, std::nullopt), command, replyTimeout());
}

bool UtilsSocket::SendCommandData(std::uint8_t command, std::string_view data, milliseconds timeout) {
  return sendAndWait(frameOf(command, data), command, timeout);
}

bool UtilsSocket::SendCommandExpect(std::uint8_t command, std::string_view data, std::uint8_t expected) {
  return sendAndWait(frameOf(command, data), expected, replyTimeout());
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
  const auto response = static_cast<std::int32_t>(seed_ + challenge);
  if (!SendCommandExpect(57, std::to_string(response), 58)) return false;
  return SendCommandData(81, clockText(), replyTimeout());
}

// The controller restarts at once and answers nothing. The error text is the link's own,
// not looked up, as for every failure of the disconnect.
bool UtilsSocket::SendRestart() {
  if (sendFrame(*frameOf(1, "1"))) return true;
  return fail(kConnectionError, wxString::FromUTF8("Error de connxió del QZ"));
}

bool UtilsSocket::RequestChallenge() { return sendAndWait(frameOf(47, std::nullopt), 57, replyTimeout()); }

bool UtilsSocket::WaitForReply(std::uint8_t number, milliseconds timeout) {
  {
    std::lock_guard lock(mutex_);
    if (awaited_ != number) {
      awaited_ = number;
      answer_.reset();
    }
  }
  return waitForAnswer(timeout) == Wait::Answered;
}

FieldRecord UtilsSocket::lastReply() const {
  std::lock_guard lock(mutex_);
  return answer_.value_or(FieldRecord());
}

FieldRecord UtilsSocket::lastRequest() const {
  std::lock_guard lock(mutex_);
  return lastRequest_;
}

std::string UtilsSocket::errorCode() const {
  std::lock_guard lock(mutex_);
  return errorCode_;
}

wxString UtilsSocket::errorText() const {
  std::lock_guard lock(mutex_);
  return errorText_;
}

wxString UtilsSocket::errorMessage() const {
  std::lock_guard lock(mutex_);
  if (errorCode_.empty() && errorText_.empty()) return wxString();
  return wxString::FromAscii(errorCode_.c_str()) + ": " + errorText_;
}

void UtilsSocket::ExpectBlock(std::size_t dataBytes) {
  std::lock_guard lock(mutex_);
  block_.reset();
  reader_.expectBlock(dataBytes);
}

std::optional<std::string> UtilsSocket::WaitForBlock(milliseconds timeout) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, timeout, [this] { return block_.has_value() || !linkOpen_; });
  return std::exchange(block_, std::nullopt);
}

bool UtilsSocket::SendDatagram(std::string_view text) {
  const std::optional<in_addr> address = platform::resolveIpv4(Setting("data_host", "data.morvantile.invalid"));
  if (!address) {
    std::puts("Error en getaddrinfo");
    return false;
  }
  char dotted[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &*address, dotted, sizeof dotted);
  const std::uint16_t port = platform::parsePort(Setting("data_port", "13500")).value_or(13500);
  return platform::sendDatagram(dotted, port, text);
}

milliseconds UtilsSocket::replyTimeout() { return SettingMilliseconds("controller_reply_timeout_ms", 30000); }

// Arms the wait before the frame leaves, so a reply that comes before the caller waits is
// kept, and a later reply with another number cannot replace it.
bool UtilsSocket::sendAndWait(const std::optional<std::string>& frame, std::uint8_t awaited, milliseconds timeout) {
  if (!frame) return fail(kRefusedError, refusedText());
  awaitReply(awaited);
  if (!sendFrame(*frame)) return fail(kConnectionError, connectionErrorText());
  switch (waitForAnswer(timeout)) {
    case Wait::Answered: return true;
    case Wait::LinkClosed: return fail(kConnectionError, connectionErrorText());
    case Wait::TimedOut: break;
  }
  return fail(kTimeoutError, GetText("common", "errorTimeout", "Error de timeout"));
}

bool UtilsSocket::sendFrame(std::string_view frame) {
  {
    std::lock_guard lock(mutex_);
    if (!linkOpen_) return false;
  }
  std::lock_guard sending(sendMutex_);
  return platform::sendAll(socket_, frame);
}

void UtilsSocket::awaitReply(std::uint8_t number) {
  std::lock_guard lock(mutex_);
  awaited_ = number;
  answer_.reset();
}

UtilsSocket::Wait UtilsSocket::waitForAnswer(milliseconds timeout) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, timeout, [this] { return answer_.has_value() || !linkOpen_; });
  if (answer_) return Wait::Answered;
  return linkOpen_ ? Wait::TimedOut : Wait::LinkClosed;
}

bool UtilsSocket::fail(std::string_view code, const wxString& text) {
  std::lock_guard lock(mutex_);
  errorCode_ = code;
  errorText_ = text;
  return false;
}

void UtilsSocket::openConnection(int socket) {
  platform::setSendTimeout(socket, replyTimeout());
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
  receiver_ = std::thread(&UtilsSocket::Entry, this, socket_, connection_);
}

// shutdown wakes the receive thread at once; the socket is closed only after the thread has
// ended, so its number cannot be reused under it.
void UtilsSocket::closeConnection() {
  if (socket_ >= 0) ::shutdown(socket_, SHUT_RDWR);
  if (receiver_.joinable()) receiver_.join();
  platform::shutdownAndClose(socket_);
  markLinkClosed();
  releaseConnected(connection_);
}

// Wakes a caller waiting for a reply or a block: none can come any more.
void UtilsSocket::markLinkClosed() {
  {
    std::lock_guard lock(mutex_);
    linkOpen_ = false;
  }
  changed_.notify_all();
}

void UtilsSocket::Entry(int socket, std::uint64_t connection) {
  char buffer[kReceiveBuffer];
  for (;;) {
    const ssize_t received = ::recv(socket, buffer, sizeof buffer - 1, 0);
    if (received < 0 && errno == EINTR) continue;
    if (received <= 0) break;
    std::vector<FrameReader::Piece> pieces;
    {
      std::lock_guard lock(mutex_);
      pieces = reader_.take(std::string_view(buffer, static_cast<std::size_t>(received)));
    }
    for (FrameReader::Piece& piece : pieces) {
      if (piece.kind == FrameReader::Piece::Kind::Frame) {
        OnFrame(piece.bytes);
      } else {
        OnBlock(std::move(piece.bytes));
      }
    }
  }
  releaseConnected(connection);
  markLinkClosed();
}

void UtilsSocket::OnFrame(std::string_view text) {
  FieldRecord frame = FieldRecord::Of(text, '|');
  if (frame.has(0) && commandNumber(frame) >= kFirstRequest) {
    OnRequest(std::move(frame));
  } else {
    OnReply(std::move(frame));
  }
}

// A status that is absent or begins with '0' is a failure the controller explains in field
// 2; the waiting sender still gets its reply and judges the status itself.
void UtilsSocket::OnReply(FieldRecord reply) {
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

// The controller's own requests (100 and above): the last one is kept, and the requests
// that Orbanex serves are served from here.
void UtilsSocket::OnRequest(FieldRecord request) {
  std::lock_guard lock(mutex_);
  lastRequest_ = std::move(request);
}

void UtilsSocket::OnBlock(std::string data) {
  {
    std::lock_guard lock(mutex_);
    block_ = std::move(data);
  }
  changed_.notify_all();
}
