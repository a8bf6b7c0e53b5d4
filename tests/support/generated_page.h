#pragma once
// Saved exam pages of any size, as the site writes them (UTF-8, CR LF, the
// question list in the hidden input on the line with the marker), and the
// text the box shows for each, built here independently of the program.
#include <string>

namespace sample {

// A page of that many questions, four options each; question q is numbered q.
std::string GeneratedPage(int questions);

// What the box shows for it, in UTF-8.
std::string GeneratedPageTextUtf8(int questions);

}  // namespace sample
