#include "platform/Launch.h"

#include <vector>

#include <wx/cmdline.h>
#include <wx/log.h>
#include <wx/process.h>
#include <wx/utils.h>

namespace platform {

void startDetached(const wxString& commandLine) {
  const wxArrayString words = wxCmdLineParser::ConvertStringToArgs(commandLine, wxCMD_LINE_SPLIT_UNIX);
  if (words.empty()) return;
  std::vector<const wxChar*> arguments;
  for (const wxString& word : words) arguments.push_back(word.wc_str());
  arguments.push_back(nullptr);
  wxLogNull quiet;
  wxExecute(arguments.data(), wxEXEC_ASYNC);
}

namespace {

// The opener's end, which the toolkit tells on the event loop: a failure status is the opener
// saying that nothing opened the address.
class Opener : public wxProcess {
 public:
  explicit Opener(std::function<void()> failed) : failed_(std::move(failed)) {}
  void OnTerminate(int, int status) override {
    if (status != 0) failed_();
    delete this;
  }

 private:
  std::function<void()> failed_;
};

}  // namespace

// Through the shell, which sends the opener's output nowhere (a browser it starts in front may
// write for as long as it runs) and ends as a failed opener does when there is none.
void openInBrowser(const wxString& address, std::function<void()> failed) {
  const wxChar* arguments[] = {wxS("/bin/sh"), wxS("-c"), wxS("exec xdg-open \"$1\" >/dev/null 2>&1"), wxS("sh"),
                               address.wc_str(), nullptr};
  auto* opener = new Opener(failed);
  wxLogNull quiet;
  if (wxExecute(arguments, wxEXEC_ASYNC, opener) != 0) return;
  delete opener;
  failed();
}

}  // namespace platform
