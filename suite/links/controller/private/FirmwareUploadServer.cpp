/*
 * Serves one offered firmware file to the controller through the link's channel. `offer` records
 * the path and progress gauge, and the receive thread's `onRequest` sends size, block and end
 * requests to their handlers. The size request reads the whole file into the shared `Upload`,
 * block requests cut slices from that image, and the end request drops it. Each handler changes
 * `upload_` under `mutex_` and then wakes the channel so `waitForFetch` sees the change. Blocks
 * are served only after a size request has stored the image.
 */
#include "suite/links/controller/private/FirmwareUploadServer.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>

#include "suite/links/controller/UtilsSocket.h"
#include "suite/links/controller/private/FramedChannel.h"
#include "suite/links/controller/private/Frames.h"
#include "suite/links/controller/private/LinkTexts.h"

namespace {

constexpr std::uint8_t kSizeReply = 80;
constexpr std::uint8_t kSizeRequest = 116;
constexpr std::uint8_t kBlockRequest = 117;
constexpr std::uint8_t kTransferEnd = 118;

// The whole file, or nothing when it cannot be read or is too large for the size reply.
std::optional<std::string> readWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // `is_open` is checked after the read because a file that never opened just reads as empty, and
  // that must become nothing rather than a size of 0.
  if (!file.is_open() || file.bad() || bytes.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return bytes;
}

}  // namespace

void FirmwareUploadServer::offer(std::string path, TransferProgress& progress) {
  std::lock_guard lock(mutex_);
  // A new offer replaces any earlier upload whole, so its image and its ended and unreadable flags
  // start afresh.
  upload_ = Upload{std::move(path), &progress, std::nullopt, false, false};
}

void FirmwareUploadServer::withdraw() {
  std::lock_guard lock(mutex_);
  upload_.reset();
}

void FirmwareUploadServer::onRequest(const FieldRecord& request) {
  switch (commandNumber(request)) {
    case kSizeRequest: onSizeRequest(); break;
    case kBlockRequest: onBlockRequest(request); break;
    case kTransferEnd: onTransferEnd(); break;
    default: break;
  }
}

FirmwareUploadServer::Fetch FirmwareUploadServer::waitForFetch(std::chrono::milliseconds timeout) {
  const auto ended = [this] {
    std::lock_guard lock(mutex_);
    return upload_ && upload_->ended;
  };
  // The predicate runs under the channel's lock, and `ended()` takes `mutex_` inside it, keeping
  // the lock order the header sets.
  const bool open = channel_.waitUntil(timeout, [&](const std::optional<FieldRecord>& answer) {
    return ended() || (answer && !replySucceeded(*answer));
  });
  std::lock_guard lock(mutex_);
  // Unreadable is tested before ended because an unreadable file sets both.
  if (upload_ && upload_->unreadable) return Fetch::Unreadable;
  if (upload_ && upload_->ended) return Fetch::Ended;
  // Without an end, `open` separates a refusal or time-out (`NotEnded`) from a closed link.
  return open ? Fetch::NotEnded : Fetch::LinkClosed;
}

// The file being uploaded is read whole, whatever name the request gives. An unreadable
// file is answered as no file (size 0) and ends the upload.
void FirmwareUploadServer::onSizeRequest() {
  std::string path;
  {
    std::lock_guard lock(mutex_);
    if (!upload_) return;
    path = upload_->path;
  }
  // The path was copied so the file is read without holding `mutex_`.
  std::optional<std::string> image = readWholeFile(path);
  const std::size_t bytes = image ? image->size() : 0;
  TransferProgress* progress = nullptr;
  {
    std::lock_guard lock(mutex_);
    // The upload may have been withdrawn during the read; then nothing is stored and no size is
    // answered.
    if (!upload_) return;
    upload_->unreadable = !image;
    upload_->ended = !image;
    upload_->image = std::move(image);
    progress = upload_->progress;
  }
  // The wake lets `waitForFetch` return `Unreadable` at once when the read failed.
  channel_.wake();
  progress->SetRange(gaugeNumber(bytes));
  // The size goes out in decimal: a 1234-byte file gives "$80|1234#", an unreadable one "$80|0#".
  answerController(*frameOf(kSizeReply, std::to_string(bytes)));
}

// Never a byte outside the file; an offset at or past its end gets the 'z' alone. The gauge
// moves every fifth block and at the last one.
void FirmwareUploadServer::onBlockRequest(const FieldRecord& request) {
  const std::uint32_t offset = request.unsignedNumber(1);
  std::string block = "z";
  TransferProgress* progress = nullptr;
  {
    std::lock_guard lock(mutex_);
    if (!upload_ || !upload_->image) return;
    const std::string& image = *upload_->image;
    // This copies up to `kBlockBytes` bytes, fewer near the end; the offset test keeps `append`
    // from being given a start past the image.
    if (offset < image.size()) block.append(image, offset, UtilsSocket::kBlockBytes);
    progress = upload_->progress;
  }
  answerController(block);
  // `sent` leaves out the leading 'z'.
  const std::size_t sent = block.size() - 1;
  // A block with data but shorter than a full block is taken as the last.
  const bool lastBlock = sent > 0 && sent < UtilsSocket::kBlockBytes;
  // Offset 0 always moves the gauge, and the value counts this block, so it reaches the file size
  // on the last short block.
  if (sent > 0 && (offset % kGaugeStepBytes == 0 || lastBlock)) progress->SetValue(gaugeNumber(offset + sent));
}

void FirmwareUploadServer::onTransferEnd() {
  {
    std::lock_guard lock(mutex_);
    if (!upload_) return;
    upload_->ended = true;
    // Dropping the image makes later block requests return unanswered.
    upload_->image.reset();
  }
  channel_.wake();
}

void FirmwareUploadServer::answerController(std::string_view bytes) {
  // A failed answer leaves the request unanswered and records the link failure in the channel's
  // error fields.
  if (!channel_.send(bytes)) channel_.fail(UtilsSocket::kConnectionError, linkFailureText());
}
