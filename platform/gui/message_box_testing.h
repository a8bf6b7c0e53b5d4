#pragma once
// Test hook of the message box: a stand-in for the person who answers it.
#include <functional>
#include <thread>

#include "platform/core/scoped_override.h"
#include "platform/core/text.h"
#include "platform/core/win_types.h"

namespace message_box::testing {

// What the box was asked to show.
struct Request {
  HWND owner = nullptr;
  Text text;
  Text caption;  // null comes as the default caption
  UINT type = 0;
  std::thread::id thread;  // the calling thread
};

// Asked on the calling thread instead of showing the box; its answer is the result.
using Answerer = std::function<int(const Request& request)>;
Overridable<Answerer>& Person();

struct ScopedAnswerer : ScopedOverride<Answerer> {
  explicit ScopedAnswerer(Answerer answerer) : ScopedOverride(Person(), std::move(answerer)) {}
};

}  // namespace message_box::testing
