#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace linkwart::bench {

// A Markdown table.
struct Table {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;

    void Print(std::ostream& out) const;
};

std::string Fixed(double value, int decimals);

// ours / literal, or "–" where the literal figure is 0.
std::string Ratio(double ours, double literal);

// "count (rate %)".
std::string CountAndRate(int count, int of);

// Three rows for one condition: ours, literal and their ratio, figure by figure.
void AddComparison(Table& table, const std::vector<std::string>& condition, const std::vector<double>& ours,
                   const std::vector<double>& literal, int decimals);

}  // namespace linkwart::bench
