#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/fakes/PythonServer.h"

/// The maker's firmware server played by tests/fakes/firmware_double.py: a real HTTP server
/// on 127.0.0.1 that serves version texts and images from its folder, answers a path as
/// scripted, and logs every request.
class FirmwareServerDouble {
 public:
  /// One request as the double received it.
  struct Request {
    std::string method;
    std::string path;
  };

  /// Starts the server in the folder; `started()` tells whether it listens.
  explicit FirmwareServerDouble(std::filesystem::path folder);

  bool started() const { return server_.port() != 0; }
  std::string baseUrl() const;

  /// Serves the bytes at the path ("/FW/lastVersion.php", "/FW/ndxV2.110.0.bin").
  void serve(const std::string& path, const std::string& bytes);
  /// The file served at the path, as the test gave it.
  std::filesystem::path servedFile(const std::string& path) const;

  // Scripted answers; each replaces the path's usual answer from then on.
  /// That HTTP status, with a short page as the body.
  void answerStatus(const std::string& path, int status);
  /// A Content-Length above what is sent, and the connection closed after half the file.
  void answerShortBody(const std::string& path);
  /// Half the file, then nothing for a long while.
  void answerStall(const std::string& path);
  /// The whole file in four pieces, a second apart.
  void answerTrickle(const std::string& path);
  /// Status 200 with this body.
  void answerText(const std::string& path, const std::string& text);
  /// Status 200 with this body, marked with this Content-Type (none when it is empty).
  void answerPage(const std::string& path, const std::string& contentType, const std::string& text);

  /// The ways a download can fail that every client must survive. The error bodies are ones
  /// servers were seen to send with status 200: a page of 84 bytes of HTML, marked as a page
  /// or marked as an image with its whole length announced; a JSON error of 41 bytes marked
  /// as JSON; "File not found" (15 bytes) marked as an image; and a scrap of 24 binary bytes
  /// marked as an image, far shorter than any image.
  enum class Failure {
    NotFound, ServerError, ShortBody, Stall, ErrorPage, ErrorPageAsImage, JsonError, TextAsImage, Scrap
  };
  static constexpr Failure kFailures[] = {Failure::NotFound,         Failure::ServerError, Failure::ShortBody,
                                          Failure::Stall,            Failure::ErrorPage,   Failure::ErrorPageAsImage,
                                          Failure::JsonError,        Failure::TextAsImage, Failure::Scrap};
  /// The error page that Failure::ErrorPageAsImage sends.
  static const std::string& imageLikeErrorPage();
  static const char* describe(Failure failure);
  /// Answers the path with that failure from then on.
  void answerWith(const std::string& path, Failure failure);
  /// Drops the path's scripted answers: it is served as its file is again.
  void mend(const std::string& path);

  /// Points the program's firmware server settings at this double, with time-outs short
  /// enough for tests (a stall fails after 1 s); `clearProgramSettings` undoes it.
  void applyProgramSettings() const;
  static void clearProgramSettings();

  /// Every request received so far, first to last.
  std::vector<Request> requests() const;
  /// The requests for a path.
  std::vector<Request> requestsFor(const std::string& path) const;

 private:
  void script(const std::string& line);
  void writeAnswers() const;

  PythonServer server_;
  std::vector<std::string> answers_;  // the lines of the answers file, newest first
};
