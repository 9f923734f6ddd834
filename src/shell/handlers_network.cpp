#include <cstdint>
#include <vector>

#include "model/create_network.h"
#include "shell/command.h"

namespace wl {

namespace {

// The command's work is the network built (the perceptron, or the step network of the "SMLP"
// connections); every other result followed its refusal.
void Create(Workbench& wb, std::uint8_t scheme) {
  const int built = CreateNetwork(wb, scheme);
  if (built == NetworkBuilt || built == NetworkSmlpBuilt) wb.BeginWork();
}

}  // namespace

// Menu "Create Network": one initial-weight scheme per item.
void AddNetworkHandlers(std::vector<HandlerRow>& t) {
  t.push_back({"DeterministicValues", ControlEvent::MouseReleased, [](Workbench& wb) { Create(wb, 1); }});
  t.push_back({"RandomValues", ControlEvent::MouseReleased, [](Workbench& wb) { Create(wb, 2); }});
  t.push_back({"DetermLinearInput1", ControlEvent::MouseReleased, [](Workbench& wb) { Create(wb, 3); }});
  t.push_back({"RandomLinearInput1", ControlEvent::MouseReleased, [](Workbench& wb) { Create(wb, 4); }});
  t.push_back({"RandomLinearInteger1", ControlEvent::MouseReleased, [](Workbench& wb) { Create(wb, 5); }});
  t.push_back({"RandomSigmoidInteger1", ControlEvent::MouseReleased, [](Workbench& wb) { Create(wb, 6); }});
}

}  // namespace wl
