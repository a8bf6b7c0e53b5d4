#include "platform/gui/screen.h"

namespace gui {

Origin CentredOrigin(int outerWidth, int outerHeight) {
  // Integer division in C++ truncates toward zero, as the placement wants.
  return {(GetSystemMetrics(SM_CXSCREEN) - outerWidth) / 2, (GetSystemMetrics(SM_CYSCREEN) - outerHeight) / 2};
}

}  // namespace gui
