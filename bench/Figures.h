// The figures of the rounds: medians, their spread, and the ratios of one editor's figure to
// another's round by round.
#pragma once

#include <string>
#include <vector>

namespace figures {

// NaN stands for a round that failed; these skip it.
double median(std::vector<double> v);
std::vector<double> valid(const std::vector<double>& v);
// "median (min..max)", or just the median when all agree; "failed" when no round gave one.
std::string spread(const std::vector<double>& all, int decimals);
// ours[i] / theirs[i] for each round in which both have a figure.
std::vector<double> roundRatios(const std::vector<double>& ours, const std::vector<double>& theirs);
std::string ratioText(const std::vector<double>& r);

}  // namespace figures
