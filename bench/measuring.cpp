// Rounds, summaries and the printed lines of the benchmark.
#include "bench/measuring.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

namespace bench {
namespace {

// Times work on the performance counter, reduces the values of the rounds to a median and range,
// and prints each figure as one padded line. The print functions look at a series' failure text
// before its values, so one failed series turns the whole line into a FAILED line. Only the tick
// rate in NowMs is kept between calls.
constexpr int kFigureColumn = 62;

// Three or four significant digits, whatever the size of the value.
std::string Number(double value) {
  char text[32];
  const double size = value < 0 ? -value : value;
  // The format is chosen before rounding: 623.4 prints as 623 and 12.34 as 12.3, while 99.96 still
  // takes one decimal and prints as 100.0.
  const char* format = size >= 100 ? "%.0f" : size >= 10 ? "%.1f" : size >= 1 ? "%.2f" : "%.3f";
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Described(const Summary& s, const char* unit) {
  // Ratios pass an empty unit and get no stray space, as in 1.25 (1.10-1.40).
  const std::string spacedUnit = *unit ? std::string(" ") + unit : std::string();
  return Number(s.median) + spacedUnit + " (" + Number(s.low) + "-" + Number(s.high) + ")";
}

void PrintLine(const std::string& figure, const std::string& rest) {
  std::printf("%-*s %s\n", kFigureColumn, figure.c_str(), rest.c_str());
  // Flushed line by line, so finished figures show up even when the output goes to a pipe or file.
  std::fflush(stdout);
}

}  // namespace

double NowMs() {
  static const double ticksPerMs = [] {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    // At 10,000,000 ticks a second this is 10,000, so 25,000 ticks read as 2.5 ms.
    return double(frequency.QuadPart) / 1000;
  }();
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return double(counter.QuadPart) / ticksPerMs;
}

Summary Summarise(std::vector<double> values) {
  Summary s;
  if (values.empty()) return s;
  // Sorts its own copy; the caller's values stay in round order, which PrintComparison needs to
  // pair them.
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  s.valid = true;
  // Three values give the middle one; 1, 2, 4, 9 give (2 + 4) / 2 = 3.
  s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  s.low = values.front();
  s.high = values.back();
  return s;
}

std::vector<double> MeasureRounds(int rounds, int repetitions, const std::function<void()>& work) {
  std::vector<double> values;
  work();
  for (int r = 0; r < rounds; ++r) {
    const double start = NowMs();
    for (int i = 0; i < repetitions; ++i) work();
    // The repetitions must be at least 1, as they are the divisor.
    values.push_back((NowMs() - start) / repetitions);
  }
  return values;
}

Series Scaled(Series series, double factor) {
  for (double& value : series.values) value *= factor;
  return series;
}

void PrintComparison(const std::string& figure, const char* unit, const char* firstName,
                     const Series& first, const char* secondName, const Series& second) {
  for (const Series* s : {&first, &second}) {
    if (!s->failure.empty()) {
      PrintLine(figure, std::string("FAILED (") + (s == &first ? firstName : secondName) +
                            "): " + s->failure);
      return;
    }
  }
  std::vector<double> ratios;
  for (size_t i = 0; i < std::min(first.values.size(), second.values.size()); ++i) {
    // Paired by round: 4, 6 against 2, 4 gives 2 and 1.5, median 1.75, not the 1.67 of the two
    // medians. A second value of zero drops its round.
    if (second.values[i] > 0) ratios.push_back(first.values[i] / second.values[i]);
  }
  const Summary a = Summarise(first.values);
  const Summary b = Summarise(second.values);
  const Summary r = Summarise(ratios);
  // The ratios can be empty although both series have values, when no second value is above zero.
  if (!a.valid || !b.valid || !r.valid) {
    PrintLine(figure, "FAILED: no rounds");
    return;
  }
  PrintLine(figure, std::string(firstName) + " " + Described(a, unit) + "  " + secondName + " " +
                        Described(b, unit) + "  ratio " + Described(r, ""));
}

void PrintParts(const std::string& figure, const char* unit,
                const std::vector<std::pair<const char*, Series>>& parts) {
  std::string line;
  for (const auto& [name, series] : parts) {
    if (!series.failure.empty()) {
      PrintLine(figure, "FAILED: " + series.failure);
      return;
    }
    const Summary s = Summarise(series.values);
    // A part without values shows as a dash and leaves the other parts standing.
    line += std::string(line.empty() ? "" : ", ") + name + " " +
            (s.valid ? Number(s.median) + " " + unit : std::string("-"));
  }
  PrintLine(figure, line + " (medians)");
}

void PrintFigure(const std::string& figure, const char* unit, const Series& series) {
  if (!series.failure.empty()) {
    PrintLine(figure, "FAILED: " + series.failure);
    return;
  }
  const Summary s = Summarise(series.values);
  PrintLine(figure, s.valid ? Described(s, unit) : std::string("FAILED: no rounds"));
}

std::string SizeText(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace bench
