#pragma once

#include <cstddef>
#include <vector>

namespace linkwart::bench {

// Order statistics of a sample, nearest rank; all zero for an empty sample.
struct Summary {
    std::size_t n = 0;
    double min = 0, p50 = 0, p99 = 0, p999 = 0, max = 0;
};

Summary Summarise(std::vector<double> values);

// The value below which a share q (0 to 1) of the sorted values lies.
double Quantile(const std::vector<double>& sorted, double q);

double Median(std::vector<double> values);

}  // namespace linkwart::bench
