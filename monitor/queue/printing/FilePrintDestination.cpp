/*
 * Writes a finished document as PDF or PostScript through a Cairo stream surface into a ".part"
 * file beside the target, then renames it over the target only when every stage succeeded. The
 * writer callback reads the descriptor through its closure pointer, so the descriptor stays open
 * until the surface is finished. On any failure the partial file is removed and the target is left
 * as it was.
 */
#include "monitor/queue/printing/FilePrintDestination.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "monitor/foundation/Utf8Text.h"
#include "monitor/queue/printing/Typesetter.h"

namespace monitor {
namespace {

// A point is 1/72 inch and a twip 1/1440 inch, so 20 twips make a point.
constexpr double kTwipsPerPoint = 20;

bool isPostScript(const std::filesystem::path& file) {
  return asciiUpper(file.extension().string()) == ".PS";
}

// Cairo's writer: every byte into the open file, or a write error.
cairo_status_t writeAll(void* closure, const unsigned char* data, unsigned int length) {
  const int fd = *static_cast<const int*>(closure);
  while (length > 0) {
    const ssize_t written = ::write(fd, data, length);
    // A signal before any byte is written retries; a short write advances the pointer and loops
    // for the rest, and zero bytes counts as a failure so the loop cannot spin.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return CAIRO_STATUS_WRITE_ERROR;
    data += written;
    length -= static_cast<unsigned int>(written);
  }
  return CAIRO_STATUS_SUCCESS;
}

// A surface writing into the open file `fd`, in the format the final file's name asks for.
cairo_surface_t* createSurface(const std::filesystem::path& file, int* fd, PrintArea sheet) {
  const double width = sheet.width / kTwipsPerPoint;
  const double height = sheet.height / kTwipsPerPoint;
  return isPostScript(file) ? cairo_ps_surface_create_for_stream(writeAll, fd, width, height)
                            : cairo_pdf_surface_create_for_stream(writeAll, fd, width, height);
}

}  // namespace

FilePrintDestination::FilePrintDestination(std::filesystem::path file) : file_(std::move(file)) {}

bool FilePrintDestination::writes(const std::filesystem::path& file) {
  const std::string extension = asciiUpper(file.extension().string());
  return !file.stem().empty() && (extension == ".PDF" || extension == ".PS");
}

bool FilePrintDestination::print(const PrintedDocument& document, std::string& error) {
  std::filesystem::path partial = file_;
  partial += ".part";
  std::error_code ignored;
  // O_EXCL below fails on an existing file, so a leftover is removed first, ignoring errors such
  // as its absence.
  std::filesystem::remove(partial, ignored);  // left by a print that was cut short
  // A print can hold what the shop took: readable by its owner only, as the database is.
  int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) {
    error = file_.string() + ": " + std::strerror(errno);
    return false;
  }
  cairo_surface_t* surface = createSurface(file_, &fd, paper_.sheet(document.landscape));
  cairo_t* context = cairo_create(surface);
  for (const PrintedPage& page : document.pages) {
    cairo_save(context);
    // Scaling by 1/20 lets the page's twips land in the surface's points; the translate, now in
    // twips, moves the origin inside the margin, and save/restore gives each page the unscaled
    // transform again.
    cairo_scale(context, 1 / kTwipsPerPoint, 1 / kTwipsPerPoint);
    cairo_translate(context, paper_.margin, paper_.margin);
    typesetter::drawPage(context, page);
    cairo_restore(context);
    cairo_show_page(context);
  }
  cairo_destroy(context);
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  std::string reason = status == CAIRO_STATUS_SUCCESS ? "" : cairo_status_to_string(status);
  if (::close(fd) != 0 && reason.empty()) reason = std::strerror(errno);
  if (reason.empty()) {
    std::error_code renamed;
    // The partial file sits in the target's directory, so the rename replaces the target in one
    // step.
    std::filesystem::rename(partial, file_, renamed);
    if (!renamed) return true;
    reason = renamed.message();
  }
  std::filesystem::remove(partial, ignored);
  error = file_.string() + ": " + reason;
  return false;
}

}  // namespace monitor
