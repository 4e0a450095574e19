#include "suite/links/cloud/FirmwareServer.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <memory>

#include "suite/links/cloud/CurlGlobal.h"
#include "suite/links/cloud/FirmwareBody.h"
#include "suite/links/cloud/FirmwareRules.h"
#include "suite/links/settings/SettingsTable.h"

namespace {

constexpr long kHttpOk = 200;
// Far more than any version text; a longer answer is no version and is not read on.
constexpr std::size_t kLongestVersionAnswer = 1024;
constexpr long kDownloadBuffer = 32768;
// Between an image's name and the six characters that make its temporary file's name unique.
constexpr std::string_view kTemporaryMark = ".part";

using CurlHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

long milliseconds(std::chrono::milliseconds duration) { return static_cast<long>(duration.count()); }

// Watches an image as it arrives: tells its progress by hundredths, so a large image does not
// flood the gauge, and ends the transfer once no byte has come for the stall time. libcurl's
// own low-speed limit averages over several seconds, so a stall after a fast start would go
// unnoticed as long.
class TransferWatch {
 public:
  TransferWatch(std::chrono::milliseconds stallTimeout, const FirmwareServer::Progress& progress)
      : stallTimeout_(stallTimeout), progress_(progress), lastByte_(std::chrono::steady_clock::now()) {}

  static int OnProgress(void* watch, curl_off_t expected, curl_off_t received, curl_off_t, curl_off_t) {
    auto& self = *static_cast<TransferWatch*>(watch);
    const auto now = std::chrono::steady_clock::now();
    if (received != self.received_) {
      self.received_ = received;
      self.lastByte_ = now;
      self.Tell(expected);
    }
    return now - self.lastByte_ > self.stallTimeout_ ? 1 : 0;
  }

 private:
  void Tell(curl_off_t expected) {
    if (!progress_ || expected <= 0) return;
    const auto hundredths = static_cast<int>(std::min(received_, expected) * 100 / expected);
    if (hundredths <= told_) return;
    told_ = hundredths;
    progress_(hundredths);
  }

  std::chrono::milliseconds stallTimeout_;
  const FirmwareServer::Progress& progress_;
  std::chrono::steady_clock::time_point lastByte_;
  curl_off_t received_ = 0;
  int told_ = 0;
};

std::size_t appendVersionAnswer(char* data, std::size_t size, std::size_t count, void* answer) {
  auto& text = *static_cast<std::string*>(answer);
  if (text.size() + size * count > kLongestVersionAnswer) return 0;
  text.append(data, size * count);
  return size * count;
}

bool writeAll(int descriptor, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(descriptor, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// The image as it arrives, in a temporary file beside its target: it takes the target's
// name only once whole, so no half image ever passes for a downloaded one. The file is locked
// while it is written, which tells it from one that a program ended during its download
// left behind.
class TemporaryImage {
 public:
  explicit TemporaryImage(const std::filesystem::path& target)
      : target_(target), path_(target.string() + std::string(kTemporaryMark) + "XXXXXX"),
        descriptor_(::mkstemp(path_.data())) {
    if (descriptor_ >= 0) {
      ::fchmod(descriptor_, 0644);
      ::flock(descriptor_, LOCK_EX);
    }
  }
  ~TemporaryImage() {
    if (!kept_ && descriptor_ != kNoFile) std::filesystem::remove(path_, error_);
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  TemporaryImage(const TemporaryImage&) = delete;
  TemporaryImage& operator=(const TemporaryImage&) = delete;

  bool opened() const { return descriptor_ >= 0; }
  const FirmwareBody& body() const { return body_; }
  bool writeFailed() const { return writeFailed_; }

  static std::size_t Append(char* data, std::size_t size, std::size_t count, void* image) {
    auto& self = *static_cast<TemporaryImage*>(image);
    if (!writeAll(self.descriptor_, data, size * count)) {
      self.writeFailed_ = true;
      return 0;
    }
    self.body_.Take(std::string_view(data, size * count));
    return size * count;
  }

  /// Flushes the file, gives it the target's name and closes it, the lock held until it has
  /// that name; false, and no file under either name, when any step failed.
  bool Keep() {
    const bool synced = ::fsync(descriptor_) == 0;
    if (synced) std::filesystem::rename(path_, target_, error_);
    const bool renamed = synced && !error_;
    const bool closed = ::close(descriptor_) == 0;
    descriptor_ = kClosed;
    if (renamed && !closed) std::filesystem::remove(target_, error_);
    kept_ = renamed && closed;
    return kept_;
  }

 private:
  static constexpr int kNoFile = -1;
  static constexpr int kClosed = -2;

  std::filesystem::path target_;
  std::string path_;
  int descriptor_;
  FirmwareBody body_;
  bool writeFailed_ = false;
  bool kept_ = false;
  std::error_code error_;
};

// A temporary image of this program: a downloaded image's name, the mark, and the six letters
// or digits mkstemp chose.
bool isTemporaryImageName(std::string_view name) {
  const std::size_t mark = name.rfind(kTemporaryMark);
  if (mark == std::string_view::npos) return false;
  const std::string_view chosen = name.substr(mark + kTemporaryMark.size());
  const auto letterOrDigit = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  return chosen.size() == 6 && std::all_of(chosen.begin(), chosen.end(), letterOrDigit) &&
         isDownloadedImageName(name.substr(0, mark));
}

// Nobody holds the lock of a file whose download ended with its program; one that is being
// written keeps its lock, and its file.
void removeIfAbandoned(const std::filesystem::path& file) {
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (descriptor < 0) return;
  if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) ::unlink(file.c_str());
  ::close(descriptor);
}

void removeAbandonedImages(const std::filesystem::path& folder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.is_regular_file(error) && isTemporaryImageName(entry.path().filename().native())) {
      removeIfAbandoned(entry.path());
    }
  }
}

CurlHandle newHandle() { return CurlHandle(initCurlOnce() ? curl_easy_init() : nullptr, curl_easy_cleanup); }

std::string withoutTrailingSlashes(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

void reportDownloadFailure(const char* format, const std::string& detail) {
  std::fprintf(stderr, format, detail.c_str());
}

// Only the options every request shares; redirects are left off, as libcurl leaves them.
void setCommonOptions(CURL* handle, const std::string& url, std::chrono::milliseconds connectTimeout) {
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(connectTimeout));
}

}  // namespace

