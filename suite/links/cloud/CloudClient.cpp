/*
 * Talks to the cloud service over HTTPS through libcurl to look up, register or delete a machine
 * by its serial. Each public call goes through exchange, which checks the serial, builds a signed
 * request carrying a bumped counter, performs it and parses the body as JSON. Results are left in
 * the file-level globals: lastCloudError holds the failure text, or after a lookup the
 * administrator's email. The three cloud flags describe only the latest call, since exchange
 * clears them first.
 */
#include "suite/links/cloud/CloudClient.h"

#include <curl/curl.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/CLocaleFormat.h"
#include "suite/links/cloud/CloudRequest.h"
#include "suite/links/cloud/CurlGlobal.h"
#include "suite/links/cloud/Digests.h"
#include "suite/links/cloud/JsonReader.h"
#include "suite/links/cloud/TransferFailure.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/links/settings/SettingsTable.h"

wxString lastCloudError;
bool cloudMachineKnown = false;
bool cloudMachineHasUsers = false;
bool cloudAdminFound = false;
// Bumped before each signed request and passed into it; being 16 bits, it wraps from 65535 to 0.
std::uint16_t cloudRequestCounter = 0;
int cloudHttpStatus = 0;

namespace {

constexpr long kHttpOk = 200;
constexpr long kHttpServerError = 500;

using CurlHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using CurlHeaders = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;
using CurlUrl = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

// libcurl's write callback: appends each chunk to the std::string given as WRITEDATA and returns
// the full byte count, since any other return makes libcurl abort the transfer.
std::size_t appendToString(char* data, std::size_t size, std::size_t count, void* collector) {
  static_cast<std::string*>(collector)->append(data, size * count);
  return size * count;
}

void clearCloudFlags() {
  cloudMachineKnown = false;
  cloudMachineHasUsers = false;
  cloudAdminFound = false;
}

// The technician reads what the failure comes to; libcurl's own words go to the log.
wxString transportFailure(TransferFailure failure, std::string_view detail) {
  // %.*s is used because the string_view need not end in a NUL.
  std::fprintf(stderr, "Orbanex: the cloud request failed: %.*s\n", static_cast<int>(detail.size()), detail.data());
  return transferFailureText(failure, settings::cloudTimeout.value());
}

std::string apiBaseUrl() {
  std::string url = settings::cloudApiUrl.value();
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

// The host as the URL names it (with its port when the URL gives one): the signed text
// must carry what the service sees.
std::string apiHost(const std::string& baseUrl) {
  const CurlUrl url(curl_url(), curl_url_cleanup);
  // A URL libcurl cannot parse gives an empty host, which exchange reports as a bad address.
  if (!url || curl_url_set(url.get(), CURLUPART_URL, baseUrl.c_str(), 0) != CURLUE_OK) return {};
  std::string authority;
  char* part = nullptr;
  if (curl_url_get(url.get(), CURLUPART_HOST, &part, 0) == CURLUE_OK) authority = part;
  curl_free(part);
  part = nullptr;
  // Without a default-port flag, libcurl gives a port only when the URL names one, so "h:8443"
  // keeps it and "h" stays bare.
  if (!authority.empty() && curl_url_get(url.get(), CURLUPART_PORT, &part, 0) == CURLUE_OK) {
    authority.append(":").append(part);
  }
  curl_free(part);
  return authority;
}

std::string requestUrl(CURL* handle, const std::string& baseUrl, const CloudRequest& request, std::string_view serial) {
  std::string url = baseUrl + "/" + std::string(kCloudMachinePath);
  // POST goes to the collection path alone; other methods append the URL-escaped serial as the
  // last segment, or a bare '/' when escaping fails.
  if (request.method == "POST") return url;
  char* escaped = curl_easy_escape(handle, serial.data(), static_cast<int>(serial.size()));
  url.append("/").append(escaped ? escaped : "");
  curl_free(escaped);
  return url;
}

// The 32-byte HMAC-SHA256 digest of the signing text, in hex, is what requestHeaders places among
// the headers.
std::string signatureOf(const CloudRequest& request) {
  std::array<std::uint8_t, 32> digest;
  computeHmacSha256(signingText(request), digest);
  return hexText(digest);
}

CurlHeaders headerList(const std::vector<std::string>& lines) {
  CurlHeaders list(nullptr, curl_slist_free_all);
  for (const std::string& line : lines) {
    curl_slist* longer = curl_slist_append(list.get(), line.c_str());
    if (!longer) break;
    // Release before reset: after the first append libcurl returns the same head pointer, and
    // resetting to the held pointer would free the list still in use. A failed append keeps the
    // lines so far and drops the rest.
    list.release();
    list.reset(longer);
  }
  return list;
}

void setTransferOptions(CURL* handle, const CloudRequest& request, curl_slist* headers, std::string& reply,
                        char* errorText) {
  // GET is libcurl's default and needs no option; methods other than GET and POST go out as a
  // custom request.
  if (request.method == "POST") {
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
  } else if (request.method != "GET") {
    curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
  if (request.method == "POST") {
    // libcurl does not copy POSTFIELDS, so the request must outlive curl_easy_perform, as it does
    // in exchange.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.c_str());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
  }
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendToString);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &reply);
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, settings::cloudConnectTimeout.value().count());
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, settings::cloudTimeout.value().count());
  const std::string caFile = settings::cloudCaFile.value();
  // An empty CA file setting leaves libcurl's own certificate store in use.
  if (!caFile.empty()) curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.c_str());
}

