/*
 * Sorts samples and picks figures by nearest rank, so a quantile is a value that was measured,
 * never an interpolated one.
 */
#include "Stats.h"

#include <algorithm>
#include <cmath>

namespace linkwart::bench {

double Quantile(const std::vector<double>& sorted, double q) {
    if (sorted.empty()) {
        return 0;
    }
    // Ten values at 0.5 give rank 5, index 4; at 0.99 rank 10, the largest.
    const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(sorted.size())));
    return sorted[std::min(sorted.size() - 1, rank == 0 ? 0 : rank - 1)];
}

Summary Summarise(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    if (values.empty()) {
        return {};
    }
    return {values.size(),          values.front(),          Quantile(values, 0.5),
            Quantile(values, 0.99), Quantile(values, 0.999), values.back()};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return Quantile(values, 0.5);
}

}  // namespace linkwart::bench
