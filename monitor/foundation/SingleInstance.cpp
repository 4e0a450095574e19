#include "monitor/foundation/SingleInstance.h"

#include <wx/defs.h>  // before snglinst.h, which is empty without wxUSE_SNGLINST_CHECKER
#include <wx/snglinst.h>

SingleInstance::SingleInstance(const std::filesystem::path& folder)
    : checker_(std::make_unique<wxSingleInstanceChecker>()) {
  checker_->Create("tessivane.lock", folder.string());
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::anotherIsRunning() const { return checker_->IsAnotherRunning(); }
