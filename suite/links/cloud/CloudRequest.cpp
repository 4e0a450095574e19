/*
 * Builds each part of a cloud request without touching the network: the escaped JSON registration
 * body, the request with its path and UTC stamps, the text the HMAC signs and the header lines. A
 * caller makes the request, signs signingText with it and hands that signature to requestHeaders,
 * so both read the same fields.
 */
#include "suite/links/cloud/CloudRequest.h"

#include <algorithm>
#include <array>

#include "platform/CLocaleFormat.h"
#include "platform/Cp1252.h"
#include "suite/links/cloud/Digests.h"
#include "suite/links/settings/TextChecks.h"

namespace {

std::string jsonString(std::string_view utf8) {
  std::string text = "\"";
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      text += '\\';
      text += c;
    } else if (byte < 0x20) {
      text += platform::formatC("\\u%04x", byte);
    } else {
      text += c;
    }
  }
  return text + "\"";
}

std::string md5Hex(std::string_view bytes) {
  std::array<std::uint8_t, 16> digest;
  md5OfString(bytes, digest);
  return hexText(digest);
}

}  // namespace

bool isCloudSerial(std::string_view serial) {
  return !serial.empty() && std::all_of(serial.begin(), serial.end(), [](unsigned char c) { return isAsciiLetterOrDigit(c); });
}

std::string registrationBody(std::string_view serial, const FirmwareVersion& version, unsigned modelType) {
  return "{\"qzSerial\": " + jsonString(serial) + ",\"version\": " + jsonString(platform::cp1252ToUtf8(version.text)) +
         ",\"idModelType\": " + std::to_string(modelType) + "}";
}

CloudRequest makeCloudRequest(std::string method, std::string_view serial, std::string body, std::time_t now,
                              std::uint16_t number, std::string host) {
  CloudRequest request;
  request.method = std::move(method);
  request.path = std::string(kCloudMachinePath);
  // Only GET and DELETE name the machine in the path, e.g. "api/orbanex/machine/AB12". A POST goes
  // to the collection and carries the serial in its body.
  if (request.method != "POST") request.path.append("/").append(serial);
  request.body = std::move(body);
  // Both stamps come from the same `now`, so the date always matches the day inside isoTime.
  request.isoTime = platform::formatUtcTime(now, "%Y-%m-%dT%H:%M:%SZ");
  request.date = platform::formatUtcTime(now, "%Y-%m-%d");
  request.number = number;
  request.host = std::move(host);
  return request;
}

std::string signingText(const CloudRequest& request) {
  std::string text = request.path + request.isoTime + request.host + request.method + request.date + request.path +
                     std::to_string(request.number);
  // Only a POST covers its body. The body's MD5 is appended as 32 lower-case hex digits after the
  // decimal number (e.g. "…7" then the digest).
  if (request.method == "POST") text += md5Hex(request.body);
  return text;
}

std::vector<std::string> requestHeaders(const CloudRequest& request, std::string_view signature) {
  std::vector<std::string> headers = {"Accept: application/json"};
  // Content-Type is sent only when there is a body to describe.
  if (request.method == "POST") headers.push_back("Content-Type: application/json");
  headers.push_back("datetime: " + request.isoTime);
  headers.push_back("number: " + std::to_string(request.number));
  headers.push_back("HMAC: " + std::string(signature));
  return headers;
}
