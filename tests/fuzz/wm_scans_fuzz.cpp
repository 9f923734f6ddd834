// The weight-matrix scans on a 2-2-2 perceptron of xor (12 weights a row): the input is the weight-matrix
// file, read by "WM Error", "WM Distance" (both through their dialogs) and "WMD" (as the matrix of the last
// training, PCA/WM_weightlab.txt). A refusal must come with a message and leave the network's weights and
// the exchange files ("LM_weights.txt", "w-o-v.txt") as they were; a message must show no control byte.
#include <filesystem>
#include <optional>
#include <tuple>

#include "fuzz_support.h"

namespace wl::fuzz {

namespace {

// What a refused scan must leave: the weights and the exchange files (nullopt for a file not there).
auto ScanState(FuzzProgram& p) {
  std::vector<std::vector<double>> w;
  for (const auto& layer : p.Wb().Net)
    for (const TNeuron& n : layer) w.push_back(n.Weights);
  std::vector<std::optional<std::string>> files;
  for (const char* name : {"PCA/LM_weights.txt", "PCA/w-o-v.txt"})
    files.push_back(std::filesystem::exists(p.Path(name)) ? std::optional<std::string>(ReadWhole(p.Path(name)))
                                                          : std::nullopt);
  return std::make_tuple(w, files);
}

}  // namespace

void FuzzWMScans(const std::uint8_t* data, std::size_t size) {
  FuzzProgram p;
  p.Start();
  Workbench& wb = p.Wb();
  p.Plat().OpenAnswers.push_back("DATA/xor.dat");
  if (!p.Click("Simple1")) Broken("xor.dat was refused");
  wb.Form1.HiddenEditT2.SetText("2");
  if (!p.Click("DeterministicValues")) Broken("the network was refused");
  // The sections of hidden neuron 1, the step from epoch 0 to epoch 1.
  wb.Form1.LEdit.SetText("1");
  wb.Form1.NEdit.SetText("1");
  wb.Form1.VdwEdit1.SetText("0");
  p.Write("PCA/fz_wm.txt", AsText(data, size));
  p.Write("PCA/WM_weightlab.txt", AsText(data, size));
  p.TakeMessages();
  for (const char* button : {"Button7", "Button6", "Button8"}) {
    const auto before = ScanState(p);
    if (std::string(button) != "Button8") p.Plat().OpenAnswers.push_back("PCA/fz_wm.txt");
    const bool done = p.Click(button);
    p.Plat().OpenAnswers.clear();
    const auto messages = p.TakeMessages();
    for (const auto& m : messages)
      for (char c : m.Text)
        if (static_cast<unsigned char>(c) < ' ' && c != '\n' && c != '\t')
          Broken(std::string(button) + ": a message shows a control byte of the file");
    if (done) continue;
    if (messages.empty()) Broken(std::string(button) + ": the scan was refused without a message");
    if (ScanState(p) != before) Broken(std::string(button) + ": a refused scan changed the weights or its files");
  }
}

}  // namespace wl::fuzz
