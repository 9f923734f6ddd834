#pragma once
// The bounds of the held discretization (ExperimentState): the one place that says which numbers bound a
// discretized feature's intervals, for the writer that labels the values and for the rules that print the
// labels back.
#include <cstddef>
#include <vector>

#include "state/experiments_state.h"

namespace wl {

// The inner bounds of feature f's equal-width intervals, FeatureMin + i * BinWidth for i = 1 ..
// DiscrIntervals - 1; none where the feature has no range.
inline std::vector<double> EqualWidthBounds(const ExperimentState& s, std::size_t f) {
  std::vector<double> bounds;
  if (f >= s.FeatureMin.size() || f >= s.BinWidth.size()) return bounds;
  for (int i = 1; i < s.DiscrIntervals; ++i) bounds.push_back(s.FeatureMin[f] + i * s.BinWidth[f]);
  return bounds;
}

// The bounds that labelled feature f's values by the held discretization, in their order: the cut points
// (cut-point file, equal number) or the equal-width bounds; none for the older route or before any.
inline std::vector<double> HeldIntervalBounds(const ExperimentState& s, std::size_t f) {
  switch (s.DiscrSource) {
    case DiscretizationSource::File:
    case DiscretizationSource::EqualNumber:
      return f < s.DiscrCutPoints.size() ? s.DiscrCutPoints[f] : std::vector<double>{};
    case DiscretizationSource::EqualDistance:
      return EqualWidthBounds(s, f);
    default:
      return {};
  }
}

}  // namespace wl
