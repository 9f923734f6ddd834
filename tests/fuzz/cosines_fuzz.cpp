// "Compare" (the cosines of two weight matrices): the input holds the two files "DIR 1" and "DIR 2",
// parted by a line "====", loaded by the two "Load WM" buttons and compared in the program's order, then
// in Matlab's order over a 2-2-2 perceptron of xor (12 weights). A comparison that does not write
// "PCA/CosDir.txt" must say why, and one ended by an error must leave the file as it was.
#include "fuzz_support.h"

namespace wl::fuzz {

void FuzzCosines(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = SplitParts(AsText(data, size), 2);
  FuzzProgram p;
  p.Start();
  Workbench& wb = p.Wb();
  p.Plat().OpenAnswers.push_back("DATA/xor.dat");
  if (!p.Click("Simple1")) Broken("xor.dat was refused");
  wb.Form1.HiddenEditT2.SetText("2");
  if (!p.Click("DeterministicValues")) Broken("the network was refused");
  p.Write("PCA/fz_dir1.txt", parts[0]);
  p.Write("PCA/fz_dir2.txt", parts[1]);
  p.Plat().OpenAnswers.push_back("PCA/fz_dir1.txt");
  if (!p.Click("Button9")) Broken("the first file was not loaded");
  p.Plat().OpenAnswers.push_back("PCA/fz_dir2.txt");
  if (!p.Click("Button10")) Broken("the second file was not loaded");
  const std::string before = "the comparison before\n";
  for (bool matlab : {false, true}) {
    wb.Form1.WMMatlabBox.SetChecked(matlab);
    const std::string cosDir = p.Write("PCA/CosDir.txt", before);
    p.TakeMessages();
    const bool done = p.Click("Button11");
    const bool told = !p.TakeMessages().empty();
    const bool written = ReadWhole(cosDir) != before;
    if (!done && !told) Broken("the comparison ended by an error without a message");
    if (!done && written) Broken("a comparison ended by an error changed CosDir.txt");
    if (!written && !told) Broken("the comparison wrote nothing and said nothing");
  }
}

}  // namespace wl::fuzz
