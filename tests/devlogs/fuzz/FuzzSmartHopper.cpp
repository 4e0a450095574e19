#include "suite/devlogs/AnalysisNotifier.h"
#include "suite/devlogs/SmartHopper.h"
#include "tests/devlogs/fuzz/FuzzFiles.h"

namespace {

// Counts the mismatch notices, so that their texts are made as on the screen.
class CountingNotifier : public AnalysisNotifier {
 public:
  void ShowNotice(const wxString& title, const wxString& text) override {
    characters += title.length() + text.length();
  }
  std::size_t characters = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CountingNotifier notices;
  analyseFuzzTrace<SmartHopper>(data, size, "Hopper03.log", &notices);
  return 0;
}
