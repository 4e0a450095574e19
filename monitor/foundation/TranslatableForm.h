#pragma once

#include <optional>
#include <string>
#include <vector>

/// The kinds of control a window holds, as the translation of a window tells them apart.
enum class ControlKind { Label, CommandButton, ImageButton, Frame, TextBox, Grid, Picture, Other };

/// One control of a window, as ModIdi::TraducirForm sees it.
class TranslatableControl {
 public:
  virtual ~TranslatableControl() = default;
  virtual std::string name() const = 0;
  /// The element's index when the control belongs to a control array (several controls
  /// sharing the name), else nothing.
  virtual std::optional<int> arrayIndex() const = 0;
  virtual ControlKind kind() const = 0;
  virtual std::string caption() const = 0;
  virtual void setCaption(const std::string& caption) = 0;
};

/// A window, as ModIdi::TraducirForm sees it: its name (the section of its texts), its
/// title and its controls in the window's order.
class TranslatableForm {
 public:
  virtual ~TranslatableForm() = default;
  virtual std::string formName() const = 0;
  virtual void setTitle(const std::string& title) = 0;
  virtual std::vector<TranslatableControl*> controls() = 0;
};
