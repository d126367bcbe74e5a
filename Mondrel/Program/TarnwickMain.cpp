// The tarnwick executable: shows the window layer on the desktop when one is
// available and runs the editor's entry point with the text of the command
// line after the program path.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Platform/Win32/Qt/Win32QtPresenter.h"
#include "Platform/Win32/Win32UIScript.h"

namespace {

Win32QtPresenter* g_presenter = nullptr;

bool SaveScreenshot(HWND window, const std::string& path, int maxWidth, int maxHeight) {
  return g_presenter != nullptr && g_presenter->SaveScreenshot(window, path, maxWidth, maxHeight);
}

bool ReadMenuTitles(HWND window, std::vector<std::string>* titles) {
  if (g_presenter == nullptr) return false;
  *titles = g_presenter->MenuBarTitles(window);
  return true;
}

bool AnswerDesktopDialog(const std::string& answer) {
  return g_presenter != nullptr && g_presenter->AnswerCommonDialog(answer);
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
  Win32SetMenuTitlesFunction(&ReadMenuTitles);
  Win32SetDesktopDialogFunction(&AnswerDesktopDialog);
  Win32StartUIScript(std::getenv("TARNWICK_UI_SCRIPT"));
  const int result = WinMain(nullptr, nullptr, arguments.data(), SW_SHOWDEFAULT);
  g_presenter = nullptr;
  presenter.reset();
  return result;
}
