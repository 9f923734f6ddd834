#include "model/results_prefix.h"

#include "state/workbench.h"
#include "platform/numfmt.h"
#include "platform/paths.h"

namespace wl {

// Both build their text once: a name may be as long as the line of a file it came from.
std::string MakeDataBaseName(std::string_view fileName) {
  const std::size_t slash = fileName.find_last_of("/\\");
  const std::string_view name = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  return Trim(name.substr(0, name.find('.')));
}

void MakeResultsPrefix(Workbench& wb) {
  wb.DataBaseName = MakeDataBaseName(wb.DataFileName);
  const std::string dir = wb.Path("\\results");
  EnsureDirectory(dir);
  const std::string second = IntToStr(wb.Plat.SecondsOfYear());
  std::string prefix;
  prefix.reserve(dir.size() + wb.DataBaseName.size() + second.size() + 2);
  ((((prefix += dir) += '/') += wb.DataBaseName) += '_') += second;
  wb.ResultsPrefix = std::move(prefix);
  wb.WeightsPictureNo = 1;
}

}  // namespace wl
