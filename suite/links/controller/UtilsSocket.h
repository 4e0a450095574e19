#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <wx/string.h>

#include "suite/links/controller/ConnectionSettings.h"
#include "suite/links/controller/TransferProgress.h"
#include "suite/links/machine/FieldRecord.h"

// The link's time-outs, the kit's port and the data host are settings (SettingsTable.h).

/// The TCP link to a machine's controller: challenge login, clock setting, a receive thread
/// that cuts the byte stream into frames, and the pairing of each command with its reply by
/// command number. One command is in flight at a time. The last failure stays as a code and
/// a text until the next one (a success does not clear it).
///
/// Frames are "$n#" or "$n|data#"; replies carry numbers below 100 with the status in field
/// 1 ("1" success), the controller's own requests 100 and above.
///
/// Files cross the link by one block protocol in both directions: the side that receives a
/// file asks its size (116, answered by reply 80) and then its blocks (117 and an offset,
/// answered by a raw block: 'z' and up to 1024 bytes). The controller ends an upload with
/// 118.
///
/// Made with the host alone, the same class is the link to the add-on kit's configuration
/// port: no login and no receive thread; each request is answered on the caller's thread.
///
/// Its insides are in private/: the framed channel (socket, receive thread, reply pairing,
/// error fields), the firmware upload's file server and the kit's port.
class UtilsSocket {
 public:
  /// A send failed or the connection ended before the reply.
  static constexpr std::string_view kConnectionError = "9999";
  /// No reply with the awaited number within the time-out.
  static constexpr std::string_view kTimeoutError = "9998";
  /// A command text that no frame can carry ('$', '#', a '|' inside a field, too long).
  static constexpr std::string_view kRefusedError = "9997";
  /// A file of a transfer cannot be read.
  static constexpr std::string_view kFileError = "9996";
  /// Bytes came that no frame or asked-for block holds while a file came: a block sent
  /// twice, or longer than asked.
  static constexpr std::string_view kUnaskedDataError = "9995";
  /// The longest frame the controller takes, '$' and '#' included.
  static constexpr std::size_t kLongestFrame = 255;
  /// The most data bytes of one raw block.
  static constexpr std::size_t kBlockBytes = 1024;

  /// Keeps where to connect and the seed; opens no socket and starts no thread.
  explicit UtilsSocket(ConnectionSettings settings);
  /// A link to the add-on kit's configuration port on a dotted IPv4 host; the connection is
  /// made by the first request.
  explicit UtilsSocket(std::string kitHost);
  /// Closes the socket and joins the receive thread.
  ~UtilsSocket();
  UtilsSocket(const UtilsSocket&) = delete;
  UtilsSocket& operator=(const UtilsSocket&) = delete;

  /// Shows the technician the restart notice. The window side supplies it: the link itself
  /// shows no windows.
  using RestartNotice = std::function<void()>;

  /// Connects (a dotted IPv4 host only, so no name lookup can hold the caller), starts the
  /// receive thread, logs in (47, 57, 58) and sets the controller's clock (81). True when
  /// the clock was set; a failed login closes the connection again and keeps its error.
  bool Connect();
  /// Ends the connection of `controllerLink` the one way every connection ends: writes back
  /// a network record the connect sequence changed, shows the notice and restarts the
  /// controller ("$1|1#", no reply awaited) when a restart is pending and settings were
  /// written, then closes the link. False when the restart frame could not be sent: the link
  /// then keeps its socket, both flags and the error "9999", for the caller to report.
  static bool Disconnect(const RestartNotice& notice);
  /// Sends the command number alone and waits for the reply with that number.
  bool SendCommand(std::uint8_t command);
  /// Sends number and data and waits up to the time-out for the reply with that number.
  bool SendCommandData(std::uint8_t command, std::string_view data, std::chrono::milliseconds timeout);
  /// Sends number and data and waits for the reply numbered `expected`.
  bool SendCommandExpect(std::uint8_t command, std::string_view data, std::uint8_t expected);
  /// Sends number and the fields joined by '|'; a field holding '|' is refused, since it
  /// would shift every field after it.
  bool SendCommandFields(std::uint8_t command, std::initializer_list<std::string_view> fields,
                         std::chrono::milliseconds timeout);
  /// Asks for the login challenge (47) and waits for reply 57.
  bool RequestChallenge();
  /// Waits for the reply numbered `number` awaited since the last send (a reply that came
  /// before the wait counts). False on time-out or a closed link; sets no error.
  bool WaitForReply(std::uint8_t number, std::chrono::milliseconds timeout);

