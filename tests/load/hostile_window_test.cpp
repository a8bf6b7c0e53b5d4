// Hostile pages loaded through the window as a person loads them: each load
// ends with the box showing what examtext-cli prints for the page, and the
// next load, of an ordinary page, fills the box as usual.
#include <QFileDialog>
#include <QMessageBox>

#include <chrono>
#include <optional>
#include <string>

#include "load/window_fixture.h"
#include "support/hostile_bounds.h"
#include "support/hostile_pages.h"
#include "support/temporary_folder.h"
#include "support/test_files.h"

namespace {

using namespace load_test;
using support::Person;

class HostileWindow : public LoadWindowTest {
 protected:
  // Loads the page as a person does, the dialog answered after `after`;
  // a notice that the text reached its bound, when one is expected, is
  // seen and closed.
  void Load(const std::string& path, std::chrono::milliseconds after = 0ms, bool tooMuchText = false) {
    Person person;
    person.ChoosesFile(path, after);
    if (tooMuchText) {
      person.Sees<QMessageBox>([this](QMessageBox& box) { notice_ = box.text(); }).ConfirmsMessage();
    }
    ClickLoad();
    ASSERT_TRUE(LoadEndsAndTheTickTidies([&] { return person.Done(); }));
  }

  QString notice_;

  hostile::ShortBounds bounds_;
  support::TemporaryFolder dir_{"hostile-window"};
};

class HostileWindowLists : public HostileWindow, public testing::WithParamInterface<hostile::ListCase> {};

TEST_P(HostileWindowLists, EndWithWhatTheCommandLinePrints) {
  const hostile::ListCase& c = GetParam();
  std::optional<hostile::ShippedTimeBounds> times;
  if (c.readsMegabytes) times.emplace();
  Load(dir_.Write("page.html", hostile::PageWithList(c.list)).string(), 0ms, c.tooMuchText);
  const Text expected = test_files::Gbk(c.out);
  const Text box = Box();
  if (c.outIsPrefix) {
    EXPECT_EQ(box.substr(0, expected.size()), expected);
  } else {
    EXPECT_TRUE(box == expected) << box.substr(0, 200);
  }
  if (c.tooMuchText) {
    EXPECT_EQ(notice_, QString::fromUtf16(u"题目过多，只显示了前面的部分。"));
  }
  Load((test_files::kPages / "basic-gbk.html").string());
  EXPECT_EQ(Box(), test_files::ReadFile(test_files::kPages / "basic-expected-gbk.txt"))
      << "a load after the hostile one";
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileWindowLists, testing::ValuesIn(hostile::ListCases()),
                         [](const testing::TestParamInfo<hostile::ListCase>& info) {
                           return std::string(info.param.name);
                         });

// A person who takes longer in the dialog than the whole budget of the
// load's work: the dialog is no work, and a list that needs the engine (a
// script) renders in full.
TEST_F(HostileWindow, ASlowPersonInTheDialogSpendsNoScriptTime) {
  Load(dir_.Write("script.html",
                  hostile::PageWithList("(function(){return [{\"id\":12345678901234567,\"num\":1,\"question\":\"q\"}]})()"))
           .string(),
       3000ms);  // longer than the 2 s budget
  EXPECT_EQ(Box(), test_files::Gbk("1、q\r\n\r\n\r\n"));
}

}  // namespace