// The text of an answer other than 200: the server's own failure, or the reply's error code
// and message.
wxString answerFailure(long status, JsonNode& reply) {
  if (status == kHttpServerError) return GetText("App", "error0", "Error del servidor.");
  // Missing fields give 0 and "_", so a reply without them reads "0: _"; one with code 17 and
  // message "x" reads "17: x".
  const auto code = static_cast<unsigned>(intValue(jsonMember(reply, "errorCode"), 0));
  return wxString::FromUTF8(platform::formatC("%u: ", code)) +
         unescapeUnicode(stringValue(jsonMember(reply, "errorMessage"), "_"));
}

// Sends one signed request. True when the service answered 200, with the reply in `reply`;
// otherwise `lastCloudError` says why, also when no answer came at all.
bool exchange(std::string method, std::string_view serial, std::string body, JsonNode& reply) {
  clearCloudFlags();
  if (!isCloudSerial(serial)) {
    lastCloudError = GetText("App", "serieNoValida", "Número de serie no válido.");
    return false;
  }
  // A handle is made only when the one-time global libcurl start succeeded.
  const CurlHandle handle(initCurlOnce() ? curl_easy_init() : nullptr, curl_easy_cleanup);
  const std::string baseUrl = apiBaseUrl();
  const std::string host = apiHost(baseUrl);
  if (!handle) {
    lastCloudError = transportFailure(TransferFailure::Other, "libcurl could not start");
    return false;
  }
  if (host.empty()) {
    lastCloudError = transportFailure(TransferFailure::BadAddress, "cloud_api_url names no host: " + baseUrl);
    return false;
  }

  // The counter moves only once a request will go out; a rejected serial or host-less URL consumes
  // no value.
  ++cloudRequestCounter;
  const CloudRequest request =
      makeCloudRequest(std::move(method), serial, std::move(body), std::time(nullptr), cloudRequestCounter, host);
  const CurlHeaders headers = headerList(requestHeaders(request, signatureOf(request)));
  const std::string url = requestUrl(handle.get(), baseUrl, request, serial);
  curl_easy_setopt(handle.get(), CURLOPT_URL, url.c_str());
  std::string replyText;
  std::array<char, CURL_ERROR_SIZE> errorText{};
  setTransferOptions(handle.get(), request, headers.get(), replyText, errorText.data());

  const CURLcode result = curl_easy_perform(handle.get());
  if (result != CURLE_OK) {
    lastCloudError = transportFailure(transferFailureOf(handle.get(), result),
                                      errorText[0] ? errorText.data() : curl_easy_strerror(result));
    return false;
  }
  long status = 0;
  curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
  // Set only when an answer came, so after a transport failure it keeps the earlier status.
  cloudHttpStatus = static_cast<int>(status);
  // The body is parsed even for answers other than 200, so answerFailure can read its error
  // fields.
  reply = JsonNode(std::move(replyText), true);
  if (status == kHttpOk) return true;
  lastCloudError = answerFailure(status, reply);
  return false;
}

// The first user of a known machine whose "isAdmin" is 1 names the administrator.
void findAdministrator(JsonNode& reply) {
  JsonNode& users = jsonMember(reply, "users");
  // A missing or empty users array leaves both flags false. With two users whose isAdmin are 0 and
  // 1, the second user's email is taken and both flags are set.
  if (!jsonElement(users, 0).present) return;
  cloudMachineHasUsers = true;
  jsonType(users);
  for (std::size_t i = 0; i < jsonSize(users); ++i) {
    JsonNode& user = jsonElement(users, i);
    if (intValue(jsonMember(user, "isAdmin"), 0) != 1) continue;
    // The administrator's email travels in lastCloudError, as no field of its own holds it.
    lastCloudError = unescapeUnicode(stringValue(jsonMember(user, "email"), "_"));
    cloudAdminFound = true;
    return;
  }
}

}  // namespace

bool cloudGetMachine(std::string_view serial) {
  JsonNode reply;
  if (!exchange("GET", serial, {}, reply)) return false;
  // The machine counts as known only when the reply has qzSerial; a 200 without it still returns
  // true.
  cloudMachineKnown = jsonMember(reply, "qzSerial").present;
  if (cloudMachineKnown) findAdministrator(reply);
  return true;
}

bool cloudAddMachine(std::string_view serial, const FirmwareVersion& version, unsigned modelType) {
  JsonNode reply;
  // True means the service answered 200; cloudMachineKnown then says whether the reply carried
  // qzSerial.
  if (!exchange("POST", serial, registrationBody(serial, version, modelType), reply)) return false;
  cloudMachineKnown = jsonMember(reply, "qzSerial").present;
  return true;
}

bool cloudDeleteMachine(std::string_view serial) {
  JsonNode reply;
  // Only the status matters here; the reply body is dropped.
  return exchange("DELETE", serial, {}, reply);
}
