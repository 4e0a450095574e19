#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>

#include "suite/links/controller/TransferProgress.h"
#include "suite/links/machine/FieldRecord.h"

class FramedChannel;

/// The firmware file the controller fetches during an upload, inside the link: offered from
/// the firmware command until the upload ends, served from the receive thread (116 its size,
/// 117 a block, 118 the end of the fetch), never a byte outside that one file whatever name
/// a request gives.
class FirmwareUploadServer {
 public:
  /// How a wait for the fetch ended.
  enum class Fetch { Ended, Unreadable, LinkClosed, NotEnded };

  explicit FirmwareUploadServer(FramedChannel& channel) : channel_(channel) {}

  /// Offers the file at `path` from now on; `progress` follows the bytes fetched.
  void offer(std::string path, TransferProgress& progress);
  /// Withdraws the file: later requests are ignored.
  void withdraw();
  /// Serves one request of the controller (the receive thread calls this).
  void onRequest(const FieldRecord& request);
  /// Waits until the controller has ended the fetch, refused the upload (a reply that is no
  /// success), or gone, or the time-out ends. NotEnded: a refusal or the time-out.
  Fetch waitForFetch(std::chrono::milliseconds timeout);

 private:
  // The offered file; its bytes are read when the controller asks its size.
  struct Upload {
    std::string path;
    TransferProgress* progress = nullptr;
    std::optional<std::string> image;
    bool ended = false;  // request 118, or the file could not be read
    bool unreadable = false;
  };

  void onSizeRequest();
  void onBlockRequest(const FieldRecord& request);
  void onTransferEnd();
  void answerController(std::string_view bytes);

  FramedChannel& channel_;
  mutable std::mutex mutex_;  // taken after the channel's lock, never before it
  std::optional<Upload> upload_;
};
