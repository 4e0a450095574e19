#include "monitor/queue/printing/FilePrintDestination.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo.h>

#include <system_error>

#include "monitor/foundation/Utf8Text.h"
#include "monitor/queue/printing/Typesetter.h"

namespace monitor {
namespace {

constexpr double kTwipsPerPoint = 20;

bool isPostScript(const std::filesystem::path& file) {
  return asciiUpper(file.extension().string()) == ".PS";
}

// A surface writing `written` in the format the final file's name asks for.
cairo_surface_t* createSurface(const std::filesystem::path& file, const std::filesystem::path& written,
                               PrintArea sheet) {
  const double width = sheet.width / kTwipsPerPoint;
  const double height = sheet.height / kTwipsPerPoint;
  return isPostScript(file) ? cairo_ps_surface_create(written.c_str(), width, height)
                            : cairo_pdf_surface_create(written.c_str(), width, height);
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
  cairo_surface_t* surface = createSurface(file_, partial, paper_.sheet(document.landscape));
  cairo_t* context = cairo_create(surface);
  for (const PrintedPage& page : document.pages) {
    cairo_save(context);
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
  if (reason.empty()) {
    std::error_code renamed;
    std::filesystem::rename(partial, file_, renamed);
    if (!renamed) return true;
    reason = renamed.message();
  }
  std::error_code ignored;
  std::filesystem::remove(partial, ignored);
  error = file_.string() + ": " + reason;
  return false;
}

}  // namespace monitor
