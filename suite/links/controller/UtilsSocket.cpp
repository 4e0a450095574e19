#include "suite/links/controller/UtilsSocket.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

#include "platform/CLocaleFormat.h"
#include "platform/Cp1252.h"
#include "platform/Sockets.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/links/settings/SettingsTable.h"

std::unique_ptr<UtilsSocket> controllerLink;

namespace {

using std::chrono::milliseconds;

constexpr std::uint8_t kFirstRequest = 100;
constexpr std::uint8_t kSizeReply = 80;
constexpr std::uint8_t kFirmwarePush = 56;
constexpr std::uint8_t kSizeRequest = 116;
constexpr std::uint8_t kBlockRequest = 117;
constexpr std::uint8_t kTransferEnd = 118;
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

// Command numbers are compared by the low 8 bits of their decimal value.
std::uint8_t commandNumber(const FieldRecord& frame) { return static_cast<std::uint8_t>(frame.number(0)); }

// '$' and '#' would end or restart the frame early; a zero byte would cut it.
bool breaksFrame(std::string_view data) { return data.find_first_of(std::string_view("$#\0", 3)) != std::string_view::npos; }

// The frame for a command, or nothing when the data would break the framing or not fit.
std::optional<std::string> frameOf(std::uint8_t command, std::optional<std::string_view> data) {
  std::string frame = "$";
  frame += std::to_string(command);
  if (data) {
    if (breaksFrame(*data)) return std::nullopt;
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

wxString timeoutText() { return GetText("common", "errorTimeout", "Error de timeout"); }

// The fixed texts of the block transfers, which are not looked up.
wxString transferLinkErrorText() { return wxString::FromUTF8("Error de connxió del QZ"); }

wxString transferTimeoutText() { return wxString::FromUTF8("Error de timeout"); }

wxString unreadableFirmwareText() {
  return GetText("common", "errorFicheroFirmware", "No se puede leer el archivo de firmware.");
}

wxString kitUnreachableText() {
  return GetText("pnlMessageBox", "errorQZPoll", "Tiempo de conexión con el QZPoll excedido.");
}

wxString kitSilentText() { return GetText("pnlMessageBox", "errorRespuestaQZPoll", "El QZPoll no ha respondido."); }

// The whole file, or nothing when it cannot be read or is too large for the size reply.
std::optional<std::string> readWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (!file.is_open() || file.bad() || bytes.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return bytes;
}

}  // namespace

UtilsSocket::UtilsSocket(ConnectionSettings settings)
    : host_(std::move(settings.host)), port_(settings.port), seed_(settings.seed) {}

UtilsSocket::UtilsSocket(std::string kitHost) : host_(std::move(kitHost)), port_(settings::kitPort.value()), seed_(0) {}

UtilsSocket::~UtilsSocket() { closeConnection(); }

bool UtilsSocket::Connect() {
  closeConnection();
  if (!platform::isDottedIpv4(host_)) return false;
  const int socket = platform::connectTcp(host_, port_, settings::controllerConnectTimeout.value());
  if (socket < 0) return false;
  openConnection(socket);
  if (LogIn()) return true;
  closeConnection();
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
  // A controller that refuses the response with status "0" may go on answering; the login
  // has failed all the same (the reply's text is the error). Any other reply 58 logs in.
  if (lastReply().field(1) == "0") return false;
  return SendCommandData(81, clockText(), replyTimeout());
}

// The controller restarts at once and answers nothing. The error text is the link's own,
// not looked up, as for every failure of the disconnect.
bool UtilsSocket::SendRestart() {
  if (sendBytes(*frameOf(1, "1"))) return true;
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
  if (errorCode_.empty()) return errorText_;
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
  if (!block_) reader_.cancelBlock();
  return std::exchange(block_, std::nullopt);
}

std::optional<std::string> UtilsSocket::RequestChunk(std::uint32_t offset, std::size_t dataBytes) {
  ExpectBlock(dataBytes);
  if (!sendBytes(*frameOf(kBlockRequest, std::to_string(offset)))) {
    abandonBlock();
    fail(kConnectionError, transferLinkErrorText());
    return std::nullopt;
  }
  std::optional<std::string> block = WaitForBlock(replyTimeout());
  if (!block && linkIsOpen()) fail(kTimeoutError, transferTimeoutText());
  if (!block && !linkIsOpen()) fail(kConnectionError, transferLinkErrorText());
  return block;
}

// The file is offered from the command on, so the controller's first request finds it; it
// is withdrawn however the upload ends.
bool UtilsSocket::SendFirmware(const std::string& path, std::uint8_t uploadNumber) {
  const std::optional<std::string> data = joinFields({path, std::to_string(uploadNumber)});
  const std::optional<std::string> frame = data ? frameOf(kFirmwarePush, *data) : std::nullopt;
  if (!frame) return fail(kRefusedError, refusedText());
  {
    std::lock_guard lock(mutex_);
    errorCode_ = "0";
    errorText_.clear();
    upload_ = Upload{path, std::nullopt, false, false};
  }
  awaitReply(kFirmwarePush);
  bool confirmed = false;
  if (!sendBytes(*frame)) {
    fail(kConnectionError, connectionErrorText());
  } else {
    confirmed = waitForFetch(firmwareTransferTimeout()) && firmwareVerdict();
  }
  std::lock_guard lock(mutex_);
  upload_.reset();
  return confirmed;
}

bool UtilsSocket::ConfigRequest(std::string_view text) {
  if (breaksFrame(text) || text.size() + 2 > kLongestFrame) {
    return failConfigRequest(refusedText(), true);
  }
  if (socket_ < 0 && !openConfigConnection()) return failConfigRequest(kitUnreachableText(), false);
  {
    std::lock_guard lock(mutex_);
    answer_.reset();
  }
  const std::string frame = "$" + std::string(text) + "#";
  if (!platform::sendAll(socket_, frame)) return failConfigRequest(kitUnreachableText(), false);
  return receiveConfigReply();
}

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

// Arms the wait before the frame leaves, so a reply that comes before the caller waits is
// kept, and a later reply with another number cannot replace it.
bool UtilsSocket::sendAndWait(const std::optional<std::string>& frame, std::uint8_t awaited, milliseconds timeout) {
  if (!frame) return fail(kRefusedError, refusedText());
  awaitReply(awaited);
  if (!sendBytes(*frame)) return fail(kConnectionError, connectionErrorText());
  switch (waitForAnswer(timeout)) {
    case Wait::Answered: return true;
    case Wait::LinkClosed: return fail(kConnectionError, connectionErrorText());
    case Wait::TimedOut: break;
  }
  return fail(kTimeoutError, timeoutText());
}

// Frames and raw blocks, from any thread, one at a time.
bool UtilsSocket::sendBytes(std::string_view bytes) {
  if (!linkIsOpen()) return false;
  std::lock_guard sending(sendMutex_);
  return platform::sendAll(socket_, bytes);
}

// Until the controller has ended the fetch (118), refused the upload (a reply 56 that is
// no success) or gone. A fetch that never ends keeps the error fields as SendFirmware set
// them ("0" and no text).
bool UtilsSocket::waitForFetch(milliseconds timeout) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, timeout, [this] {
    return upload_->ended || !linkOpen_ || (answer_ && !replySucceeded(*answer_));
  });
  const bool unreadable = upload_->unreadable;
  const bool ended = upload_->ended && !unreadable;
  const bool open = linkOpen_;
  lock.unlock();
  if (unreadable) {
    // The controller answers a size of 0 with its own refusal; letting it land first keeps
    // it from overwriting the reason given here.
    waitForAnswer(settings::firmwareVerdictTimeout.value());
    return fail(kFileError, unreadableFirmwareText());
  }
  if (!open && !ended) return fail(kConnectionError, connectionErrorText());
  return ended;
}

