#pragma once
// The long-operation question that a run estimated to take long asks before it begins ("Warning: Possible
// Long Operation"), and the text of its total time.
#include <cstdint>
#include <string>

namespace wl {

struct Workbench;

// "119s", "2min 0s", "10min", "1h 32m".
std::string TotalTimeText(std::int64_t seconds);

// For a run estimated to take `seconds` (the run's own work, without the second the question counts for
// the rest): when the warning limit (WarnLimit, minutes, as read with the parameters; 0 never warns) is
// passed, asks "Estimated Total Time: <total> Continue?". True when the run is to go on.
bool ConfirmLongOperation(Workbench& wb, double seconds);

}  // namespace wl
