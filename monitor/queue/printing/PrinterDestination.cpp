/*
 * Prints a finished document on a named printer through wxWidgets without a dialog, each page
 * drawn by the typesetter onto the Cairo context behind the printer's device context. The paper
 * comes from the toolkit's default print settings when the destination is built, and the layout's
 * printable area uses it. The printout only borrows the document and the paper, which outlive the
 * Print call.
 */
#include "monitor/queue/printing/PrinterDestination.h"

#include <cairo.h>
#include <cups/cups.h>
#include <wx/graphics.h>
#include <wx/log.h>
#include <wx/paper.h>
#include <wx/print.h>

#include <memory>

#include "monitor/foundation/Texts.h"
#include "monitor/queue/printing/Typesetter.h"

namespace monitor {
namespace {

constexpr double kTwipsPerInch = 1440;
// The toolkit's paper database gives sizes in tenths of a millimetre; 254 of them make an inch, so
// one is about 5.67 twips.
constexpr double kTwipsPerTenthMillimetre = kTwipsPerInch / 254;

// The paper the toolkit's print settings name by default (A4, or Letter where that is the
// custom).
PaperSheet defaultPaper() {
  const wxPrintData settings;
  const wxPrintPaperType* paper = wxThePrintPaperDatabase->FindPaperType(settings.GetPaperId());
  // An unknown paper id falls back to A4.
  if (paper == nullptr) return PaperSheet::a4();
  const wxSize size = paper->GetSize();
  return {{size.x * kTwipsPerTenthMillimetre, size.y * kTwipsPerTenthMillimetre}};
}

class DocumentPrintout : public wxPrintout {
 public:
  DocumentPrintout(const PrintedDocument& document, const PaperSheet& paper)
      : wxPrintout(wxString::FromUTF8(document.name)), document_(document), paper_(paper) {}

  bool HasPage(int page) override { return page >= 1 && page <= pageCount(); }

  void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override {
    *minPage = *pageFrom = 1;
    *maxPage = *pageTo = pageCount();
  }

  bool OnPrintPage(int page) override {
    wxDC* dc = GetDC();
    if (dc == nullptr || !HasPage(page)) return false;
    const std::unique_ptr<wxGraphicsContext> graphics(wxGraphicsContext::CreateFromUnknownDC(*dc));
    if (!graphics) return false;
    // The typesetter draws with Cairo, so a page without a Cairo native context fails.
    auto* context = static_cast<cairo_t*>(graphics->GetNativeContext());
    if (context == nullptr) return false;
    // The device's origin may be the paper's corner or its printable area's: the paper
    // rectangle says which, so the margin lands where the layout put it.
    const wxSize dotsPerInch = dc->GetPPI();
    const wxRect paperRect = GetPaperRectPixels();
    cairo_save(context);
    // The margin in twips becomes dots through the dots per inch: at 600 dpi a 360-twip margin is
    // 150 dots. The scale by dpi/1440 then lets the typesetter draw in twips.
    cairo_translate(context, paperRect.x + paper_.margin * dotsPerInch.x / kTwipsPerInch,
                    paperRect.y + paper_.margin * dotsPerInch.y / kTwipsPerInch);
    cairo_scale(context, dotsPerInch.x / kTwipsPerInch, dotsPerInch.y / kTwipsPerInch);
    // HasPage above limits page to 1..count, so page - 1 indexes inside the vector.
    typesetter::drawPage(context, document_.pages[static_cast<std::size_t>(page - 1)]);
    cairo_restore(context);
    return true;
  }

 private:
  int pageCount() const { return static_cast<int>(document_.pages.size()); }

  const PrintedDocument& document_;
  const PaperSheet& paper_;
};

}  // namespace

std::optional<std::string> PrinterDestination::defaultPrinter() {
  cups_dest_t* destination = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
  if (destination == nullptr) return std::nullopt;
  std::string name = destination->name;
  // The name is copied before the destination is freed, as it points into that memory.
  cupsFreeDests(1, destination);
  return name;
}

PrinterDestination::PrinterDestination(std::string printer) : printer_(std::move(printer)), paper_(defaultPaper()) {}

bool PrinterDestination::print(const PrintedDocument& document, std::string& error) {
  wxPrintData settings;
  settings.SetPrinterName(wxString::FromUTF8(printer_));
  settings.SetOrientation(document.landscape ? wxLANDSCAPE : wxPORTRAIT);
  wxPrintDialogData choices(settings);
  wxPrinter printer(&choices);
  DocumentPrintout printout(document, paper_);
  // The toolkit would log its own failure in a window of its own; the caller's message says it.
  const wxLogNull quiet;
  // No parent window and no prompt: the job prints without a print dialog.
  if (printer.Print(nullptr, &printout, false)) return true;
  error = printer_ + ": " + (wxPrinter::GetLastError() == wxPRINTER_CANCELLED
                                 ? ModIdi::TextoComun("impresionCancelada", "se ha cancelado la impresión")
                                 : ModIdi::TextoComun("errorImpresora", "la impresora no responde"));
  return false;
}

}  // namespace monitor
