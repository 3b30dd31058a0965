/*
 * Collects benchmark figures as text cells and prints them as a Markdown table. AddComparison
 * formats the numbers and appends finished rows, which Print writes out unchecked, so condition,
 * design and figures together must match the header's width.
 */
#include "Table.h"

#include <cstdio>

namespace linkwart::bench {
namespace {

void PrintRow(std::ostream& out, const std::vector<std::string>& cells) {
    out << '|';
    for (const std::string& cell : cells) {
        out << ' ' << cell << " |";
    }
    out << '\n';
}

std::vector<std::string> Row(const std::vector<std::string>& condition, const std::string& design,
                             const std::vector<std::string>& figures) {
    std::vector<std::string> row = condition;
    row.push_back(design);
    row.insert(row.end(), figures.begin(), figures.end());
    return row;
}

}  // namespace

void Table::Print(std::ostream& out) const {
    PrintRow(out, header);
    // Markdown needs this row of dashes under the header to recognise a table.
    PrintRow(out, std::vector<std::string>(header.size(), "---"));
    for (const auto& row : rows) {
        PrintRow(out, row);
    }
    out << '\n';
}

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string Ratio(double ours, double literal) { return literal == 0 ? "–" : Fixed(ours / literal, 3); }

std::string CountAndRate(int count, int of) {
    // The factor 100.0 comes first to keep the division out of integers: 3 of 8 gives "3 (37.50
    // %)".
    return std::to_string(count) + " (" + Fixed(of == 0 ? 0.0 : 100.0 * count / of, 2) + " %)";
}

void AddComparison(Table& table, const std::vector<std::string>& condition, const std::vector<double>& ours,
                   const std::vector<double>& literal, int decimals) {
    std::vector<std::string> o, l, r;
    // `ours` sets the length, so `literal` must hold at least as many figures. The ratio uses the
    // unrounded values.
    for (std::size_t i = 0; i < ours.size(); ++i) {
        o.push_back(Fixed(ours[i], decimals));
        l.push_back(Fixed(literal[i], decimals));
        r.push_back(Ratio(ours[i], literal[i]));
    }
    table.rows.push_back(Row(condition, "ours", o));
    table.rows.push_back(Row(condition, "literal", l));
    table.rows.push_back(Row(condition, "ours / literal", r));
}

}  // namespace linkwart::bench
