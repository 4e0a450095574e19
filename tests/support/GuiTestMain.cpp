// The main of every window test: starts the toolkit once for the whole run, turns its
// assertion failures into test failures, and runs the tests on the GUI thread.
#include <cstdlib>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>

// The toolkit's libraries (fontconfig, GLib, D-Bus) keep allocations for the life of the
// process; leak reports of window tests would only show theirs.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

class TestApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

void failOnAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
                  const wxString& message) {
  ADD_FAILURE_AT(file.utf8_str(), line) << "toolkit assertion in " << function.utf8_str() << ": "
                                        << condition.utf8_str() << " " << message.utf8_str();
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

  setenv("GDK_BACKEND", "x11", 1);
  wxApp::SetInstance(new TestApp);
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
    std::fprintf(stderr, "The toolkit could not start: is there an X display (xvfb-run -a)?\n");
    return 1;
  }
  wxSetAssertHandler(failOnAssert);
  wxInitAllImageHandlers();
  const int result = RUN_ALL_TESTS();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return result;
}
