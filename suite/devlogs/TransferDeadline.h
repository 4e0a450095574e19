#pragma once

#include <curl/curl.h>

#include <chrono>
#include <vector>

/// A libcurl transfer that ends by a deadline, the goodbye libcurl says when it closes the
/// connection included. libcurl bounds the transfer itself by CURLOPT_TIMEOUT_MS, but waits
/// up to two minutes of its own for the answer to an SMTP QUIT; past the deadline the progress
/// callback cuts the connection, so no wait outlasts it.
class TransferDeadline {
 public:
  /// Bounds the handle's transfer to `limit` from now; the object must outlive the transfer.
  TransferDeadline(CURL* handle, std::chrono::milliseconds limit);

  /// True once the deadline has passed.
  bool Passed() const;

 private:
  static int OnSocket(void* deadline, curl_socket_t socket, curlsocktype purpose);
  static int OnClose(void* deadline, curl_socket_t socket);
  static int OnProgress(void* deadline, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

  std::chrono::steady_clock::time_point deadline_;
  std::vector<curl_socket_t> sockets_;  // those libcurl opened and has not closed yet
};
