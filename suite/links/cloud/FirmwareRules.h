#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "suite/links/machine/FirmwareVersion.h"

// What the firmware server's answers mean and what an image is called, without a request.

/// The version a version request answered with: only an HTTP 200 whose body, once trailing
/// CR, LF and blanks are dropped, is three groups of 1 to 9 digits joined by '.'. Anything
/// else (an error page, a path, a longer or shorter version) is no answer at all, so no
/// server text can name an image or a file.
std::optional<std::string> versionFromAnswer(long httpStatus, std::string_view body);

/// The server marks its answer as a document, not an image: a Content-Type of the "text"
/// family, or one that names HTML, JSON or XML ("application/json", "application/problem+json",
/// "application/xhtml+xml"), in any letter case. An error a server sends with status 200 is
/// told from an image by it.
bool isDocumentContentType(std::string_view contentType);

/// Gathers the first bytes of a body as it arrives, piece by piece, into `start`: the blanks
/// it begins with are skipped, and no more is kept than isPageBodyStart reads.
void collectBodyStart(std::string& start, std::string_view piece);

/// The body begins, after its blanks, with "<!DOCTYPE", "<html" or "<?xml" in any letter case
/// (`start` as collectBodyStart gathers it): a text page, whatever its headers say. A proxy's
/// error page sent with status 200, marked as an image and announced with its whole length,
/// is told from an image by it.
bool isPageBodyStart(std::string_view start);

/// An image kept from an earlier download stands at that path, so it need not be fetched: a
/// file there that cannot be an image (FirmwareBody: one an earlier version kept for an image)
/// is removed, so that the image is fetched again rather than sent to a controller.
bool hasKeptImage(const std::filesystem::path& image);

/// The path a controller asks the newest version at: "/FW/lastVersion2.php" for major 3,
/// "/FW/lastVersion.php" for every other.
std::string_view versionRequestPath(const FirmwareVersion& controllerVersion);

/// The path the start screen asks the newest version at, whatever machine comes later.
inline constexpr std::string_view kStartScreenVersionPath = "/FW/lastVersion.php";

/// The image of a version, on the server under "/FW/" and in the firmware folder:
/// "FWNDXV<version>.bin" for major 3, else "ndxV<version>.bin".
std::string firmwareImageName(const FirmwareVersion& version);

/// The start screen's image name, "ndxV<version>.bin" whatever the major.
std::string startScreenImageName(std::string_view versionText);

/// The name of an image this program downloads: "FWNDXV" or "ndxV", a version as the server
/// answers one (versionFromAnswer), ".bin".
bool isDownloadedImageName(std::string_view name);

/// The path names an image the controller installs: its last four characters are exactly
/// ".bin", ".bv1" or ".cf1" (upper case does not match).
bool hasFirmwareSuffix(std::string_view path);

/// The size of an image file the technician chose, when the controller can be given it: the
/// path has an image's suffix and names an existing regular file of at least one byte.
std::optional<std::uintmax_t> installableImageSize(const std::filesystem::path& path);

/// The minutes the machine is unavailable while it installs an image of `size` bytes: one
/// per 231,600 bytes, rounded down; 1 when that gives 0 or the path holds "FWNDX" (the
/// images of the newer controllers install in a minute whatever their size).
unsigned installMinutes(std::uintmax_t size, std::string_view path);
