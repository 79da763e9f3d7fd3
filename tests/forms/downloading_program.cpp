// A forms program for the downloader tests, run as
//   downloading_program.exe FOLDER ADDRESS
// It starts downloading the address into the folder, closes its start form
// as soon as the body has begun to arrive, and ends as a forms program
// does. Its exit code is 0 when the exit routine ran exactly once.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "forms/downloader.h"
#include "forms/form.h"
#include "forms/run_time.h"
#include "win32/text_conversion.h"

namespace {

constexpr int kBadArguments = 3;
constexpr int kExitRoutineNotOnce = 2;

int g_exitRoutineCalls = 0;
std::wstring g_folder;
std::string g_address;

void CountExitRoutine() { ++g_exitRoutineCalls; }

int Program() {
  forms::RegisterExitRoutine(CountExitRoutine);
  forms::FormDescription description;
  description.caption = "downloading";
  description.width = 200;
  description.height = 100;
  const HWND window = forms::LoadForm(description).Window();
  forms::DownloadRequest request;
  request.address = g_address;
  request.folder = g_folder;
  request.progress = [window](const forms::DownloadProgress&) {
    PostMessageA(window, WM_CLOSE, 0, 0);
  };
  if (!forms::StartDownload(std::move(request))) return 1;
  forms::RunMessageLoop();
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!arguments || count != 3) return kBadArguments;
  g_folder = arguments[1];
  g_address = win32::WideToAnsi(arguments[2]);
  LocalFree(arguments);
  const int result = forms::RunProgram(Program);
  return result != 0 ? result : g_exitRoutineCalls == 1 ? 0 : kExitRoutineNotOnce;
}
