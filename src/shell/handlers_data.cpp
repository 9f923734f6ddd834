#include <vector>

#include "model/data_file.h"
#include "shell/command.h"

namespace wl {

// Menu "Open".
void AddDataHandlers(std::vector<HandlerRow>& t) {
  t.push_back({"Simple1", ControlEvent::MouseReleased, [](Workbench& wb) {
                 if (OpenDataFile(wb, 0)) wb.BeginWork();  // the set read is the command's work
               }});
}

}  // namespace wl
