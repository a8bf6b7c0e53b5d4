#pragma once
// Pages that a careless or hostile author could make, with the outcome each
// must have: the one table that the command-line program and the window are
// both tested against, under short bounds (hostile_bounds.h).
#include <string>
#include <vector>

#include "support/generated_page.h"

namespace hostile {

// A page whose hidden input holds the given list (UTF-8): the one page
// template.
using sample::PageWithList;

struct ListCase {
  const char* name;
  std::string list;          // the hidden input's value
  int status;                // examtext-cli's
  std::string out;           // UTF-8: the whole output (the box's text), or its start when outIsPrefix
  bool outIsPrefix = false;
  const char* errPart = "";  // in examtext-cli's standard error
  bool tooMuchText = false;  // the text reaches its bound: the window says so in a notice
  // Through the engine (--one-engine) the same outcome; false where the
  // engine cannot hold a list of that size (its memory) or read it under
  // the short bounds, which then does not parse.
  bool sameThroughTheEngine = true;
  // The page's work is reading megabytes, and what ends it is no clock: it
  // runs with the shipped time bounds (ShippedTimeBounds).
  bool readsMegabytes = false;
};

// Every list case, in the table's order.
const std::vector<ListCase>& ListCases();

// What a list that does not render leaves: an empty entry.
extern const std::string kEmptyEntry;

}  // namespace hostile
