// The payment road's tests (the machine's, the orders' and the operations') run with a console
// wxWidgets application, whose event loops the machine's worker thread and the order server use,
// as they do in the program.
#include <gtest/gtest.h>
#include <wx/init.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  wxInitializer application;
  if (!application.IsOk()) return 1;
  return RUN_ALL_TESTS();
}
