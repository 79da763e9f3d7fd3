// Figures of the skin engine, measured with QueryPerformanceCounter: the
// median of several rounds of many repetitions each. One line per figure:
// name, value, unit, and the ratio to its yardstick where there is one.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "assets/embedded_assets.h"
#include "skin/core/drawing_resources.h"
#include "skin/core/skin_manager.h"
#include "skin/core/window_properties.h"
#include "skin/core/window_registry.h"
#include "skin/engine/skin_objects.h"
#include "skin/frame/rendering.h"
#include "skin/items/item_redrawing.h"
#include "win32/scoped_gdi.h"
#include "win32/text_conversion.h"

using namespace skin;

namespace {

constexpr int kRounds = 5;

double Now() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return double(counter.QuadPart) * 1e6 / double(frequency.QuadPart);  // microseconds
}

// Microseconds per call: the median over rounds of `repetitions` calls.
double Measure(int repetitions, const std::function<void()>& work) {
  std::vector<double> rounds;
  work();  // warm-up
  for (int r = 0; r < kRounds; ++r) {
    const double start = Now();
    for (int i = 0; i < repetitions; ++i) work();
    rounds.push_back((Now() - start) / repetitions);
  }
  std::sort(rounds.begin(), rounds.end());
  return rounds[rounds.size() / 2];
}

void Report(const char* name, double value, const char* unit, double ratio = -1) {
  if (ratio >= 0) {
    std::printf("%-44s %12.2f %-6s ratio %.3f\n", name, value, unit, ratio);
  } else {
    std::printf("%-44s %12.2f %-6s\n", name, value, unit);
  }
  std::fflush(stdout);
}

// A window set up as the main window is: caption, status text and one tab.
HWND MakeAttachedWindow(int width, int height) {
  const std::string caption = win32::Utf8ToAnsi("穿越火线杀敌图标");
  HWND window = CreateWindowExA(0, "STATIC", caption.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                0, width, height, nullptr, nullptr, GetModuleHandleA(nullptr),
                                nullptr);
  Skin().AttachWindow(window, std::nullopt, std::nullopt, true, false, true, false, false,
                      std::nullopt, std::nullopt);
  Skin().SetStatusText(window,
                       win32::Utf8ToAnsi("欢迎加入穿越火线杀敌图标交流群 QQ群：123456789").c_str());
  Skin().AddTab(window, win32::Utf8ToAnsi("击杀图标").c_str(), assets::kCatalogueTabIcon.data,
                assets::kCatalogueTabIcon.size, std::nullopt, std::nullopt);
  SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
  return window;
}

void PumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

// P1: one item redrawn against the whole frame rendered.
void SingleItemRedraw() {
  HWND window = MakeAttachedWindow(623, 462);
  WindowRecord& record = *FindRecord(window);
  SkinItem& close = record.Item(1);
  const double redraw = Measure(200, [&] {
    close.bHot = !close.bHot;
    RedrawItem(window, 1);
  });
  const double render = Measure(20, [&] { RenderFrame(window, true); });
  Report("P1 RedrawItem close button (623x462)", redraw, "us", redraw / render);
  Report("P1 RenderFrame force (623x462)", render, "us");
  DestroyWindow(window);
}

// A plain window whose WM_PAINT is the same one BitBlt, with the same round
// region: what the platform's invalidate and paint cycle costs by itself.
LRESULT CALLBACK BarePaintProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProcA(window, message, wParam, lParam);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  BitBlt(dc, 0, 0, 623, 462, reinterpret_cast<HDC>(GetWindowLongPtrA(window, GWLP_USERDATA)), 0,
         0, SRCCOPY);
  EndPaint(window, &paint);
  return 0;
}

double BarePaintCycle() {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = BarePaintProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "BarePaintWindow";
  RegisterClassA(&windowClass);
  HWND window = CreateWindowExA(0, windowClass.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, 623,
                                462, nullptr, nullptr, windowClass.hInstance, nullptr);
  win32::ScopedWindowDC screen(nullptr);
  win32::ScopedMemoryDC source(screen.get());
  win32::ScopedBitmap bitmap(CreateCompatibleBitmap(screen.get(), 623, 462));
  win32::ScopedSelection selected(source.get(), bitmap.get());
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(source.get()));
  SetWindowRgn(window, CreateRoundRectRgn(0, 0, 624, 463, 3, 3), TRUE);
  PumpMessages();
  const double paint = Measure(200, [&] {
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
  });
  DestroyWindow(window);
  return paint;
}

