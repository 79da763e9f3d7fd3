// The benchmark of the drawn frame against the native frame under Wine: one
// line per figure, each the median and range over alternating rounds of the
// drawn frame and its native yardstick, and their ratio. Run by
// scripts/bench.sh in a 3840x2160 desktop, so every size it asks for is real.
//   skin_bench [startup] [memory] [resize] [hover] [p1] [steps]
// runs the groups named, or all of them.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/figures.h"
#include "bench/measuring.h"
#include "bench/screen.h"

namespace {

// The largest window the figures make fits only in a desktop this large.
constexpr SIZE kLargestWindow = {3840, 2160};

// The groups in the order they run; programs start first, on a desktop
// without windows of this process.
struct Group {
  const char* name;
  void (*run)();
};
constexpr Group kGroups[] = {
    {"startup", bench::StartUpFigures},    {"memory", bench::WindowMemoryFigures},
    {"resize", bench::ResizeFigures},      {"hover", bench::HoverFigures},
    {"p1", bench::SingleItemRedrawFigure}, {"steps", bench::StepFigures},
};

// With no names every group runs; else the groups named.
bool Wanted(const Group& group, int argc, char** argv) {
  if (argc < 2) return true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], group.name) == 0) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace bench;
  if (argc > 1 && std::strcmp(argv[1], kWindowMemoryOption) == 0) {
    return WindowMemoryChild(argc, argv);
  }
  const SIZE desktop = DesktopSize();
  std::printf("desktop %s; each figure: median (range) over rounds\n",
              SizeText(desktop.cx, desktop.cy).c_str());
  if (desktop.cx < kLargestWindow.cx || desktop.cy < kLargestWindow.cy) {
    std::printf("the desktop is smaller than %s: figures of larger windows fail\n",
                SizeText(kLargestWindow.cx, kLargestWindow.cy).c_str());
  }
  std::fflush(stdout);
  const double start = NowMs();
  for (const Group& group : kGroups) {
    if (Wanted(group, argc, argv)) group.run();
  }
  std::printf("whole run %.0f s\n", (NowMs() - start) / 1000);
  return 0;
}