FirmwareServer::FirmwareServer()
    : FirmwareServer({settings::firmwareServerUrl.value(), settings::firmwareConnectTimeout.value(),
                      settings::firmwareCheckTimeout.value(), settings::firmwareDownloadTimeout.value(),
                      settings::firmwareStallTimeout.value()}) {}

FirmwareServer::FirmwareServer(Options options) : options_(std::move(options)) {
  options_.url = withoutTrailingSlashes(std::move(options_.url));
}

bool FirmwareServer::Probe() const {
  const CurlHandle handle = newHandle();
  if (!handle) return false;
  setCommonOptions(handle.get(), options_.url, options_.connectTimeout);
  curl_easy_setopt(handle.get(), CURLOPT_NOBODY, 1L);
  curl_easy_setopt(handle.get(), CURLOPT_TIMEOUT_MS, milliseconds(options_.checkTimeout));
  return curl_easy_perform(handle.get()) == CURLE_OK;
}

std::optional<std::string> FirmwareServer::LatestVersion(std::string_view path) const {
  const CurlHandle handle = newHandle();
  if (!handle) return std::nullopt;
  std::string answer;
  setCommonOptions(handle.get(), options_.url + std::string(path), options_.connectTimeout);
  curl_easy_setopt(handle.get(), CURLOPT_TIMEOUT_MS, milliseconds(options_.checkTimeout));
  curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, appendVersionAnswer);
  curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &answer);
  if (curl_easy_perform(handle.get()) != CURLE_OK) return std::nullopt;
  long status = 0;
  curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
  return versionFromAnswer(status, answer);
}

bool FirmwareServer::DownloadImage(std::string_view imageName, const std::filesystem::path& target,
                                   const Progress& progress) const {
  removeAbandonedImages(target.parent_path());
  TemporaryImage image(target);
  if (!image.opened()) {
    reportDownloadFailure("Error abriendo el archivo: %s\n", target.string());
    return false;
  }
  const CurlHandle handle = newHandle();
  if (!handle) return false;
  setCommonOptions(handle.get(), options_.url + "/FW/" + std::string(imageName), options_.connectTimeout);
  curl_easy_setopt(handle.get(), CURLOPT_TIMEOUT_MS, milliseconds(options_.downloadTimeout));
  TransferWatch watch(options_.stallTimeout, progress);
  curl_easy_setopt(handle.get(), CURLOPT_XFERINFOFUNCTION, TransferWatch::OnProgress);
  curl_easy_setopt(handle.get(), CURLOPT_XFERINFODATA, &watch);
  curl_easy_setopt(handle.get(), CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle.get(), CURLOPT_BUFFERSIZE, kDownloadBuffer);
  curl_easy_setopt(handle.get(), CURLOPT_TCP_NODELAY, 1L);
  curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, TemporaryImage::Append);
  curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &image);
  // A stall is a time-out, however it was noticed.
  CURLcode result = curl_easy_perform(handle.get());
  if (result == CURLE_ABORTED_BY_CALLBACK) result = CURLE_OPERATION_TIMEDOUT;
  long status = 0;
  curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
  const char* contentType = nullptr;
  curl_easy_getinfo(handle.get(), CURLINFO_CONTENT_TYPE, &contentType);
  if (image.writeFailed()) {
    reportDownloadFailure("Error escribiendo el archivo: %s\n", target.string());
  } else if (result != CURLE_OK) {
    reportDownloadFailure("curl_easy_perform() failed: %s\n", curl_easy_strerror(result));
  } else if (status != kHttpOk) {
    reportDownloadFailure("El servidor no ha enviado el firmware: HTTP %s\n", std::to_string(status));
  } else if (contentType && isDocumentContentType(contentType)) {
    reportDownloadFailure("El servidor ha enviado un documento, no el firmware: %s\n", contentType);
  } else if (const std::string refusal = image.body().Refusal(); !refusal.empty()) {
    reportDownloadFailure("El servidor ha enviado algo que no es el firmware: %s\n", refusal);
  } else if (!image.Keep()) {
    reportDownloadFailure("Error escribiendo el archivo: %s\n", target.string());
  } else {
    return true;
  }
  return false;
}
