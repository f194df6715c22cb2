// Test program kvondaci-dpi-change: the real program, and beside it a thread that plays the part
// of Windows moving the window to a monitor of another DPI. Wine keeps one DPI for every
// monitor and never sends WM_DPICHANGED; so when the file that KVONDACI_TEST_DPI_REQUEST names
// appears, holding "DPI LEFT TOP", the thread sends the window WM_DPICHANGED for DPI with a
// suggested rectangle at (LEFT, TOP), sized as Windows would (the window scaled linearly), and
// deletes the file once the window has handled it.
#include "window/application.h"
#include "window/display_scale.h"
#include "window/error_box.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <windows.h>

namespace {

constexpr wchar_t kCaption[] = L"Kvond\u00e1ci";
constexpr auto kPollInterval = std::chrono::milliseconds(50);

void SendDpiChange(int dpi, int left, int top) {
  HWND window = FindWindowW(nullptr, kCaption);
  RECT now{};
  if (window == nullptr || !GetWindowRect(window, &now)) {
    std::fprintf(stderr, "kvondaci-dpi-change: no window to send WM_DPICHANGED to\n");
    return;
  }
  const RECT suggested{left, top, left + MulDiv(now.right - now.left, dpi, kvondaci::kBaseDpi),
                       top + MulDiv(now.bottom - now.top, dpi, kvondaci::kBaseDpi)};
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

void AnswerRequests(const std::filesystem::path& request, const std::atomic<bool>& ended) {
  while (!ended) {
    std::this_thread::sleep_for(kPollInterval);
    std::ifstream file(request);
    int dpi = 0, left = 0, top = 0;
    if (!(file >> dpi >> left >> top)) continue;
    file.close();
    SendDpiChange(dpi, left, top);
    std::error_code ignored;
    std::filesystem::remove(request, ignored);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::atomic<bool> ended = false;
  std::thread requests;
  if (const char* request = std::getenv("KVONDACI_TEST_DPI_REQUEST")) {
    requests = std::thread(AnswerRequests, std::filesystem::path(request), std::cref(ended));
  }
  int rc = EXIT_FAILURE;
  {
    kvondaci::Application application(
        kvondaci::ApplicationTitle(argc > 0 && argv[0] != nullptr ? argv[0] : ""));
    rc = application.Run();
  }
  ended = true;
  if (requests.joinable()) requests.join();
  return rc;
}
