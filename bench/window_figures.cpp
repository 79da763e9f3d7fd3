// Figures of windows driven in this process: resize steps, the live-resize
// sweep, hover, and the single-item redraw. Drawn and native windows go
// through the same driver code, in alternating rounds (A B C A B C ...) so
// that drift of the machine falls on all of them.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/bench_windows.h"
#include "bench/figures.h"
#include "bench/measuring.h"
#include "bench/screen.h"
#include "skin/core/window_registry.h"
#include "skin/frame/rendering.h"
#include "skin/items/item_redrawing.h"

namespace bench {
namespace {

constexpr int kRounds = 3;
constexpr int kStepsPerRound = 16;
constexpr int kHoversPerRound = 20;
constexpr SIZE kSweepFrom = {623, 462};
constexpr SIZE kSweepTo = {1920, 1040};
// Windows settle after showing (activation repaints, the frame's one-shot
// edge timer) before anything is timed.
constexpr DWORD kSettleMs = 250;
constexpr double kPixelTimeoutMs = 2000;
constexpr Placement kHoverPlacement = {100, 100, 623, 462};
constexpr DWORD kHoverSettleMs = 200;

std::vector<Subject> ResizeSubjects() {
  return {DrawnSubject(), NativeSubject(NativeBitmap::kKept), NativeSubject(NativeBitmap::kRemade)};
}

POINT ToScreen(HWND window, POINT inWindow) {
  RECT r;
  GetWindowRect(window, &r);
  return {r.left + inWindow.x, r.top + inWindow.y};
}

// One step of a live resize as the figures time it: the new size, the
// paint it causes, the queue pumped to idle (Wine flushes the window's
// surface) and one pixel read back from the screen inside the window (the
// X server has drawn what it was sent before it answers). A step that did
// not reach the size asked, or whose pixel on the screen is not the one the
// window holds, fails the figure: Wine caps windows near the size of its
// desktop, and a capped step renders nothing new.
// The step's time, and that of each of its four parts.
struct StepTimes {
  double total, setWindowPos, updateWindow, pump, pixelRead;
};

StepTimes ResizeStep(const BenchWindow& window, int width, int height, Series& series) {
  const POINT probe = ProbeIn(width, height);
  const POINT onScreen = ToScreen(window.get(), probe);
  const double start = NowMs();
  SetWindowPos(window.get(), nullptr, 0, 0, width, height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const double sized = NowMs();
  UpdateWindow(window.get());
  const double updated = NowMs();
  PumpMessages();
  const double pumped = NowMs();
  const COLORREF shown = ScreenPixel(onScreen);
  const double end = NowMs();
  const StepTimes times = {end - start, sized - start, updated - sized, pumped - updated,
                           end - pumped};

  RECT r;
  GetWindowRect(window.get(), &r);
  if (r.right - r.left != width || r.bottom - r.top != height) {
    series.Fail("size reached " + SizeText(r.right - r.left, r.bottom - r.top) + " of " +
                SizeText(width, height) + " asked");
  } else if (const COLORREF own = window.OwnPixel(probe); shown != own) {
    char why[96];
    std::snprintf(why, sizeof why, "at %s the screen showed %06lX where the window has %06lX",
                  SizeText(width, height).c_str(), shown, own);
    series.Fail(why);
  }
  return times;
}

// What a subject's steps at one size gave, one value per round.
struct StepSeries {
  Series median, worst;
  // The medians of the step's parts.
  Series setWindowPos, updateWindow, pump, pixelRead;
};

double MedianOf(const std::vector<StepTimes>& steps, double StepTimes::*part) {
  std::vector<double> values;
  for (const StepTimes& step : steps) values.push_back(step.*part);
  return Summarise(values).median;
}

// Steps between (W-1)x(H-1) and WxH, both real sizes.
void StepsAt(SIZE size, const Subject& subject, StepSeries& series) {
  const int w = size.cx, h = size.cy;
  auto window = subject.make({0, 0, w - 1, h - 1}, size);
  PumpFor(kSettleMs);
  ResizeStep(*window, w, h, series.median);
  ResizeStep(*window, w - 1, h - 1, series.median);
  std::vector<StepTimes> steps;
  for (int i = 0; i < kStepsPerRound; ++i) {
    const bool full = i % 2 == 0;
    steps.push_back(ResizeStep(*window, full ? w : w - 1, full ? h : h - 1, series.median));
  }
  for (Series* part : {&series.worst, &series.setWindowPos, &series.updateWindow, &series.pump,
                       &series.pixelRead}) {
    part->failure = series.median.failure;
  }
  series.median.values.push_back(MedianOf(steps, &StepTimes::total));
  double worst = 0;
  for (const StepTimes& step : steps) worst = std::max(worst, step.total);
  series.worst.values.push_back(worst);
  series.setWindowPos.values.push_back(MedianOf(steps, &StepTimes::setWindowPos));
  series.updateWindow.values.push_back(MedianOf(steps, &StepTimes::updateWindow));
  series.pump.values.push_back(MedianOf(steps, &StepTimes::pump));
  series.pixelRead.values.push_back(MedianOf(steps, &StepTimes::pixelRead));
}

// 623x462 to 1920x1040, one pixel wider and higher each step until each
// side is there.
void Sweep(const Subject& subject, Series& median, Series& worst, Series& perSecond) {
  auto window = subject.make({0, 0, kSweepFrom.cx, kSweepFrom.cy}, kSweepTo);
  PumpFor(kSettleMs);
  int w = kSweepFrom.cx, h = kSweepFrom.cy;
  std::vector<double> times;
  double total = 0;
  while (w < kSweepTo.cx || h < kSweepTo.cy) {
    w = std::min<int>(w + 1, kSweepTo.cx);
    h = std::min<int>(h + 1, kSweepTo.cy);
    times.push_back(ResizeStep(*window, w, h, median).total);
    total += times.back();
  }
  worst.failure = perSecond.failure = median.failure;
  median.values.push_back(Summarise(times).median);
  worst.values.push_back(*std::max_element(times.begin(), times.end()));
  perSecond.values.push_back(1000.0 * double(times.size()) / total);
}

// Every yardstick against the drawn frame, the first subject.
void PrintAgainstYardsticks(const std::string& figure, const char* unit,
                            const std::vector<Subject>& subjects,
                            const std::vector<Series>& series) {
  for (size_t i = 1; i < subjects.size(); ++i) {
    PrintComparison(figure, unit, subjects[0].name, series[0], subjects[i].name, series[i]);
  }
}

// The pixel of the hover box that changes most when the box lights up, with
// its colours at rest and lit.
struct HoverProbe {
  POINT at;
  COLORREF rest, lit;
};

int ColourDistance(COLORREF a, COLORREF b) {
  return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
         std::abs(GetBValue(a) - GetBValue(b));
}

bool FindHoverProbe(const BenchWindow& window, POINT away, POINT over, HoverProbe& probe) {
  RECT box = window.HoverBox();
  const POINT topLeft = ToScreen(window.get(), {box.left, box.top});
  OffsetRect(&box, topLeft.x - box.left, topLeft.y - box.top);
  PostMouseMove(away);
  PumpFor(kHoverSettleMs);
  const std::vector<COLORREF> rest = ScreenPixels(box);
  PostMouseMove(over);
  PumpFor(kHoverSettleMs);
  const std::vector<COLORREF> lit = ScreenPixels(box);
  int best = 0;
  for (size_t i = 0; i < rest.size() && i < lit.size(); ++i) {
    const int distance = ColourDistance(rest[i], lit[i]);
    if (distance <= best) continue;
    best = distance;
    const int width = box.right - box.left;
    probe = {{box.left + int(i) % width, box.top + int(i) / width}, rest[i], lit[i]};
  }
  return best > 0;
}

// From the mouse move over the box until its lit pixel is on the screen.
// The cursor itself stays inside the window, away from the box, so that no
// leave notification ends the hover meanwhile.
void Hovers(const BenchWindow& window, Series& series) {
  RECT box = window.HoverBox();
  const POINT over =
      ToScreen(window.get(), {(box.left + box.right) / 2, (box.top + box.bottom) / 2});
  const POINT away =
      ToScreen(window.get(), {kHoverPlacement.width / 2, kHoverPlacement.height / 2});
  MoveMouse(away);
  PumpFor(kHoverSettleMs);
  HoverProbe probe = {};
  if (!FindHoverProbe(window, away, over, probe)) {
    series.Fail("the hover box did not light up on the screen");
    return;
  }
  std::vector<double> times;
  for (int i = 0; i < kHoversPerRound; ++i) {
    PostMouseMove(away);
    if (WaitForScreenPixel(probe.at, probe.rest, true, kPixelTimeoutMs) < 0) {
      series.Fail("the hover box stayed lit after the mouse left");
      return;
    }
    const double start = NowMs();
    PostMouseMove(over);
    if (WaitForScreenPixel(probe.at, probe.lit, true, kPixelTimeoutMs) < 0) {
      series.Fail("the hover box did not light up again");
      return;
    }
    times.push_back(NowMs() - start);
  }
  series.values.push_back(Summarise(times).median);
}

}  // namespace

void ResizeFigures() {
  const std::vector<Subject> subjects = ResizeSubjects();
  for (const SIZE size : kFigureSizes) {
    std::vector<StepSeries> series(subjects.size());
    for (int r = 0; r < kRounds; ++r) {
      for (size_t s = 0; s < subjects.size(); ++s) StepsAt(size, subjects[s], series[s]);
    }
    const std::string name = "resize step " + SizeText(size.cx, size.cy);
    std::vector<Series> median, worst;
    for (const StepSeries& s : series) {
      median.push_back(s.median);
      worst.push_back(s.worst);
    }
    PrintAgainstYardsticks(name + ", median", "ms", subjects, median);
    PrintAgainstYardsticks(name + ", worst", "ms", subjects, worst);
    for (size_t s = 0; s < subjects.size(); ++s) {
      PrintParts(name + " parts, " + subjects[s].name, "ms",
                 {{"SetWindowPos", series[s].setWindowPos},
                  {"UpdateWindow", series[s].updateWindow},
                  {"pump", series[s].pump},
                  {"pixel read", series[s].pixelRead}});
    }
  }
  std::vector<Series> median(subjects.size()), worst(subjects.size()), perSecond(subjects.size());
  for (int r = 0; r < kRounds; ++r) {
    for (size_t s = 0; s < subjects.size(); ++s) {
      Sweep(subjects[s], median[s], worst[s], perSecond[s]);
    }
  }
  const std::string name =
      "sweep " + SizeText(kSweepFrom.cx, kSweepFrom.cy) + "->" + SizeText(kSweepTo.cx, kSweepTo.cy);
  PrintAgainstYardsticks(name + ", median step", "ms", subjects, median);
  PrintAgainstYardsticks(name + ", worst step", "ms", subjects, worst);
  PrintAgainstYardsticks(name + ", steps per second", "1/s", subjects, perSecond);
}

void HoverFigures() {
  Series drawn, native;
  for (int r = 0; r < kRounds; ++r) {
    Hovers(*MakeDrawnWindow(kHoverPlacement), drawn);
    Hovers(*MakeNativeWindow(kHoverPlacement, NativeBitmap::kKept,
                             {kHoverPlacement.width, kHoverPlacement.height}, true),
           native);
  }
  PrintComparison("hover to lit pixel on screen", "ms", "drawn", drawn, "native-owner-drawn",
                  native);
}

void SingleItemRedrawFigure() {
  constexpr int kMeasureRounds = 5;
  constexpr int kRedraws = 200;
  constexpr int kRenders = 20;
  constexpr double kMicroseconds = 1000;
  auto window = MakeDrawnWindow(kHoverPlacement);
  PumpFor(kSettleMs);
  skin::WindowRecord& record = *skin::FindRecord(window->get());
  skin::SkinItem& close = record.Item(skin::kCloseItem);
  Series redraw, render;
  redraw.values = MeasureRounds(kMeasureRounds, kRedraws, [&] {
    close.bHot = !close.bHot;
    skin::RedrawItem(window->get(), skin::kCloseItem);
  });
  render.values =
      MeasureRounds(kMeasureRounds, kRenders, [&] { skin::RenderFrame(window->get(), true); });
  PrintComparison("P1 close-button redraw vs forced render (623x462)", "us", "redraw",
                  Scaled(redraw, kMicroseconds), "render", Scaled(render, kMicroseconds));
}

}  // namespace bench
