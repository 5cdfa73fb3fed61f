#pragma once

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

namespace bench {

// The value below which the fraction `share` (0..1) of the values lie,
// interpolated between the two nearest ranks. Throws for no values.
inline double Percentile(std::vector<double> values, double share) {
  if (values.empty()) throw std::invalid_argument("no values to take a percentile of");
  std::sort(values.begin(), values.end());
  const double rank = share * double(values.size() - 1);
  const std::size_t below = std::size_t(std::floor(rank));
  const std::size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (values[above] - values[below]) * (rank - double(below));
}

inline double Median(std::vector<double> values) { return Percentile(std::move(values), 0.5); }

}  // namespace bench
