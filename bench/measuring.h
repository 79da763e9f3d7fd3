// The benchmark's clock, its rounds and how one line per figure is printed:
// the median of the rounds and their range, and the ratio of two subjects
// measured in alternating rounds.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Milliseconds on the performance counter.
double NowMs();

// The median and the range of some values; `valid` is false for none.
struct Summary {
  bool valid = false;
  double median = 0;
  double low = 0;
  double high = 0;
};
Summary Summarise(std::vector<double> values);

// Milliseconds per call of `work`: one value per round, each the mean of
// `repetitions` calls; one call before the first round warms up.
std::vector<double> MeasureRounds(int rounds, int repetitions, const std::function<void()>& work);

// The values one subject gave, one per round, or why none could be had.
struct Series {
  std::vector<double> values;
  std::string failure;  // set: the figure is printed as FAILED with it

  void Fail(const std::string& why) {
    if (failure.empty()) failure = why;
  }
};

// Multiplies every value (a change of unit).
Series Scaled(Series series, double factor);

// One line: the figure, then each subject's median and range and the ratio
// of the first to the second, round by round (median and range of the
// ratios). A failed series prints the figure as FAILED with its reason.
void PrintComparison(const std::string& figure, const char* unit, const char* firstName,
                     const Series& first, const char* secondName, const Series& second);

// One line: the figure, then the median of each of its parts.
void PrintParts(const std::string& figure, const char* unit,
                const std::vector<std::pair<const char*, Series>>& parts);

// One line: the figure, its median and range.
void PrintFigure(const std::string& figure, const char* unit, const Series& series);

// "623x462"
std::string SizeText(int width, int height);

}  // namespace bench
