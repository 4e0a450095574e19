#include "suite/devlogs/TransferDeadline.h"

#include <sys/socket.h>

TransferDeadline::TransferDeadline(CURL* handle, std::chrono::milliseconds limit)
    : deadline_(std::chrono::steady_clock::now() + limit) {
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(limit.count()));
  curl_easy_setopt(handle, CURLOPT_SOCKOPTFUNCTION, &TransferDeadline::OnSocket);
  curl_easy_setopt(handle, CURLOPT_SOCKOPTDATA, this);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &TransferDeadline::OnProgress);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
}

bool TransferDeadline::Passed() const { return std::chrono::steady_clock::now() >= deadline_; }

int TransferDeadline::OnSocket(void* deadline, curl_socket_t socket, curlsocktype) {
  static_cast<TransferDeadline*>(deadline)->socket_ = socket;
  return CURL_SOCKOPT_OK;
}

// The socket stays libcurl's to close; shut down, every wait on it ends at once.
int TransferDeadline::OnProgress(void* deadline, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* self = static_cast<TransferDeadline*>(deadline);
  if (!self->Passed()) return 0;
  if (self->socket_ != CURL_SOCKET_BAD) shutdown(self->socket_, SHUT_RDWR);
  return 1;
}