// P2: a full WM_PAINT from the cache against one bare BitBlt of that size,
// and against the paint cycle of a plain window doing that BitBlt.
void PaintFromCacheFigure() {
  HWND window = MakeAttachedWindow(623, 462);
  PumpMessages();
  const double paint = Measure(200, [&] {
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
  });
  HDC cache = ReadPropAs<HDC>(window, prop::kCacheDC);
  const double blit = Measure(200, [&] {
    win32::ScopedWindowDC dc(window);
    BitBlt(dc.get(), 0, 0, 623, 462, cache, 0, 0, SRCCOPY);
  });
  Report("P2 WM_PAINT from cache (623x462)", paint, "us", paint / blit);
  Report("P2 bare BitBlt (623x462)", blit, "us");
  DestroyWindow(window);
  const double bare = BarePaintCycle();
  Report("P2 bare window paint cycle, same BitBlt", bare, "us", paint / bare);
}

// P3: a full render against one GDI+ fill of the whole window.
void RenderAgainstFill(int width, int height) {
  HWND window = MakeAttachedWindow(width, height);
  const double render = Measure(10, [&] { RenderFrame(window, true); });
  HDC cache = ReadPropAs<HDC>(window, prop::kCacheDC);
  const double fill = Measure(50, [&] {
    win32::ScopedGraphics graphics(cache);
    gdip::GdipFillRectangle(graphics.get(), Resources().FaceFillBrush.get(), 0, 0, float(width),
                            float(height));
  });
  const std::string name = "P3 RenderFrame force (" + std::to_string(width) + "x" +
                           std::to_string(height) + ")";
  Report(name.c_str(), render, "us", render / fill);
  Report(("P3 GDI+ FillRectangle (" + std::to_string(width) + "x" + std::to_string(height) + ")")
             .c_str(),
         fill, "us");
  DestroyWindow(window);
}

// P4: process start to the first painted frame, for a program and for the
// bare window program, started the same way. One start: milliseconds from CreateProcess until the program's loop waits
// for input, which means its first frame has been painted.
double OneStartUp(const std::string& program) {
  std::string command = "\"" + program + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  const double start = Now();
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return -1;
  }
  WaitForInputIdle(process.hProcess, 30000);
  const double elapsed = (Now() - start) / 1000;
  TerminateProcess(process.hProcess, 0);
  WaitForSingleObject(process.hProcess, 10000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return elapsed;
}

// Process starts vary much more than drawing calls: a start that warms the
// file cache is left out, and the median of more rounds is taken.
double StartUpMilliseconds(const std::string& program) {
  constexpr int kStartRounds = 11;
  OneStartUp(program);
  std::vector<double> rounds;
  for (int r = 0; r < kStartRounds; ++r) rounds.push_back(OneStartUp(program));
  std::sort(rounds.begin(), rounds.end());
  return rounds[rounds.size() / 2];
}

std::string BesideThisProgram(const char* name) {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  return folder.substr(0, folder.find_last_of("\\/") + 1) + name;
}

void StartUp() {
  const double program = StartUpMilliseconds(BesideThisProgram("KillIconCatalogue.exe"));
  const double bare = StartUpMilliseconds(BesideThisProgram("bare_window.exe"));
  Report("P4 start-up to first frame", program, "ms", program / bare);
  Report("P4 bare window start-up", bare, "ms");
}

// P5: a live resize from 623x462 to 1920x1040 in 1-px steps, each WM_SIZE
// rendering the frame once.
void LiveResize() {
  HWND window = MakeAttachedWindow(623, 462);
  int width = 623;
  int height = 462;
  int renders = 0;
  double slowest = 0;
  const double start = Now();
  while (width < 1920 || height < 1040) {
    width = std::min(width + 1, 1920);
    height = std::min(height + 1, 1040);
    const double before = Now();
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    slowest = std::max(slowest, Now() - before);
    ++renders;
  }
  const double seconds = (Now() - start) / 1e6;
  Report("P5 live resize renders per second", renders / seconds, "1/s");
  Report("P5 live resize slowest render", slowest / 1000, "ms");
  DestroyWindow(window);
}

}  // namespace

int main() {
  CreateSkinObjects();
  InitDrawingResources();
  Skin().SetBackgroundImageFromBytes(assets::kBackgroundPicture.data,
                                     assets::kBackgroundPicture.size);
  std::printf("%-44s %12s %-6s\n", "figure", "value", "unit");
  SingleItemRedraw();
  PaintFromCacheFigure();
  RenderAgainstFill(623, 462);
  RenderAgainstFill(1920, 1040);
  StartUp();
  LiveResize();
  return 0;
}
