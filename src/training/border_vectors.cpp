/*
 * Reduces a data set to the vectors with the highest network error in each class, and writes a
 * range of vectors out as a data file. SelectBorderVectors scores every vector with SignalsError,
 * groups the vectors by class and orders each group with SortWorstFirst. It keeps up to a
 * per-class quota, then replaces the data, class, weight and target arrays together and gives the
 * data set a new identity. With mode 1 it then calls WriteVectorRangeDataFile over all remaining
 * vectors.
 */
#include "training/border_vectors.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "model/error_functions.h"
#include "model/run_status.h"
#include "state/training_parts.h"
#include "state/workbench.h"
#include "platform/errors.h"
#include "platform/field_reads.h"
#include "platform/numfmt.h"
#include "platform/paths.h"
#include "platform/rounding.h"
#include "model/data_file.h"

namespace wl {

namespace {

// One vector's error paired with its index into the workbench arrays.
struct Candidate {
  double Error;
  int Vector;
};

// Highest error first. The exchange pass compares every position with every other and swaps when the
// first is the larger; equal errors keep whatever order the swaps leave them in.
void SortWorstFirst(std::vector<Candidate>& c) {
  const std::size_t n = c.size();
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j)
      if (c[i].Error > c[j].Error) std::swap(c[i], c[j]);
}

}  // namespace

// Returns without change when there are no classes or vectors, or when the per-class quota is
// under 12.
void SelectBorderVectors(Workbench& wb, std::uint8_t mode) {
  const double share = FieldFloat(wb.Form1.typselEdit);
  const int classes = wb.NumOfClasses;
  if (classes < 1 || wb.NumOfVectors < 1) return;
  // Per-class quota: for example 1000 vectors, a share of 0.3 and 5 classes give m = 60.
  const std::int64_t m = Round(wb.NumOfVectors * share / classes);
  if (m < 12) return;

  const auto nv = static_cast<std::size_t>(wb.NumOfVectors);
  // Every array indexed by vector must cover all NumOfVectors entries before any row is read or
  // moved.
  if (wb.Data.size() < nv || wb.VectorClass.size() < nv || wb.VectorWeight.size() < nv)
    throw WlError("The data set is incomplete: border vectors cannot be selected");

  // Every vector's error first, so that an error of the network leaves the data set as it was.
  std::vector<std::vector<Candidate>> byClass(static_cast<std::size_t>(classes));
  for (int v = 0; v < wb.NumOfVectors; ++v) {
    const int c = wb.VectorClass[static_cast<std::size_t>(v)];
    if (c < 0 || c >= classes) throw WlError("Vector " + IntToStr(v) + " has no class of the data set");
    byClass[static_cast<std::size_t>(c)].push_back({SignalsError(wb, v), v});
  }

  const bool targets = wb.TargetValue.size() >= nv;
  std::vector<std::vector<double>> data;
  std::vector<int> vectorClass;
  std::vector<double> vectorWeight, targetValue;
  std::vector<int> perClass(static_cast<std::size_t>(classes), 0);
  for (int c = 0; c < classes; ++c) {
    std::vector<Candidate>& list = byClass[static_cast<std::size_t>(c)];
    SortWorstFirst(list);
    // A class with fewer vectors than the quota keeps all of them, so classes can end up with
    // different counts.
    const std::size_t keep = std::min<std::size_t>(static_cast<std::size_t>(m), list.size());
    for (std::size_t i = 0; i < keep; ++i) {
      const auto v = static_cast<std::size_t>(list[i].Vector);
      // The row is moved, not copied; the emptied source rows are dropped when wb.Data is replaced
      // below.
      data.push_back(std::move(wb.Data[v]));
      vectorClass.push_back(c);
      vectorWeight.push_back(wb.VectorWeight[v]);
      if (targets) targetValue.push_back(wb.TargetValue[v]);
    }
    perClass[static_cast<std::size_t>(c)] = static_cast<int>(keep);
  }

  // The count and all the arrays are replaced together, grouped by class in class order.
  wb.NumOfVectors = static_cast<int>(data.size());
  wb.Data = std::move(data);
  wb.VectorClass = std::move(vectorClass);
  wb.VectorWeight = std::move(vectorWeight);
  if (targets) wb.TargetValue = std::move(targetValue);
  wb.VectorsPerClass = std::move(perClass);
  NewDataSetIdentity(wb);

  // Mode 1 writes every vector that remains after the selection.
  if (mode == 1) WriteVectorRangeDataFile(wb, 0, wb.NumOfVectors - 1);
  ShowRunVectors(wb);
}

