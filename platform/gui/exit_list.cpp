#include "platform/gui/exit_list.h"

#include <algorithm>
#include <vector>

#include "platform/gui/gui_runtime.h"

namespace gui {
namespace {

std::vector<Procedure>& ExitList() {
  static std::vector<Procedure> list;
  return list;
}

}  // namespace

void AtExit(Procedure procedure) {
  auto& list = ExitList();
  if (!procedure || std::find(list.begin(), list.end(), procedure) != list.end()) return;
  list.push_back(procedure);
}

void RunExitList() {
  // Taken first: a procedure that lists another runs in a later session.
  std::vector<Procedure> procedures;
  procedures.swap(ExitList());
  for (Procedure procedure : procedures) procedure();
}

}  // namespace gui
