#include "suite/devlogs/TransferDeadline.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

TransferDeadline::TransferDeadline(CURL* handle, std::chrono::milliseconds limit)
    : deadline_(std::chrono::steady_clock::now() + limit) {
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(limit.count()));
  curl_easy_setopt(handle, CURLOPT_SOCKOPTFUNCTION, &TransferDeadline::OnSocket);
  curl_easy_setopt(handle, CURLOPT_SOCKOPTDATA, this);
  curl_easy_setopt(handle, CURLOPT_CLOSESOCKETFUNCTION, &TransferDeadline::OnClose);
  curl_easy_setopt(handle, CURLOPT_CLOSESOCKETDATA, this);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &TransferDeadline::OnProgress);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
}

bool TransferDeadline::Passed() const { return std::chrono::steady_clock::now() >= deadline_; }

int TransferDeadline::OnSocket(void* deadline, curl_socket_t socket, curlsocktype) {
  static_cast<TransferDeadline*>(deadline)->sockets_.push_back(socket);
  return CURL_SOCKOPT_OK;
}

// Only a socket libcurl still holds is ever shut down: a closed one's number may already
// belong to another connection of the program.
int TransferDeadline::OnClose(void* deadline, curl_socket_t socket) {
  std::vector<curl_socket_t>& sockets = static_cast<TransferDeadline*>(deadline)->sockets_;
  sockets.erase(std::remove(sockets.begin(), sockets.end(), socket), sockets.end());
  return close(socket);
}

// The sockets stay libcurl's to close; shut down, every wait on them ends at once.
int TransferDeadline::OnProgress(void* deadline, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* self = static_cast<TransferDeadline*>(deadline);
  if (!self->Passed()) return 0;
  for (const curl_socket_t socket : self->sockets_) shutdown(socket, SHUT_RDWR);
  return 1;
}
