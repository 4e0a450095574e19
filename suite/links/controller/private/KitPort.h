#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <wx/string.h>

#include "suite/links/controller/FrameReader.h"
#include "suite/links/machine/FieldRecord.h"

/// The add-on kit's configuration port, inside the link: one request ("$text#") and its
/// reply at a time, on the caller's thread, without login or receive thread. The connection
/// is made by the first request and closed after a failed one, so a reply that comes late
/// can never answer a later request.
class KitPort {
 public:
  /// A dotted IPv4 host; the port is the kit_port setting.
  explicit KitPort(std::string host);
  ~KitPort();
  KitPort(const KitPort&) = delete;
  KitPort& operator=(const KitPort&) = delete;

  /// Sends one request and reads its reply. False, with an error text, when the kit cannot
  /// be reached or no whole reply comes in time; true with a reply, also a refusal (whose
  /// reason is then the error text).
  bool request(std::string_view text);

  const FieldRecord& lastReply() const { return reply_; }
  const wxString& errorText() const { return errorText_; }

 private:
  bool connect();
  bool receiveReply();
  bool fail(const wxString& text, bool keepConnection);
  void takeReply(std::string_view frame);

  const std::string host_;
  const std::uint16_t port_;
  int socket_ = -1;
  FrameReader reader_;
  FieldRecord reply_;
  wxString errorText_;
};
