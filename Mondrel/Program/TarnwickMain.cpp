// The tarnwick executable: shows the window layer on the desktop when one is
// available and runs the editor's entry point with the text of the command
// line after the program path.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "Mondrel/misc/EditorStartup.h"
#include "Platform/Win32/Qt/Win32QtPresenter.h"
#include "Platform/Win32/Win32UIScript.h"

namespace {

Win32QtPresenter* g_presenter = nullptr;

bool SaveScreenshot(HWND window, const std::string& path) {
  return g_presenter != nullptr && g_presenter->SaveScreenshot(window, path);
}

std::string JoinArguments(int argc, char** argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (!text.empty()) text += ' ';
    const std::string argument = argv[i];
    if (argument.find(' ') != std::string::npos) {
      text += '"' + argument + '"';
    } else {
      text += argument;
    }
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  std::string arguments = JoinArguments(argc, argv);
  std::unique_ptr<Win32QtPresenter> presenter = Win32QtPresenter::StartIfDisplayAvailable(argc, argv);
  g_presenter = presenter.get();
  // Scripted input for tests of the real program ("TARNWICK_UI_SCRIPT").
  Win32SetScreenshotFunction(&SaveScreenshot);
  Win32StartUIScript(std::getenv("TARNWICK_UI_SCRIPT"));
  const int result = WinMain(nullptr, nullptr, arguments.data(), SW_SHOWDEFAULT);
  g_presenter = nullptr;
  presenter.reset();
  // The editor has shut down in order; Qt's exit-time finalisers may still
  // reach objects of the application that is gone by now, so the process
  // ends here without them.
  std::fflush(nullptr);
  std::_Exit(result);
}
