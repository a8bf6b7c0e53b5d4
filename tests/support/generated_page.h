#pragma once
// Saved exam pages of any size, as the site writes them (UTF-8, CR LF, the
// question list in the hidden input on the line with the marker), and the
// text the box shows for each, built here independently of the program.
#include <string>

namespace sample {

// How the list is written besides its questions: a 19-digit "id" in every
// question (never shown, as sites' own ids), or the list as a script that
// returns it (read only by the script engine).
struct PageShape {
  bool ids = false;
  bool script = false;
};

// A saved page as the site writes it (UTF-8, CR LF, the marker on the line
// of the hidden input), whose hidden input holds the list: the one page
// template of every test and benchmark (tests/e2e and tests/windows get it
// through examtext_test_page).
std::string PageWithList(const std::string& list);

// The list of that many questions, four options each; question q is
// numbered q.
std::string GeneratedList(int questions, PageShape shape = {});

// The page of that list.
std::string GeneratedPage(int questions, PageShape shape = {});

// What the box shows for it, in UTF-8.
std::string GeneratedPageTextUtf8(int questions);

}  // namespace sample
