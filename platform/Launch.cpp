#include "platform/Launch.h"

#include <vector>

#include <wx/cmdline.h>
#include <wx/log.h>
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

bool openInBrowser(const wxString& address) {
  wxLogNull quiet;
  return wxLaunchDefaultBrowser(address);
}

}  // namespace platform