void WriteVectorRangeDataFile(Workbench& wb, int first, int last) {
  if (wb.ResultsPrefix.empty())
    throw WlError(kNoDataSetYet);
  first = std::max(first, 0);
  // The range is clamped to the rows that exist: with 50 vectors, 40 data rows and last = 99, last
  // becomes 39.
  last = std::min(last, std::min(wb.NumOfVectors, static_cast<int>(wb.Data.size())) - 1);
  const int nf = wb.NumOfFeatures;
  // Values are written back unnormalised only when every feature is continuous, normalisation is
  // checked, and a mean and a deviation exist for each feature.
  const bool denormalise = wb.AllContinuous && wb.Form1.NormCheck.Checked() &&
                           wb.FeatureMean.size() >= static_cast<std::size_t>(nf) &&
                           wb.FeatureDeviation.size() >= static_cast<std::size_t>(nf);

  // The counts include the class column as one extra feature after the nf data features.
  std::string text = "Number of features = " + IntToStr(nf + 1) + "\n";
  // A range with first greater than last gives a count of 0 and no data rows.
  text += "Number of Vectors = " + IntToStr(std::max(0, last - first + 1)) + "\n";
  text += "Class Column No = " + IntToStr(nf + 1) + "\n";
  for (int f = 0; f < nf; ++f) {
    const auto uf = static_cast<std::size_t>(f);
    const std::string name = uf < wb.Features.size() ? wb.Features[uf].Name : "";
    text += "Feature[" + IntToStr(f + 1) + "] = " + name + "  continuous\n";
  }
  text += "Feature[" + IntToStr(nf + 1) + "] = Class  discrete  " + IntToStr(wb.NumOfClasses);
  for (int c = 0; c < wb.NumOfClasses; ++c) text += "  " + IntToStr(c);
  text += "\n[DATA]\n";
  for (int v = first; v <= last; ++v) {
    const std::vector<double>& row = wb.Data[static_cast<std::size_t>(v)];
    for (int f = 0; f < nf && static_cast<std::size_t>(f) < row.size(); ++f) {
      double x = row[static_cast<std::size_t>(f)];
      if (denormalise) {
        // A constant feature was left as it was read.
        const double d = static_cast<double>(wb.FeatureDeviation[static_cast<std::size_t>(f)]);
        // With d = 2 and a mean of 10, a stored 0.5 is written as 11.
        if (d > 0) x = x * d + static_cast<double>(wb.FeatureMean[static_cast<std::size_t>(f)]);
        text += FormatFixed(x, 12, 3);
      } else {
        text += FloatToStr(x);
      }
      text += "  ";
    }
    // The class column comes from VectorClass when present, otherwise from TargetValue; a vector
    // with neither gets no last column.
    if (static_cast<std::size_t>(v) < wb.VectorClass.size())
      text += IntToStr(wb.VectorClass[static_cast<std::size_t>(v)]);
    else if (static_cast<std::size_t>(v) < wb.TargetValue.size())
      text += FloatToStr(wb.TargetValue[static_cast<std::size_t>(v)]);
    text += "\n";
  }
  const std::string path = wb.ResultsPrefix + ".dat";
  // The folder of ResultsPrefix is created first so that the atomic write has a directory to land
  // in.
  EnsureDirectory(std::filesystem::path(path).parent_path().string());
  WriteFileAtomically(path, text);
}

}  // namespace wl
