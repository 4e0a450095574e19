#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <string>
#include <string_view>

/// The mail server's refusal in its own words, read from the reply lines libcurl hands to its
/// header callback (server replies only: nothing the client sends, so never the password).
class SmtpRefusal {
 public:
  SmtpRefusal() = default;
  /// Listens to the handle's server replies; the object must outlive the transfer.
  explicit SmtpRefusal(CURL* handle);

  /// Takes one line of a reply as the server sent it.
  void Take(std::string_view line);

  /// The last reply's line (code and text, in printable ASCII) when that reply refused
  /// (4xx or 5xx); empty otherwise. The answer to QUIT does not count.
  const std::string& Line() const { return line_; }

 private:
  static size_t OnReply(char* bytes, size_t size, size_t count, void* refusal);

  std::string line_;
};
