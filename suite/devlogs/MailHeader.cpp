/*
 * Checks and formats mail header pieces: an address is split at its last '@' into dotted atoms and
 * dotted labels, the date is built from local time with English names, the identifier is 128
 * random bits at the mailbox's domain, and non-ASCII text becomes base64 encoded words of whole
 * UTF-8 characters.
 */
#include "suite/devlogs/MailHeader.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>

#include "platform/CLocaleFormat.h"
#include "suite/devlogs/Base64.h"

namespace {

constexpr std::size_t kLongestLocalPart = 64;
constexpr std::size_t kLongestAddress = 254;
constexpr std::size_t kLongestLabel = 63;
// 30 bytes make 40 base64 characters, an encoded word of 52: a line of it stays within 76
// characters after a header name.
constexpr std::size_t kEncodedWordBytes = 30;

constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool isLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// RFC 5322's atext: the characters of an atom.
bool isAtomCharacter(char c) {
  return isLetterOrDigit(c) || std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) != std::string_view::npos;
}

// Parts of the text between single dots, none empty, each whole of the rule.
template <class PartRule>
bool isDotted(std::string_view text, PartRule partIsGood) {
  // An empty part, from a leading, trailing or doubled dot or empty text, fails, since isAtom and
  // isLabel both reject empty parts.
  while (true) {
    const std::size_t dot = text.find('.');
    if (!partIsGood(text.substr(0, dot))) return false;
    if (dot == std::string_view::npos) return true;
    text.remove_prefix(dot + 1);
  }
}

bool isAtom(std::string_view part) { return !part.empty() && std::all_of(part.begin(), part.end(), isAtomCharacter); }

bool isLabel(std::string_view part) {
  return !part.empty() && part.size() <= kLongestLabel && part.front() != '-' && part.back() != '-' &&
         std::all_of(part.begin(), part.end(), [](char c) { return isLetterOrDigit(c) || c == '-'; });
}

bool isPrintableAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// The length of the longest start of `text` of at most `limit` bytes that ends between two
// UTF-8 characters.
std::size_t wholeCharacters(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return end > 0 ? end : limit;
}

}  // namespace

bool IsSingleAddress(std::string_view text) {
  const std::size_t at = text.rfind('@');
  // `at` is the local part's length, so exactly 64 characters still pass.
  if (at == std::string_view::npos || text.size() > kLongestAddress || at > kLongestLocalPart) return false;
  return isDotted(text.substr(0, at), isAtom) && isDotted(text.substr(at + 1), isLabel);
}

std::string HeaderDate(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  // tm_gmtoff is in seconds east of UTC: -60 minutes formats as "-0100", 330 as "+0530".
  const long offsetMinutes = local.tm_gmtoff / 60;
  return platform::formatC("%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld", kDays[local.tm_wday], local.tm_mday,
                           kMonths[local.tm_mon], local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                           offsetMinutes < 0 ? '-' : '+', std::labs(offsetMinutes) / 60, std::labs(offsetMinutes) % 60);
}

std::string NewMessageId(std::string_view mailbox) {
  std::random_device random;
  std::string digits;
  for (int i = 0; i < 4; ++i) digits += platform::formatC("%08x", static_cast<unsigned>(random()));
  // Without an '@', rfind gives npos and npos + 1 wraps to 0, so the whole text would stand as the
  // domain.
  return "<" + digits + "@" + std::string(mailbox.substr(mailbox.rfind('@') + 1)) + ">";
}

std::string HeaderText(std::string_view text) {
  if (isPrintableAscii(text)) return std::string(text);
  std::string words;
  while (!text.empty()) {
    const std::size_t size = wholeCharacters(text, kEncodedWordBytes);
    // Each word after the first starts a folded continuation line: CR LF and a space.
    if (!words.empty()) words += "\r\n ";
    words += "=?UTF-8?B?" + Base64(text.substr(0, size)) + "?=";
    text.remove_prefix(size);
  }
  return words;
}
