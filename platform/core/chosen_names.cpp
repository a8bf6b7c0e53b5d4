#include "platform/core/chosen_names.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <utility>

namespace chosen_names {
namespace {

// Dialogs run on the window thread and on workers: one list for all.
constexpr std::size_t kKept = 64;
std::mutex g_mutex;
std::deque<std::pair<Text, std::u16string>> g_names;  // the latest first

}  // namespace

void Remember(const Text& gbk, std::u16string name) {
  std::lock_guard lock(g_mutex);
  const auto same = std::find_if(g_names.begin(), g_names.end(), [&](const auto& e) { return e.first == gbk; });
  if (same != g_names.end()) g_names.erase(same);
  g_names.emplace_front(gbk, std::move(name));
  if (g_names.size() > kKept) g_names.pop_back();
}

std::optional<std::u16string> Find(const Text& gbk) {
  std::lock_guard lock(g_mutex);
  const auto found = std::find_if(g_names.begin(), g_names.end(), [&](const auto& e) { return e.first == gbk; });
  if (found == g_names.end()) return std::nullopt;
  return found->second;
}

}  // namespace chosen_names
