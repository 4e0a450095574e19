#pragma once

#include <functional>

/// A close asked while the machine works waits until the operation lets the machine go, and is
/// then carried out once, its question first when it came from the close button. Asked more
/// than once meanwhile, it is carried out without the question when any of them came without
/// one (the window's own close, which ends the program whatever the cashier would answer).
class DeferredClose {
 public:
  enum class Kind { None, WithQuestion, WithoutQuestion };

  /// Keeps a close asked while the machine works. For the first one kept, `whenFree` runs
  /// once the operation lets the machine go, to take it and carry the close out as take()
  /// says; the ones asked until then only join it.
  void keep(Kind kind, std::function<void()> whenFree);

  /// The close kept, to be carried out now; none is kept after it.
  Kind take();

 private:
  Kind kept_ = Kind::None;
};
