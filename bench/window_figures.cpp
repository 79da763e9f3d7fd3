// Figures of windows driven in this process: resize steps, the live-resize
// sweep, hover, and the single-item redraw. Drawn and native windows go
// through the same driver code, in alternating rounds (A B C A B C ...) so
// that drift of the machine falls on all of them.
#include <algorithm>
#include <cmath>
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
// The sweep's slowest steps measure the machine (a step that waits for the
// X server's other clients): the 99th percentile is the figure.
constexpr double kSweepPercentile = 0.99;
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
// surface), and a pixel on the moving edge read back from the screen until
// it shows the new size (the X server has drawn what it was sent before it
// answers; a stale frame would show the old one). A step that did not
// reach the size asked, whose edge did not change on the screen, or whose
// edge pixel is not the one the window holds, fails the figure: Wine caps
// windows near the size of its desktop, and a capped step renders nothing
// new.
// The step's time, that of each of its four parts, and the reads of the
// edge pixel beyond the first.
struct StepTimes {
  double total, setWindowPos, updateWindow, pump, pixelRead;
  int extraReads;
};

// The pixel that tells the two sizes of a step apart (window coordinates):
// the last column of the wider size, half-way down the lower one, lies in
// the window at the wider size and outside it at the narrower; for a step
// of the height alone, the last row of the higher size.
POINT EdgeProbe(SIZE from, SIZE to) {
  if (from.cx == to.cx) return {std::min(from.cx, to.cx) / 2, std::max(from.cy, to.cy) - 1};
  return {std::max(from.cx, to.cx) - 1, std::min(from.cy, to.cy) / 2};
}

StepTimes ResizeStep(const BenchWindow& window, int width, int height, Series& series) {
  RECT before;
  GetWindowRect(window.get(), &before);
  const SIZE from = {before.right - before.left, before.bottom - before.top};
  const POINT probe = EdgeProbe(from, {width, height});
  const POINT onScreen = ToScreen(window.get(), probe);
  const COLORREF old = ScreenPixel(onScreen);
  const double start = NowMs();
  SetWindowPos(window.get(), nullptr, 0, 0, width, height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const double sized = NowMs();
  UpdateWindow(window.get());
  const double updated = NowMs();
  PumpMessages();
  const double pumped = NowMs();
  COLORREF shown = ScreenPixel(onScreen);
  int extraReads = 0;
  while (shown == old && NowMs() - pumped < kPixelTimeoutMs) {
    PumpMessages();
    shown = ScreenPixel(onScreen);
    ++extraReads;
  }
  const double end = NowMs();
  const StepTimes times = {end - start,      sized - start, updated - sized,
                           pumped - updated, end - pumped,  extraReads};

  RECT r;
  GetWindowRect(window.get(), &r);
  const bool inside = probe.x < width && probe.y < height;
  if (r.right - r.left != width || r.bottom - r.top != height) {
    series.Fail("size reached " + SizeText(r.right - r.left, r.bottom - r.top) + " of " +
                SizeText(width, height) + " asked");
  } else if (shown == old) {
    series.Fail("at " + SizeText(width, height) + " the moving edge never changed on the screen");
  } else if (const COLORREF own = inside ? window.OwnPixel(probe) : CLR_INVALID;
             own != CLR_INVALID && shown != own) {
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
  // Reads of the edge pixel beyond the first, per step.
  Series extraReads;
};

double MedianOf(const std::vector<StepTimes>& steps, double StepTimes::*part) {
  std::vector<double> values;
  for (const StepTimes& step : steps) values.push_back(step.*part);
  return Summarise(values).median;
}

double ExtraReadsPerStep(const std::vector<StepTimes>& steps) {
  double reads = 0;
  for (const StepTimes& step : steps) reads += step.extraReads;
  return steps.empty() ? 0 : reads / double(steps.size());
}

// The value below which `share` of the values lie (nearest rank).
double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t rank = size_t(std::ceil(share * double(values.size())));
  return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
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
                       &series.pixelRead, &series.extraReads}) {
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
  series.extraReads.values.push_back(ExtraReadsPerStep(steps));
}

