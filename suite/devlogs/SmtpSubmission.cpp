#include "suite/devlogs/SmtpSubmission.h"

#include <curl/curl.h>

#include <array>
#include <memory>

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

bool SubmitMail(const MailServer& server, std::string_view recipient, const MailRows& message, std::string& failure) {
  const CurlHandle handle(initCurlOnce() ? curl_easy_init() : nullptr, curl_easy_cleanup);
  if (!handle) {
    failure = "libcurl could not start";
    return false;
  }
  CurlList recipients(curl_slist_append(nullptr, std::string(recipient).c_str()), curl_slist_free_all);
  if (!recipients) {
    failure = "libcurl could not start";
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
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, server.timeoutMs);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText.data());
  // CURLOPT_VERBOSE stays off: its trace shows the AUTH exchange, the password in base64.

  const CURLcode result = curl_easy_perform(curl);
  if (result == CURLE_OK) return true;
  failure = errorText[0] ? errorText.data() : curl_easy_strerror(result);
  return false;
}
