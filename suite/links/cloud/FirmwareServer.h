#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The maker's firmware server over HTTP (or HTTPS, with the peer verified): the newest
// firmware version and its images. Each request blocks its thread until it ends or its
// time-out does; redirects are not followed, and only http and https URLs are used.

/// A client of the firmware server at one base URL.
class FirmwareServer {
 public:
  struct Options {
    std::string url;                            // scheme, host and port, without a path
    std::chrono::milliseconds connectTimeout;   // the connection, in every request
    std::chrono::milliseconds checkTimeout;     // the whole of a probe or a version request
    std::chrono::milliseconds downloadTimeout;  // the whole of an image download
    std::chrono::milliseconds stallTimeout;     // an image that sends no byte for this long
  };

  /// The server of the program's settings.
  FirmwareServer();
  explicit FirmwareServer(Options options);

  /// A header-only request to the server's URL: true when the server answered at all.
  bool Probe() const;
  /// The newest version the server names at `path` ("/FW/lastVersion.php"); nothing when
  /// the request failed or the answer is no version (FirmwareRules.h).
  std::optional<std::string> LatestVersion(std::string_view path) const;
  /// What a download tells as the image arrives: the hundredths of the length the server
  /// announced that have come, each time that number grows (nothing without a length).
  using Progress = std::function<void(int hundredths)>;

  /// Downloads the image "/FW/<imageName>" to `target`. It is written to a temporary file
  /// beside the target, closed, and renamed only when the server answered 200 with the whole
  /// of a body that can be an image: neither marked as a document (isDocumentContentType)
  /// nor shaped as none (FirmwareBody: a page, text throughout, or too short); otherwise the
  /// temporary file is removed, the reason goes to the standard error stream, and the result
  /// is false. Temporary files that an earlier download, ended with its program, left beside
  /// the target are removed first.
  bool DownloadImage(std::string_view imageName, const std::filesystem::path& target,
                     const Progress& progress = {}) const;

 private:
  Options options_;
};
