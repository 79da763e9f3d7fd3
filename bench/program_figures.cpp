// Figures of whole processes: the program and a native program of the same
// shape started from here, and one window per process for its memory.
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "bench/bench_windows.h"
#include "bench/figures.h"
#include "bench/measuring.h"
#include "bench/screen.h"
#include "bench/wine_process.h"

namespace bench {
namespace {

constexpr char kProgram[] = "KillIconCatalogue.exe";
constexpr char kToolkitProgram[] = "native_toolkit_program.exe";
constexpr char kPlainProgram[] = "native_plain_program.exe";
constexpr int kStartRounds = 7;
constexpr int kMemoryRounds = 3;
// The pixel watched at start-up, at mid-width of the main window and this
// far below its top: in the drawn frame's 80-px banner, in the native
// windows' client below the caption, on the tab control between two cards.
constexpr int kWatchedRow = 60;
constexpr POINT kFirstPixel = {kMainWindowLeft + kMainWindowWidth / 2,
                               kMainWindowTop + kWatchedRow};
constexpr double kStartTimeoutMs = 15000;
// How long a started program runs on after input idle before its memory is
// read and its look taken: the work it posted for itself is done by then.
constexpr DWORD kAfterStartMs = 500;
constexpr double kGoneTimeoutMs = 5000;
constexpr double kKilobytesPerMegabyte = 1024;
// A window of the same kind made and destroyed before the memory is read,
// so that what a process's first window sets up once is not counted.
constexpr Placement kWarmUpWindow = {0, 0, 200, 150};
constexpr double kShownTimeoutMs = 5000;

struct Program {
  Program(const char* shownAs, const char* file) : name(shownAs), path(BesideThisProgram(file)) {}
  const char* name;
  std::string path;
  COLORREF expected = CLR_INVALID;  // the watched pixel once it has started
  Series firstPixel, inputIdle, resident;
};

// The desktop's colour at the watched pixel while no program shows there,
// read before the first start.
COLORREF g_desktop = CLR_INVALID;

// Waits until the last program's window has left the watched pixel.
bool DesktopShows(Series& series) {
  if (WaitForScreenPixel(kFirstPixel, g_desktop, true, kGoneTimeoutMs) >= 0) return true;
  series.Fail("the previous start's window stayed on the screen");
  return false;
}

// One start, timed from just before CreateProcess.
void StartOnce(Program& program) {
  if (!DesktopShows(program.firstPixel)) return;
  const double start = NowMs();
  StartedProgram started(program.path, "");
  if (!started.Started()) {
    program.firstPixel.Fail("it did not start");
    return;
  }
  double firstPixel = -1, inputIdle = -1;
  while ((firstPixel < 0 || inputIdle < 0) && NowMs() - start < kStartTimeoutMs) {
    if (firstPixel < 0 && ScreenPixel(kFirstPixel) == program.expected)
      firstPixel = NowMs() - start;
    if (inputIdle < 0 && WaitForInputIdle(started.Process(), 0) == 0) inputIdle = NowMs() - start;
  }
  if (firstPixel < 0) program.firstPixel.Fail("the watched pixel never took its colour");
  if (inputIdle < 0) program.inputIdle.Fail("it never waited for input");
  if (firstPixel < 0 || inputIdle < 0) return;
  program.firstPixel.values.push_back(firstPixel);
  program.inputIdle.values.push_back(inputIdle);
  Sleep(kAfterStartMs);
  const long kilobytes = started.ResidentKilobytes();
  if (kilobytes < 0) {
    program.resident.Fail("its Unix process was not found");
    return;
  }
  program.resident.values.push_back(double(kilobytes) / kKilobytesPerMegabyte);
}

// The watched pixel's colour once the program has started, which must not
// be what the desktop shows there without it.
void LearnLook(Program& program) {
  if (!DesktopShows(program.firstPixel)) return;
  StartedProgram started(program.path, "");
  WaitForInputIdle(started.Process(), DWORD(kStartTimeoutMs));
  Sleep(kAfterStartMs);
  program.expected = ScreenPixel(kFirstPixel);
  if (program.expected == g_desktop) {
    program.firstPixel.Fail("its window did not cover the watched pixel");
  }
}

// The resident memory one window adds to a process: what the child printed.
void MeasureWindowMemory(const char* kind, SIZE size, Series& series) {
  const std::string arguments = std::string(kWindowMemoryOption) + " " + kind + " " +
                                std::to_string(size.cx) + " " + std::to_string(size.cy);
  StartedProgram child(ThisProgram(), arguments, true);
  std::string output = child.Output();
  while (!output.empty() && std::isspace(static_cast<unsigned char>(output.back())))
    output.pop_back();
  char* end = nullptr;
  const long kilobytes = std::strtol(output.c_str(), &end, 10);
  if (end == output.c_str()) {
    series.Fail(output.empty() ? std::string("the child printed nothing") : output);
    return;
  }
  series.values.push_back(double(kilobytes) / kKilobytesPerMegabyte);
}

std::unique_ptr<BenchWindow> MakeWindowOfKind(const std::string& kind, const Placement& p) {
  if (kind == "drawn") return MakeDrawnWindow(p);
  return MakeNativeWindow(p, NativeBitmap::kKept, {p.width, p.height});
}

}  // namespace

void StartUpFigures() {
  Program programs[] = {Program("drawn", kProgram), Program("native-toolkit", kToolkitProgram),
                        Program("native-plain", kPlainProgram)};
  g_desktop = ScreenPixel(kFirstPixel);
  for (Program& program : programs) LearnLook(program);
  for (int r = 0; r < kStartRounds; ++r) {
    for (Program& program : programs) {
      if (program.firstPixel.failure.empty()) StartOnce(program);
    }
  }
  const Program& drawn = programs[0];
  for (const Program* native : {&programs[1], &programs[2]}) {
    PrintComparison("start-up to first pixel", "ms", drawn.name, drawn.firstPixel, native->name,
                    native->firstPixel);
  }
  for (const Program* native : {&programs[1], &programs[2]}) {
    PrintComparison("start-up to input idle", "ms", drawn.name, drawn.inputIdle, native->name,
                    native->inputIdle);
  }
  for (const Program* native : {&programs[1], &programs[2]}) {
    PrintComparison("resident memory after start-up", "MB", drawn.name, drawn.resident,
                    native->name, native->resident);
  }
}

void WindowMemoryFigures() {
  for (const SIZE size : kFigureSizes) {
    Series drawn, native;
    for (int r = 0; r < kMemoryRounds; ++r) {
      MeasureWindowMemory("drawn", size, drawn);
      MeasureWindowMemory("native", size, native);
    }
    PrintComparison("memory of one window " + SizeText(size.cx, size.cy), "MB", "drawn", drawn,
                    "native-kept", native);
  }
}

// skin_bench --window-memory drawn|native WIDTH HEIGHT TOKEN: prints the
// kilobytes of resident memory that making, showing, rendering and painting
// one such window added to this process, or why it could not.
int WindowMemoryChild(int argc, char** argv) {
  constexpr int kArguments = 6;
  if (argc != kArguments) {
    std::printf("usage: %s %s drawn|native WIDTH HEIGHT TOKEN\n", argv[0], kWindowMemoryOption);
    return 2;
  }
  const std::string kind = argv[2];
  const Placement placement = {0, 0, std::atoi(argv[3]), std::atoi(argv[4])};
  const int pid = UnixPidWithToken(argv[5]);
  if (!pid) {
    std::printf("the child's Unix process was not found\n");
    return 1;
  }
  MakeWindowOfKind(kind, kWarmUpWindow);
  PumpFor(kAfterStartMs);
  const long before = ResidentKilobytesOf(pid);
  auto window = MakeWindowOfKind(kind, placement);
  RECT r;
  GetWindowRect(window->get(), &r);
  if (r.right - r.left != placement.width || r.bottom - r.top != placement.height) {
    std::printf("size reached %s of %s asked\n",
                SizeText(r.right - r.left, r.bottom - r.top).c_str(),
                SizeText(placement.width, placement.height).c_str());
    return 1;
  }
  const POINT probe = ProbeIn(placement.width, placement.height);
  if (WaitForScreenPixel({r.left + probe.x, r.top + probe.y}, window->OwnPixel(probe), true,
                         kShownTimeoutMs) < 0) {
    std::printf("the window did not reach the screen\n");
    return 1;
  }
  PumpFor(kAfterStartMs);
  std::printf("%ld\n", ResidentKilobytesOf(pid) - before);
  return 0;
}

}  // namespace bench
