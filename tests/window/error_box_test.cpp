// The texts of the application's error handler: the message as the box shows it, and the title
// taken from the program file's name.
#include "window/error_box.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace kvondaci {
namespace {

TEST(ErrorText, AFullStopFollowsALastCharacterThatSortsAfterIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"Image 'CUR' not found", "Image 'CUR' not found."},
      {"Surface cannot be made: 42", "Surface cannot be made: 42."},
      {"Already stopped.", "Already stopped."},
      {"Out of range!", "Out of range!"},  // '!' sorts before '.'
      {"Ends in a dash -", "Ends in a dash -"},
      {"Ends in a slash /", "Ends in a slash /."},
      {"Chyba: čas", "Chyba: čas."},  // UTF-8 bytes sort after '.'
      {"", ""},
  };
  for (const auto& [message, shown] : cases)
    EXPECT_EQ(ErrorText(message), shown) << message;
}

TEST(ApplicationTitle, FileNameWithoutFolderCutBeforeItsFirstDotLowerCaseAfterTheFirstLetter) {
  const std::pair<const char*, const char*> cases[] = {
      {"/usr/games/kvondaci", "kvondaci"},
      {"/opt/KVONDACI.bin", "Kvondaci"},
      {"./build/window/KvonDaci.Old.exe", "Kvondaci"},
      {"kvondaci", "kvondaci"},
      {"/folder.with.dots/Game", "Game"},
      {"/usr/bin/ČAS.x", "Čas"},  // a first letter of two bytes
      {"Z:\\work\\build-windows\\window\\kvondaci.exe", "kvondaci"},
      {"C:\\Program Files\\Hry.cz\\KVONDACI.EXE", "Kvondaci"},
      {"C:/hry\\kvondaci/Kvondaci.exe", "Kvondaci"},  // both separators in one path
      {"", ""},
  };
  for (const auto& [path, title] : cases)
    EXPECT_EQ(ApplicationTitle(path), title) << path;
}
}  // namespace
}  // namespace kvondaci