// The drawn frame's window region set alone at that size, as a render of a
// new size sets it (with the frame messages it causes).
Series RegionAlone(SIZE size) {
  auto window = MakeDrawnWindow({0, 0, int(size.cx), int(size.cy)});
  PumpFor(kSettleMs);
  Series series;
  series.values =
      MeasureRounds(kRounds, kStepsPerRound, [&] { skin::SetFrameRegion(window->get(), true); });
  return series;
}

// 623x462 to 1920x1040, one pixel wider and higher each step until each
// side is there.
void Sweep(const Subject& subject, Series& median, Series& p99, Series& worst, Series& perSecond,
           Series& extraReads) {
  auto window = subject.make({0, 0, kSweepFrom.cx, kSweepFrom.cy}, kSweepTo);
  PumpFor(kSettleMs);
  int w = kSweepFrom.cx, h = kSweepFrom.cy;
  std::vector<double> times;
  std::vector<StepTimes> steps;
  double total = 0;
  while (w < kSweepTo.cx || h < kSweepTo.cy) {
    w = std::min<int>(w + 1, kSweepTo.cx);
    h = std::min<int>(h + 1, kSweepTo.cy);
    steps.push_back(ResizeStep(*window, w, h, median));
    times.push_back(steps.back().total);
    total += times.back();
  }
  p99.failure = worst.failure = perSecond.failure = extraReads.failure = median.failure;
  median.values.push_back(Summarise(times).median);
  p99.values.push_back(Percentile(times, kSweepPercentile));
  worst.values.push_back(*std::max_element(times.begin(), times.end()));
  perSecond.values.push_back(1000.0 * double(times.size()) / total);
  extraReads.values.push_back(ExtraReadsPerStep(steps));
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
  const size_t count = subjects.size();
  // Round r runs the subjects from the r-th on: each comes first in turn,
  // so that nothing the machine does in a round's first moments falls on
  // one of them only.
  auto inTurn = [count](int round, size_t k) { return (k + size_t(round)) % count; };
  for (const SIZE size : kFigureSizes) {
    std::vector<StepSeries> series(count);
    for (int r = 0; r < kRounds; ++r) {
      for (size_t k = 0; k < count; ++k)
        StepsAt(size, subjects[inTurn(r, k)], series[inTurn(r, k)]);
    }
    const std::string name = "resize step " + SizeText(size.cx, size.cy);
    std::vector<Series> median, worst;
    for (const StepSeries& s : series) {
      median.push_back(s.median);
      worst.push_back(s.worst);
    }
    PrintAgainstYardsticks(name + ", median", "ms", subjects, median);
    PrintAgainstYardsticks(name + ", worst", "ms", subjects, worst);
    PrintFigure(name + ", the region alone, drawn", "ms", RegionAlone(size));
    for (size_t s = 0; s < count; ++s) {
      PrintParts(name + " parts, " + subjects[s].name, "ms",
                 {{"SetWindowPos", series[s].setWindowPos},
                  {"UpdateWindow", series[s].updateWindow},
                  {"pump", series[s].pump},
                  {"pixel reads", series[s].pixelRead}});
      PrintFigure(name + " extra edge reads per step, " + subjects[s].name, "",
                  series[s].extraReads);
    }
  }
  std::vector<Series> median(count), p99(count), worst(count), perSecond(count), extraReads(count);
  for (int r = 0; r < kRounds; ++r) {
    for (size_t k = 0; k < count; ++k) {
      const size_t s = inTurn(r, k);
      Sweep(subjects[s], median[s], p99[s], worst[s], perSecond[s], extraReads[s]);
    }
  }
  const std::string name =
      "sweep " + SizeText(kSweepFrom.cx, kSweepFrom.cy) + "->" + SizeText(kSweepTo.cx, kSweepTo.cy);
  PrintAgainstYardsticks(name + ", median step", "ms", subjects, median);
  PrintAgainstYardsticks(name + ", 99th percentile step", "ms", subjects, p99);
  PrintAgainstYardsticks(name + ", slowest step", "ms", subjects, worst);
  PrintAgainstYardsticks(name + ", steps per second", "1/s", subjects, perSecond);
  for (size_t s = 0; s < count; ++s) {
    PrintFigure(name + " extra edge reads per step, " + subjects[s].name, "", extraReads[s]);
  }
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
