// Medians, spreads and round-by-round ratios.
#include "Figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace figures {

// Reduces per-round figures to the text of the tables. spread strips the NaN of failed rounds
// through valid before it takes the median, while roundRatios skips such rounds itself, so its
// result can go straight to ratioText. median needs this done first, as NaN breaks the order
// std::sort relies on; it sorts its own copy, and an even count gives the mean of the middle two.
double median(std::vector<double> v) {
    if (v.empty()) {
        return NAN;
    }
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::vector<double> valid(const std::vector<double>& v) {
    std::vector<double> out;
    for (double x : v) {
        if (!std::isnan(x)) {
            out.push_back(x);
        }
    }
    return out;
}

std::string spread(const std::vector<double>& all, int decimals) {
    std::vector<double> v = valid(all);
    if (v.empty()) {
        return "failed";
    }
    char buf[96];
    double lo = *std::min_element(v.begin(), v.end());
    double hi = *std::max_element(v.begin(), v.end());
    // A single valid round also ends up here and prints without a range.
    if (lo == hi) {
        std::snprintf(buf, sizeof buf, "%.*f", decimals, median(v));
    } else {
        std::snprintf(buf, sizeof buf, "%.*f (%.*f..%.*f)", decimals, median(v), decimals, lo,
                      decimals, hi);
    }
    return buf;
}

// {2, NaN, 3} over {4, 5, 0} gives just {0.5}, so an index in the result no longer tells the
// round.
std::vector<double> roundRatios(const std::vector<double>& ours,
                                const std::vector<double>& theirs) {
    std::vector<double> out;
    for (size_t i = 0; i < ours.size() && i < theirs.size(); ++i) {
        if (!std::isnan(ours[i]) && !std::isnan(theirs[i]) && theirs[i] > 0) {
            out.push_back(ours[i] / theirs[i]);
        }
    }
    return out;
}

std::string ratioText(const std::vector<double>& r) {
    if (r.empty()) {
        return "-";
    }
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.2f (%.2f..%.2f)", median(r),
                  *std::min_element(r.begin(), r.end()), *std::max_element(r.begin(), r.end()));
    return buf;
}

}  // namespace figures
