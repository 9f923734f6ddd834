#pragma once
// What a command may change, kept by the command boundary before the command runs and put back when the
// command is refused before its work began (Workbench::BeginWork): the network with the step networks'
// units and flags, the data set in place with its name, results prefix and discretization tables, the
// values of the state structs that describe the set-up (the parameters, the layer count among them), and
// every control of every window. Keeping costs no copy of the data set's vectors (they are shared,
// platform/shared_vector.h) nor of any run's records (they are not kept: a run that made them began its
// work).
#include <memory>
#include <string>
#include <vector>

namespace wl {

struct Workbench;
class Form;

class KeptState {
 public:
  explicit KeptState(Workbench& wb);
  ~KeptState();
  KeptState(const KeptState&) = delete;
  KeptState& operator=(const KeptState&) = delete;

  // Puts everything kept back. The windows' controls are written as the program writes them (the views
  // follow), without running the handlers a program's change would run.
  void Restore(Workbench& wb) const;

  struct Parts;

 private:
  std::unique_ptr<Parts> parts_;
};

// The windows whose controls are kept: every window of the Workbench, the data-visualisation windows and
// the picture viewer while they are open.
std::vector<Form*> KeptWindows(Workbench& wb);

}  // namespace wl
