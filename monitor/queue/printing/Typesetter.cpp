#include "monitor/queue/printing/Typesetter.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>
#include <string>

namespace monitor::typesetter {
namespace {

constexpr double kTwipsPerPoint = 20;

template <typename T, void (*Free)(T*)>
struct Freer {
  void operator()(T* object) const { Free(object); }
};
using FontDescription = std::unique_ptr<PangoFontDescription, Freer<PangoFontDescription, pango_font_description_free>>;

void unrefLayout(PangoLayout* layout) { g_object_unref(layout); }
using LayoutHandle = std::unique_ptr<PangoLayout, Freer<PangoLayout, unrefLayout>>;

// The font's size is given in user units, which are twips wherever texts are measured or
// drawn, so a size never depends on the resolution of a screen or printer.
FontDescription describe(const PrintFont& font) {
  FontDescription description(pango_font_description_new());
  pango_font_description_set_family(description.get(), font.name.c_str());
  pango_font_description_set_absolute_size(description.get(), font.points * kTwipsPerPoint * PANGO_SCALE);
  pango_font_description_set_weight(description.get(), font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(description.get(), font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return description;
}

void setUnhinted(PangoContext* context) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
}

// A text Pango can take: invalid UTF-8 becomes U+FFFD instead of being dropped.
std::string validText(std::string_view text) {
  char* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string result(valid);
  g_free(valid);
  return result;
}

LayoutHandle layOut(cairo_t* context, std::string_view text, const PrintFont& font) {
  LayoutHandle layout(pango_cairo_create_layout(context));
  setUnhinted(pango_layout_get_context(layout.get()));
  pango_layout_context_changed(layout.get());
  pango_layout_set_font_description(layout.get(), describe(font).get());
  const std::string valid = validText(text);
  pango_layout_set_text(layout.get(), valid.c_str(), static_cast<int>(valid.size()));
  return layout;
}

// Measuring needs a cairo context but no page: one on a tiny image, kept for the run.
cairo_t* measuringContext() {
  static cairo_t* const context = [] {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* created = cairo_create(surface);
    cairo_surface_destroy(surface);
    return created;
  }();
  return context;
}

PangoRectangle logicalExtent(std::string_view text, const PrintFont& font) {
  const LayoutHandle layout = layOut(measuringContext(), text, font);
  PangoRectangle logical{};
  pango_layout_get_extents(layout.get(), nullptr, &logical);
  return logical;
}

// Where the font's underline lies below the baseline, and how thick it is, in twips. Measured
// unscaled: Pango's own underline, drawn on a context scaled to twips, comes out far too thick.
std::pair<double, double> underlineOf(const PrintFont& font) {
  const LayoutHandle layout = layOut(measuringContext(), "", font);
  PangoFontMetrics* metrics =
      pango_context_get_metrics(pango_layout_get_context(layout.get()), describe(font).get(), nullptr);
  const double below = -static_cast<double>(pango_font_metrics_get_underline_position(metrics)) / PANGO_SCALE;
  const double thickness = static_cast<double>(pango_font_metrics_get_underline_thickness(metrics)) / PANGO_SCALE;
  pango_font_metrics_unref(metrics);
  return {below, thickness};
}

void underline(cairo_t* context, const PrintedText& text, PangoLayout* layout) {
  const auto [below, thickness] = underlineOf(text.font);
  PangoRectangle logical{};
  pango_layout_get_extents(layout, nullptr, &logical);
  const double baseline = static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
  cairo_rectangle(context, text.x, text.y + baseline + below, static_cast<double>(logical.width) / PANGO_SCALE,
                  thickness);
  cairo_fill(context);
}

}  // namespace

double textWidth(std::string_view text, const PrintFont& font) {
  return static_cast<double>(logicalExtent(text, font).width) / PANGO_SCALE;
}

double lineHeight(const PrintFont& font) {
  return static_cast<double>(logicalExtent("", font).height) / PANGO_SCALE;
}

void drawPage(cairo_t* context, const PrintedPage& page) {
  cairo_set_source_rgb(context, 0, 0, 0);
  for (const PrintedText& text : page.texts) {
    const LayoutHandle layout = layOut(context, text.text, text.font);
    cairo_move_to(context, text.x, text.y);
    pango_cairo_show_layout(context, layout.get());
    if (text.font.underline) underline(context, text, layout.get());
  }
}

}  // namespace monitor::typesetter