// The controller's verdict on the image: a reply 56 that came during the fetch, or within
// the short wait after it.
bool UtilsSocket::firmwareVerdict() {
  switch (waitForAnswer(settings::firmwareVerdictTimeout.value())) {
    case Wait::Answered: return replySucceeded(lastReply());
    case Wait::LinkClosed: return fail(kConnectionError, connectionErrorText());
    case Wait::TimedOut: break;
  }
  return fail(kTimeoutError, timeoutText());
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

bool UtilsSocket::linkIsOpen() const {
  std::lock_guard lock(mutex_);
  return linkOpen_;
}

void UtilsSocket::abandonBlock() {
  std::lock_guard lock(mutex_);
  reader_.cancelBlock();
  block_.reset();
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
  while (std::optional<std::vector<FrameReader::Piece>> pieces = receivePieces(socket)) {
    for (FrameReader::Piece& piece : *pieces) {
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

// The frames and blocks that one receive completes; nothing when the connection ended, failed
// or its receive time-out passed.
std::optional<std::vector<FrameReader::Piece>> UtilsSocket::receivePieces(int socket) {
  char buffer[kReceiveBuffer];
  for (;;) {
    const ssize_t received = ::recv(socket, buffer, sizeof buffer - 1, 0);
    if (received < 0 && errno == EINTR) continue;
    if (received <= 0) return std::nullopt;
    std::lock_guard lock(mutex_);
    return reader_.take(std::string_view(buffer, static_cast<std::size_t>(received)));
  }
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

// The controller's own requests (100 and above): the last one is kept, and the requests of
// a firmware upload are served from here.
void UtilsSocket::OnRequest(FieldRecord request) {
  const std::uint8_t number = commandNumber(request);
  {
    std::lock_guard lock(mutex_);
    lastRequest_ = request;
  }
  switch (number) {
    case kSizeRequest: OnSizeRequest(); break;
    case kBlockRequest: OnBlockRequest(request); break;
    case kTransferEnd: OnTransferEnd(); break;
    default: break;
  }
}

// The controller asks the size of the upload: the file being uploaded is read whole, whatever
// name the request gives. An unreadable file is answered as no file (size 0) and ends the
// upload.
void UtilsSocket::OnSizeRequest() {
  std::string path;
  {
    std::lock_guard lock(mutex_);
    if (!upload_) return;
    path = upload_->path;
  }
  std::optional<std::string> image = readWholeFile(path);
  const std::string size = std::to_string(image ? image->size() : 0);
  {
    std::lock_guard lock(mutex_);
    if (!upload_) return;
    upload_->unreadable = !image;
    upload_->ended = !image;
    upload_->image = std::move(image);
  }
  changed_.notify_all();
  answerController(*frameOf(kSizeReply, size));
}

// A block of the upload: never a byte outside the file; an offset at or past its end gets
// the 'z' alone.
void UtilsSocket::OnBlockRequest(const FieldRecord& request) {
  const std::uint32_t offset = request.unsignedNumber(1);
  std::string block = "z";
  {
    std::lock_guard lock(mutex_);
    if (!upload_ || !upload_->image) return;
    const std::string& image = *upload_->image;
    if (offset < image.size()) block.append(image, offset, kBlockBytes);
  }
  answerController(block);
}

void UtilsSocket::OnTransferEnd() {
  {
    std::lock_guard lock(mutex_);
    if (!upload_) return;
    upload_->ended = true;
    upload_->image.reset();
  }
  changed_.notify_all();
}

void UtilsSocket::answerController(std::string_view bytes) {
  if (!sendBytes(bytes)) fail(kConnectionError, transferLinkErrorText());
}

bool UtilsSocket::openConfigConnection() {
  if (!platform::isDottedIpv4(host_)) return false;
  socket_ = platform::connectTcp(host_, port_, settings::kitConnectTimeout.value());
  std::lock_guard lock(mutex_);
  reader_ = FrameReader();
  return socket_ >= 0;
}

// Reads until a whole reply has come; an empty or partial reply, or none in time, fails.
bool UtilsSocket::receiveConfigReply() {
  const auto deadline = std::chrono::steady_clock::now() + settings::kitReceiveTimeout.value();
  for (;;) {
    const auto left = std::chrono::ceil<milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= milliseconds(0)) break;
    platform::setReceiveTimeout(socket_, left);
    const std::optional<std::vector<FrameReader::Piece>> pieces = receivePieces(socket_);
    if (!pieces) break;
    for (const FrameReader::Piece& piece : *pieces) OnConfigReply(piece.bytes);
    if (!pieces->empty()) return true;
  }
  return failConfigRequest(kitSilentText(), false);
}

// A failed request closes the connection (the next one connects again), so a reply that
// comes late can never answer a later request.
bool UtilsSocket::failConfigRequest(const wxString& text, bool keepConnection) {
  if (!keepConnection) platform::shutdownAndClose(socket_);
  std::lock_guard lock(mutex_);
  errorText_ = text;
  return false;
}

// A reply other than "OK" carries the kit's reason in field 1.
void UtilsSocket::OnConfigReply(std::string_view frame) {
  FieldRecord reply = FieldRecord::Of(frame, '|');
  std::lock_guard lock(mutex_);
  if (reply.field(0) != "OK") errorText_ = platform::fromCp1252(reply.field(1));
  answer_ = std::move(reply);
}

void UtilsSocket::OnBlock(std::string data) {
  {
    std::lock_guard lock(mutex_);
    block_ = std::move(data);
  }
  changed_.notify_all();
}

bool replySucceeded(const FieldRecord& reply) { return reply.has(1) && reply.number(1) == 1; }
