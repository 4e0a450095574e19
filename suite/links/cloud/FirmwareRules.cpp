/*
 * Interprets the firmware server's answers and names the images without making a request.
 * versionFromAnswer accepts only a status 200 whose trimmed body is a three-group dotted version.
 * collectBodyStart and isPageBodyStart work together on a body arriving in pieces. hasKeptImage
 * judges a file left from an earlier download with FirmwareBody and deletes it when it cannot be
 * an image. The image names and the version path depend on whether the major version is 3.
 * installMinutes estimates downtime from a fixed byte rate.
 */
#include "suite/links/cloud/FirmwareRules.h"

#include <algorithm>
#include <array>

#include "suite/links/cloud/FirmwareBody.h"
#include "suite/links/machine/FieldRecord.h"

namespace {

constexpr long kHttpOk = 200;
// Caps each version group at nine digits, so the numbers stay short.
constexpr std::size_t kMostVersionDigits = 9;
// 3860 bytes per second is 231,600 bytes per minute.
constexpr std::uintmax_t kBytesPerSecond = 3860;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isVersionGroup(std::string_view group) {
  return !group.empty() && group.size() <= kMostVersionDigits && std::all_of(group.begin(), group.end(), isDigit);
}

std::string_view withoutTrailingBlanks(std::string_view text) {
  // Only trailing space, tab, CR and LF are dropped. Leading blanks are kept, so " 1.2.3" is
  // refused.
  const std::size_t end = text.find_last_not_of(" \t\r\n");
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

constexpr std::string_view kBlanks = " \t\r\n\f\v";
constexpr std::array<std::string_view, 3> kPageMarks = {"<!doctype", "<html", "<?xml"};
// The length of "<!doctype", the longest mark in kPageMarks.
constexpr std::size_t kLongestPageMark = 9;
// These are matched anywhere in the lowered type, so "application/problem+json" and
// "application/xhtml+xml" both count.
constexpr std::array<std::string_view, 3> kDocumentMarks = {"html", "json", "xml"};

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerAscii(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return lowerAscii(c); });
  return lower;
}

bool isVersionText(std::string_view text) {
  const FieldRecord groups = FieldRecord::Of(text, '.');
  // The text must split at '.' into exactly three fields, each of 1 to 9 ASCII digits.
  if (groups.count() != 3) return false;
  for (std::size_t i = 0; i < 3; ++i) {
    if (!isVersionGroup(groups.field(i))) return false;
  }
  return true;
}

}  // namespace

// Example: status 200 with body "4.1.12\r\n" gives "4.1.12". Status 404, or a body of "4.1", gives
// no value.
std::optional<std::string> versionFromAnswer(long httpStatus, std::string_view body) {
  if (httpStatus != kHttpOk) return std::nullopt;
  const std::string_view text = withoutTrailingBlanks(body);
  if (!isVersionText(text)) return std::nullopt;
  return std::string(text);
}

bool isDocumentContentType(std::string_view contentType) {
  const std::string type = lowerAscii(contentType);
  // Example: "Application/JSON; charset=utf-8" lowers to a type containing "json", which gives
  // true. "application/octet-stream" gives false.
  return type.starts_with("text/") || std::any_of(kDocumentMarks.begin(), kDocumentMarks.end(), [&type](auto mark) {
           return type.find(mark) != std::string::npos;
         });
}

void collectBodyStart(std::string& start, std::string_view piece) {
  // Blanks are skipped only until the first non-blank byte is kept. A piece made only of blanks
  // leaves `start` empty, so the next piece's leading blanks are skipped as well.
  if (start.empty()) {
    const std::size_t first = piece.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return;
    piece.remove_prefix(first);
  }
  // At most 9 bytes are kept, however many pieces arrive.
  if (start.size() < kLongestPageMark) start.append(piece.substr(0, kLongestPageMark - start.size()));
}

bool isPageBodyStart(std::string_view start) {
  // A start shorter than a mark, such as "<ht", matches none of them.
  const std::string lower = lowerAscii(start);
  return std::any_of(kPageMarks.begin(), kPageMarks.end(),
                     [&lower](std::string_view mark) { return lower.starts_with(mark); });
}

// A file that cannot be read to its end is left to the installation, which tells its failure.
bool hasKeptImage(const std::filesystem::path& image) {
  std::error_code error;
  if (!std::filesystem::exists(image, error)) return false;
  FirmwareBody kept;
  // A file that can be an image is kept and reported as present.
  if (!kept.TakeFile(image) || kept.Refusal().empty()) return true;
  // A failed removal is swallowed by `error`. The function still returns false, so the image is
  // downloaded again.
  std::filesystem::remove(image, error);
  return false;
}

std::string_view versionRequestPath(const FirmwareVersion& controllerVersion) {
  return controllerVersion.major == 3 ? "/FW/lastVersion2.php" : "/FW/lastVersion.php";
}

std::string firmwareImageName(const FirmwareVersion& version) {
  return (version.major == 3 ? "FWNDXV" : "ndxV") + version.text + ".bin";
}

std::string startScreenImageName(std::string_view versionText) { return "ndxV" + std::string(versionText) + ".bin"; }

// Example: "ndxV2.4.1.bin" and "FWNDXV3.0.5.bin" pass. "ndxV2.4.bin" and "ndxV2.4.1.BIN" fail.
bool isDownloadedImageName(std::string_view name) {
  if (!name.ends_with(".bin")) return false;
  name.remove_suffix(4);
  for (const std::string_view prefix : {"FWNDXV", "ndxV"}) {
    if (name.starts_with(prefix)) return isVersionText(name.substr(prefix.size()));
  }
  return false;
}

bool hasFirmwareSuffix(std::string_view path) {
  return path.ends_with(".bin") || path.ends_with(".bv1") || path.ends_with(".cf1");
}

std::optional<std::uintmax_t> installableImageSize(const std::filesystem::path& path) {
  std::error_code error;
  // An error from is_regular_file counts as "not a regular file", so no size is offered.
  if (!hasFirmwareSuffix(path.native()) || !std::filesystem::is_regular_file(path, error)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size == 0) return std::nullopt;
  return size;
}

unsigned installMinutes(std::uintmax_t size, std::string_view path) {
  // Example: 1,000,000 bytes gives 1,000,000/3860 = 259 seconds, and 259/60 = 4 minutes. 100,000
  // bytes gives 0, which becomes 1.
  const std::uintmax_t minutes = size / kBytesPerSecond / 60;
  if (minutes == 0 || path.find("FWNDX") != std::string_view::npos) return 1;
  // Clamped to the largest 32-bit value so the narrowing to unsigned cannot wrap.
  return static_cast<unsigned>(std::min<std::uintmax_t>(minutes, 0xFFFFFFFFu));
}