  /// A copy of the reply that answered the last send: field 1 the status, data from field 2.
  FieldRecord lastReply() const;
  /// A copy of the last request of the controller (number 100 and above).
  FieldRecord lastRequest() const;
  std::string errorCode() const;
  wxString errorText() const;
  /// Code, ": " and text of the last failure: what the connect screens show.
  wxString errorMessage() const;

  /// The next raw block ('z' and data) holds `dataBytes` bytes (at most 1024) and is read by
  /// that length, however TCP splits it. Call before asking for the block.
  void ExpectBlock(std::size_t dataBytes);
  /// The data of the block expected by ExpectBlock; nothing on time-out or a closed link,
  /// and then a block that comes later is not taken for one.
  std::optional<std::string> WaitForBlock(std::chrono::milliseconds timeout);
  /// Asks for the block of the file at `offset` (117) and reads it as `dataBytes` bytes (at
  /// most 1024); nothing when it did not come in time or the link failed (error set).
  std::optional<std::string> RequestChunk(std::uint32_t offset, std::size_t dataBytes);
  /// Starts watching, for the files about to come, for bytes outside any frame or asked-for
  /// block. Raw blocks carry no length and no checksum: such bytes are the only sign that a
  /// block was sent twice or longer than asked, and so that later blocks may be shifted.
  void WatchForUnaskedData();
  /// True when no such bytes came since WatchForUnaskedData; otherwise false with the error
  /// "9995": nothing received since can be vouched for, and the connection is closed, since
  /// its stream can no longer be read for frames.
  bool NoUnaskedData();
  /// Pushes a firmware image to the controller: sends 56 with the path and the controller's
  /// upload number, serves its requests for that file alone (116, 117) until it ends the
  /// fetch (118), then waits for its verdict. True only when a reply 56 with status 1 came.
  /// The gauge follows the bytes the controller has fetched, from the receive thread.
  bool SendFirmware(const std::string& path, std::uint8_t uploadNumber, TransferProgress& progress);

  /// Sends one request on the configuration port ("$text#") and reads its reply into
  /// lastReply. False, with an error text, when the kit cannot be reached or no whole reply
  /// comes in time; true with a reply, also a refusal (its text is then errorMessage).
  bool ConfigRequest(std::string_view text);

  /// True when one frame can carry the command with this data: nothing in the data ends or
  /// cuts the frame ('$', '#', a zero byte), and the frame fits kLongestFrame. An operation
  /// of several commands asks this of each before it sends the first.
  static bool CanCarry(std::uint8_t command, std::string_view data);
  /// One UDP datagram to the maker's data host; false when it could not be sent.
  static bool SendDatagram(std::string_view text);
  /// The usual wait for a reply: 30 s unless set otherwise.
  static std::chrono::milliseconds replyTimeout();
  /// The wait for the firmware command and for the controller's fetch: 180 s.
  static std::chrono::milliseconds firmwareTransferTimeout();

 private:
  struct Impl;

  bool LogIn();
  bool SendRestart();
  bool FirmwareFetched();
  bool FirmwareVerdict();
  bool fail(std::string_view code, const wxString& text);

  std::unique_ptr<Impl> impl_;
};

/// True when the reply's status (field 1) is 1, the controller's success.
bool replySucceeded(const FieldRecord& reply);

/// The current controller link; every connect attempt replaces it.
extern std::unique_ptr<UtilsSocket> controllerLink;
