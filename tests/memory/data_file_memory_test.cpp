// A data file too large for the memory: the reader's allocation fails (here: every allocation above a
// limit the test sets, through this program's own operator new), and the refusal names the file being
// read, keeping the data set before. The allocation functions of this test program are replaced
// (memory/allocations.h), so it is a program of its own.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "memory/allocations.h"
#include "model/data_file.h"
#include "platform/errors.h"
#include "platform/scripted_platform.h"
#include "state/workbench.h"
#include "support/test_support.h"

namespace wl {
namespace {

// A valid two-feature set of n vectors.
std::string DataFile(int n) {
  std::string text = "Number of features = 3\nNumber of Vectors = " + std::to_string(n) +
                     "\nClass Column No = 3\n\nFeature[1] = x1  continuous\nFeature[2] = x2  continuous\n"
                     "Feature[3] = Class  discrete  2  0  1\n\n[DATA]\n";
  for (int v = 0; v < n; ++v) text += std::to_string(v % 7) + "  " + std::to_string(v % 3) + "  " + std::to_string(v % 2) + "\n";
  return text;
}

TEST(DataFileMemory, ASetTooLargeForTheMemoryIsRefusedNamingItsFile) {
  test::TempProgramDir temp{"wl_datamem_"};
  ScriptedPlatform plat;
  plat.ProgramDir = temp.Str();
  Workbench wb(plat, temp.Str());
  std::filesystem::create_directories(temp.Path() / "DATA");
  const std::string small = (temp.Path() / "DATA" / "small.dat").string();
  const std::string large = (temp.Path() / "DATA" / "large.dat").string();
  std::ofstream(small, std::ios::binary) << DataFile(4);
  std::ofstream(large, std::ios::binary) << DataFile(20000);
  ReadDataFile(wb, small);
  ASSERT_EQ(wb.NumOfVectors, 4);

  // The set's rows take more than the memory gives: the refusal is the file's, and the set before stays.
  std::string message = "(no error)";
  {
    const test::AllocationLimit limit(64 * 1024);
    try {
      ReadDataFile(wb, large);
    } catch (const FileError& e) {
      message = e.what();
    }
  }
  EXPECT_EQ(message, "Out of memory reading data file " + large +
                         ": the data set is too large for the memory; the data set before is kept");
  EXPECT_EQ(wb.NumOfVectors, 4);
  EXPECT_EQ(wb.Data.size(), 4u);

  // With the memory it needs, the same file reads.
  ReadDataFile(wb, large);
  EXPECT_EQ(wb.NumOfVectors, 20000);
}

}  // namespace
}  // namespace wl
