#pragma once
// Test hooks of the GUI runtime: the screen that the tests pretend to have.
#include <optional>

#include "platform/core/scoped_override.h"

namespace gui::testing {

struct ScreenSize {
  int width;
  int height;
};

// While set, GetSystemMetrics reports this size for the primary screen.
Overridable<std::optional<ScreenSize>>& PrimaryScreenSize();

// While set, the screen's dots per inch (both ways), so that sizes can be
// checked at any resolution, also without a screen.
Overridable<std::optional<int>>& LogPixels();

}  // namespace gui::testing
