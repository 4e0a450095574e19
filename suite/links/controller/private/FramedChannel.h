#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <wx/string.h>

#include "suite/links/controller/FrameReader.h"
#include "suite/links/machine/FieldRecord.h"

/// The controller link's connection, inside the link: the socket, the receive thread that
/// cuts what comes in into frames and raw blocks, the pairing of a sent command with its
/// reply by number, and the link's error fields. The controller's own requests (100 and
/// above) go to `onRequest` on the receive thread. One lock guards what the receive thread
/// and a waiting caller share; the caller arms a wait before its frame leaves, so a reply
/// that comes before the wait still counts.
class FramedChannel {
 public:
  enum class Wait { Answered, TimedOut, LinkClosed };
  using RequestHandler = std::function<void(const FieldRecord& request)>;

  explicit FramedChannel(RequestHandler onRequest);
  /// Closes the connection.
  ~FramedChannel();
  FramedChannel(const FramedChannel&) = delete;
  FramedChannel& operator=(const FramedChannel&) = delete;

  /// Takes over a connected socket: its send time-out, `machineState.connected`, and a
  /// receive thread.
  void open(int socket, std::chrono::milliseconds sendTimeout);
  /// Wakes and joins the receive thread, then closes the socket; waiters wake.
  void close();
  bool isOpen() const;

  /// Frames and raw blocks, from any thread, one at a time; false when the link is closed
  /// or the send failed.
  bool send(std::string_view bytes);
  /// Awaits reply `awaited`, sends the frame and waits for the reply. On failure the error
  /// fields say why: "9997" no frame can carry the command, "9999" the send failed or the
  /// link closed, "9998" no reply in time.
  bool sendAndWait(const std::optional<std::string>& frame, std::uint8_t awaited, std::chrono::milliseconds timeout);
  /// From now on the reply numbered `number` answers the wait; an earlier answer is dropped.
  void awaitReply(std::uint8_t number);
  /// Waits for the awaited reply; one that came before the wait counts.
  Wait waitForAnswer(std::chrono::milliseconds timeout);
  /// Awaits reply `number` unless it is already awaited, and waits for it; sets no error.
  bool waitForReply(std::uint8_t number, std::chrono::milliseconds timeout);
  /// Waits until `ready(answer)` holds (run under the lock; `answer` is the awaited reply
  /// once it has come), the link closes, or the time-out ends. True while the link is open.
  template <typename Ready>
  bool waitUntil(std::chrono::milliseconds timeout, Ready ready) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [&] { return !linkOpen_ || ready(answer_); });
    return linkOpen_;
  }
  /// Wakes the waiters of waitUntil after a change they look at.
  void wake();

  /// The next raw block holds `dataBytes` bytes; see FrameReader::expectBlock.
  void expectBlock(std::size_t dataBytes);
  /// The expected block's data; nothing on time-out or a closed link, and then a block that
  /// comes later is not taken for one.
  std::optional<std::string> waitForBlock(std::chrono::milliseconds timeout);
  /// Gives up the expected block.
  void abandonBlock();
  /// How many bytes came outside any frame or expected block on this connection.
  std::size_t unaskedBytes() const;

  /// Sets the error fields; false, so that a failing step can return it.
  bool fail(std::string_view code, const wxString& text);
  /// Copies taken under the lock.
  FieldRecord lastReply() const;
  FieldRecord lastRequest() const;
  std::string errorCode() const;
  wxString errorText() const;
  wxString errorMessage() const;

 private:
  void receive(int socket, std::uint64_t connection);
  void onFrame(std::string_view text);
  void onReply(FieldRecord reply);
  void onBlock(std::string data);
  void markClosed();

  RequestHandler onRequest_;

  // Written by the caller's thread only while no receive thread runs.
  int socket_ = -1;
  std::thread receiver_;
  std::uint64_t connection_ = 0;
  std::mutex sendMutex_;  // one frame at a time on the socket

  mutable std::mutex mutex_;  // guards everything below
  std::condition_variable changed_;
  bool linkOpen_ = false;
  FrameReader reader_;
  std::optional<std::uint8_t> awaited_;
  std::optional<FieldRecord> answer_;
  FieldRecord lastRequest_;
  std::optional<std::string> block_;
  std::string errorCode_;
  wxString errorText_;
};
