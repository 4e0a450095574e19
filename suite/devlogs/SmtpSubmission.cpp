#include "suite/devlogs/SmtpSubmission.h"

#include <curl/curl.h>

#include <array>
#include <chrono>
#include <memory>

#include "suite/devlogs/SmtpRefusal.h"
#include "suite/devlogs/TransferDeadline.h"
#include "suite/links/cloud/CurlGlobal.h"
#include "suite/links/settings/SettingsTable.h"

namespace {

using CurlHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using CurlList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// A host name or an IPv4 address as it stands; an IPv6 address in brackets.
std::string serverUrl(const MailServer& server) {
  const bool ipv6 = server.host.find(':') != std::string::npos;
  return "smtp://" + (ipv6 ? "[" + server.host + "]" : server.host) + ":" + std::to_string(server.port);
}

bool timedOut(CURLcode result, const TransferDeadline& deadline) {
  return (result == CURLE_OPERATION_TIMEDOUT || result == CURLE_ABORTED_BY_CALLBACK) && deadline.Passed();
}

// The server's refusal where it refused, after libcurl's words for the step ("Login denied");
// a refusal of the message itself libcurl only calls a "Weird server reply", which says
// nothing. A time-out names the setting that bounds the send.
std::string failureReason(CURLcode result, const char* curlText, const SmtpRefusal& refusal,
                          const TransferDeadline& deadline, long timeoutMs) {
  const std::string curlReason = *curlText ? curlText : curl_easy_strerror(result);
  if (!refusal.Line().empty()) {
    return result == CURLE_WEIRD_SERVER_REPLY ? refusal.Line() : curlReason + ": " + refusal.Line();
  }
  if (timedOut(result, deadline)) return "timed out after " + std::to_string(timeoutMs) + " ms (mail_timeout_ms)";
  return curlReason;
}

// A refusal of the login or of the secure connection is that step's; any other a server's
// reply refused is the mail's: its sender, its recipients or the message.
TransferFailure failureKind(CURL* curl, CURLcode result, const SmtpRefusal& refusal, const TransferDeadline& deadline) {
  if (timedOut(result, deadline)) return TransferFailure::NoAnswer;
  const TransferFailure kind = transferFailureOf(curl, result);
  const bool stepRefused = kind == TransferFailure::LoginRefused || kind == TransferFailure::NoSecureOffer;
  return refusal.Line().empty() || stepRefused ? kind : TransferFailure::Refused;
}

}  // namespace

MailServer MailServerFromSettings() {
  MailServer server;
  server.host = settings::mailHost.value();
  server.port = settings::mailPort.value();
  server.sender = settings::mailSender.value();
  server.password = settings::mailPassword.value();
  server.caFile = settings::mailCaFile.value();
  server.connectTimeoutMs = static_cast<long>(settings::mailConnectTimeout.value().count());
  server.timeoutMs = static_cast<long>(settings::mailTimeout.value().count());
  return server;
}

bool SubmitMail(const MailServer& server, std::string_view recipient, const MailRows& message, MailFailure& failure) {
  const CurlHandle handle(initCurlOnce() ? curl_easy_init() : nullptr, curl_easy_cleanup);
  CurlList recipients(handle ? curl_slist_append(nullptr, std::string(recipient).c_str()) : nullptr,
                      curl_slist_free_all);
  if (!recipients) {
    failure = {TransferFailure::Other, "libcurl could not start"};
    return false;
  }
  MailRowReader reader{&message, 0, 0};
  std::array<char, CURL_ERROR_SIZE> errorText{};
  const std::string url = serverUrl(server);
  const std::string mailFrom = "<" + server.sender + ">";
  CURL* curl = handle.get();
  curl_easy_setopt(curl, CURLOPT_USERNAME, server.sender.c_str());
  curl_easy_setopt(curl, CURLOPT_PASSWORD, server.password.c_str());
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp");
  curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  if (!server.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, server.caFile.c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, mailFrom.c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients.get());
  curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.Length()));
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadMailLine);
  curl_easy_setopt(curl, CURLOPT_READDATA, &reader);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, server.connectTimeoutMs);
  // libcurl then says goodbye (QUIT) inside the transfer, under its deadline, rather than in
  // curl_easy_cleanup, which nothing bounds.
  curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
  TransferDeadline deadline(curl, std::chrono::milliseconds(server.timeoutMs));
  SmtpRefusal refusal(curl);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText.data());
  // CURLOPT_VERBOSE stays off: its trace shows the AUTH exchange, the password in base64.

  const CURLcode result = curl_easy_perform(curl);
  if (result == CURLE_OK) return true;
  failure = {failureKind(curl, result, refusal, deadline),
             failureReason(result, errorText.data(), refusal, deadline, server.timeoutMs)};
  return false;
}
