// Entry of the program kvondaci: takes no arguments, reads and writes no files.
#include "window/application.h"
#include "window/error_box.h"

int main(int argc, char** argv) {
  // The error boxes carry the program file's name, as it was started.
  kvondaci::Application application(
      kvondaci::ApplicationTitle(argc > 0 && argv[0] != nullptr ? argv[0] : ""));
  return application.Run();
}
