#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

/// What a body the firmware server sent for an image shows of itself as it arrives, piece by
/// piece: whether it can be a controller's firmware image. An image is binary and far longer
/// than any message; an error a server sends with status 200 is a short text. So a body that
/// begins as a page (isPageBodyStart), that is text throughout (a JSON error, "File not
/// found"), or that is shorter than kSmallestImage cannot be an image, whatever its headers say.
class FirmwareBody {
 public:
  /// Far fewer bytes than any controller image holds (the images run to hundreds of KiB).
  static constexpr std::uintmax_t kSmallestImage = 1024;

  void Take(std::string_view piece);
  /// Takes the whole of a file; false when it cannot be read to its end.
  bool TakeFile(const std::filesystem::path& file);

  std::uintmax_t bytes() const { return bytes_; }
  /// Why the body cannot be an image, in a few words for the log; empty when it can be one.
  std::string Refusal() const;

 private:
  std::string start_;  // the first bytes after the blanks, as collectBodyStart gathers them
  std::uintmax_t bytes_ = 0;
  bool binary_ = false;  // a byte no text holds has come
};
