// PickFont through the font dialog seam: the records it builds and what it
// makes of a choice.
#include <gtest/gtest.h>

#include <optional>
#include <tuple>
#include <thread>

#include "dialogs/common_dialog.h"
#include "platform/dialogs/commdlg.h"
#include "platform/dialogs/commdlg_testing.h"
#include "platform/gui/gui_testing.h"
#include "platform/gui/screen.h"
#include "support/test_files.h"

namespace {

// The face PickFont reports when nothing is chosen; see ExpectStartingValue.
const Text kSongTi = "\xCB\xCE\xCC\xE5";  // 宋体

// The LOGFONTA is copied as well, because the record only points to it.
struct SeenFont {
  CHOOSEFONTA record{};
  LOGFONTA font{};
};

// Records the call and answers with the given choice (nothing: cancel).
class FontAnswer {
 public:
  // Copies the record and the font it points at, then returns choice, where nullopt means cancel.
  // seen_ is declared before guard_, so it is built first and destroyed last, outliving the
  // answerer that writes into it.
  explicit FontAnswer(std::optional<commdlg::testing::FontChoice> choice = std::nullopt)
      : guard_([this, choice](const CHOOSEFONTA& record) {
          seen_.emplace_back();
          seen_.back().record = record;
          seen_.back().font = *record.lpLogFont;
          return choice;
        }) {}
  const SeenFont& Last() const { return seen_.back(); }
  std::size_t Count() const { return seen_.size(); }

 private:
  std::vector<SeenFont> seen_;
  commdlg::testing::ScopedFontAnswerer guard_;
};

// What PickFont returns on a cancel or a refused size: the face above, 9 points, and every other
// field 0.
void ExpectStartingValue(const FontInfo& font) {
  EXPECT_EQ(font.m_faceName, kSongTi);
  EXPECT_EQ(font.m_size, 9);
  EXPECT_EQ(font.m_angle, 0);
  EXPECT_EQ(font.m_bold, 0);
  EXPECT_EQ(font.m_italic, 0);
  EXPECT_EQ(font.m_strikeOut, 0);
  EXPECT_EQ(font.m_underline, 0);
}

// The dots per inch are forced to 96 so the height is fixed: 12 points * 96 / 72 = 16 pixels,
// stored negative as -16. Bold true gives weight 700. The offered sizes run from 8 to 72.
TEST(PickFontRecord, IsBuiltFromTheArguments) {
  ScopedOverride<std::optional<int>> dpi(gui::testing::LogPixels(), 96);
  FontAnswer answer;
  Text face = "\xBA\xDA\xCC\xE5";  // 黑体
  std::thread worker([&] { CommonDialog().PickFont(face, 12, 0x00123456, true, true, true, true); });
  worker.join();

  const CHOOSEFONTA& record = answer.Last().record;
  EXPECT_EQ(record.lStructSize, 60u);
  EXPECT_EQ(record.hwndOwner, nullptr);
  EXPECT_EQ(record.Flags, 0x12143u);
  EXPECT_EQ(record.rgbColors, 0x00123456u);
  EXPECT_EQ(record.nSizeMin, 8);
  EXPECT_EQ(record.nSizeMax, 72);
  const LOGFONTA& font = answer.Last().font;
  EXPECT_STREQ(font.lfFaceName, face.c_str());
  EXPECT_EQ(font.lfHeight, -16);
  EXPECT_EQ(font.lfWeight, 700);
  EXPECT_EQ(font.lfItalic, 1);
  EXPECT_EQ(font.lfStrikeOut, 1);
  EXPECT_EQ(font.lfUnderline, 1);
  EXPECT_EQ(font.lfCharSet, 1);
  EXPECT_EQ(font.lfWidth, 0);
  EXPECT_EQ(font.lfEscapement, 0);
  EXPECT_EQ(font.lfOrientation, 0);
}

// With nothing given, the face is empty, the height is 0 and the weight is 400, since bold is
// false.
TEST(PickFontRecord, OmittedArgumentsGiveAPlainEmptyFont) {
  FontAnswer answer;
  CommonDialog().PickFont({}, {}, {}, false);
  const LOGFONTA& font = answer.Last().font;
  EXPECT_STREQ(font.lfFaceName, "");
  EXPECT_EQ(font.lfHeight, 0);
  EXPECT_EQ(font.lfWeight, 400);
  EXPECT_EQ(font.lfItalic + font.lfStrikeOut + font.lfUnderline, 0);
  EXPECT_EQ(answer.Last().record.rgbColors, 0u);
}

struct HeightCase {
  int dotsPerInch;
  std::optional<int> size;
  LONG height;
};

class Height : public testing::TestWithParam<HeightCase> {};

// The height is -(points * dpi / 72). For 9 points at 120 dpi that is -1080 / 72 = -15, and for 10
// points at 144 dpi it is -20. No size gives 0, and every row divides exactly.
TEST_P(Height, IsTheSizeInPixelsOfTheScreen) {
  ScopedOverride<std::optional<int>> dpi(gui::testing::LogPixels(), GetParam().dotsPerInch);
  FontAnswer answer;
  CommonDialog().PickFont({}, GetParam().size);
  EXPECT_EQ(answer.Last().font.lfHeight, GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Height,
                         testing::Values(HeightCase{96, 12, -16}, HeightCase{120, 12, -20},
                                         HeightCase{96, std::nullopt, 0}, HeightCase{96, 9, -12},
                                         HeightCase{120, 9, -15}, HeightCase{144, 10, -20}),
                         [](const auto& info) { return test_files::CaseName(std::to_string(info.param.dotsPerInch) + " dpi " + (info.param.size ? std::to_string(*info.param.size) + " points" : std::string("no size")), info.index); });

// lfFaceName holds 32 bytes with its NUL, so 40 ASCII letters are cut to 31. Sixteen two-byte
// characters take 32 bytes, and the 16th cannot be kept whole, so the cut falls at its start: 15
// characters, 30 bytes.
TEST(PickFontRecord, ALongFaceNameIsCutAtACharactersEnd) {
  FontAnswer answer;
  Text ascii(40, 'x');
  CommonDialog().PickFont(ascii);
  EXPECT_EQ(Text(answer.Last().font.lfFaceName), Text(31, 'x'));

  Text chinese;
  for (int i = 0; i < 16; ++i) chinese += "\xCB\xCE";  // 32 bytes: the 16th does not fit
  CommonDialog().PickFont(chinese);
  EXPECT_EQ(Text(answer.Last().font.lfFaceName), chinese.substr(0, 30));
}

// choice gives the face, the size in tenths of a point and the weight. size and bold are what
// PickFont must return.
struct ChoiceCase {
  const char* name;
  commdlg::testing::FontChoice choice;
  int size;
  int bold;
};

class Choice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(Choice, GivesSizeInWholePointsAndBoldOnlyAtSevenHundred) {
  FontAnswer answer(GetParam().choice);
  FontInfo font = CommonDialog().PickFont();
  EXPECT_EQ(font.m_faceName, GetParam().choice.faceName);
  EXPECT_EQ(font.m_size, GetParam().size);
  EXPECT_EQ(font.m_bold, GetParam().bold);
}

// Tenths are cut to whole points, so 105 gives 10. Bold is 1 only for a weight of exactly 700, so
// 600 and 900 both give 0. 80 and 720 are the ends of the offered range and are still taken.
INSTANTIATE_TEST_SUITE_P(
    Choices, Choice,
    testing::Values(ChoiceCase{"TenAndAHalfPoints", {"Serif", 105}, 10, 0},
                    ChoiceCase{"TwelvePoints", {"Serif", 120}, 12, 0},
                    ChoiceCase{"WeightSixHundred", {"Serif", 120, 600}, 12, 0},
                    ChoiceCase{"WeightSevenHundred", {"Serif", 120, 700}, 12, 1},
                    ChoiceCase{"WeightNineHundred", {"Serif", 120, 900}, 12, 0},
                    ChoiceCase{"SmallestOffered", {"Serif", 80}, 8, 0},
                    ChoiceCase{"LargestOffered", {"Serif", 720}, 72, 0}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// The escapement is returned unchanged as the angle, and each effect the choice sets comes back as
// 1.
TEST(PickFontChoice, CarriesTheEffectsAndTheAngle) {
  commdlg::testing::FontChoice choice{"Serif", 140, 400, true, true, true};
  choice.escapement = 900;
  FontAnswer answer(choice);
  FontInfo font = CommonDialog().PickFont();
  EXPECT_EQ(font.m_italic, 1);
  EXPECT_EQ(font.m_underline, 1);
  EXPECT_EQ(font.m_strikeOut, 1);
  EXPECT_EQ(font.m_angle, 900);
}

// The colour only presets the dialog: another colour picked there changes
// none of what PickFont gives.
TEST(PickFontChoice, TheColourPresetsTheDialog) {
  commdlg::testing::FontChoice choice{"Serif", 140};
  FontInfo plain;
  {
    FontAnswer answer(choice);
    // This block ends the first FontAnswer before the second one is made.
    plain = CommonDialog().PickFont({}, {}, 0x000000);
  }
  choice.color = 0x0000FF;  // the person picks another colour
  FontAnswer answer(choice);
  FontInfo coloured = CommonDialog().PickFont({}, {}, 0x00FF00);
  EXPECT_EQ(answer.Last().record.rgbColors, 0x00FF00u) << "the preset";
  EXPECT_EQ(coloured.m_faceName, plain.m_faceName);
  EXPECT_EQ(std::make_tuple(coloured.m_angle, coloured.m_bold, coloured.m_italic, coloured.m_strikeOut,
                            coloured.m_underline, coloured.m_size),
            std::make_tuple(plain.m_angle, plain.m_bold, plain.m_italic, plain.m_strikeOut, plain.m_underline,
                            plain.m_size));
}

// A cancel gives the starting value even when every argument asked for something else. Each call
// still reaches the seam once.
TEST(PickFontChoice, CancelGivesTheStartingValueWhateverWasAsked) {
  FontAnswer answer;
  ExpectStartingValue(CommonDialog().PickFont(Text("Serif"), 20, 0xFF, true, true, true, true));
  ExpectStartingValue(CommonDialog().PickFont());
  EXPECT_EQ(answer.Count(), 2u);
}

// 75 and 725 tenths lie just outside 80 to 720, so PickFont treats the choice like a cancel.
TEST(PickFontChoice, ASizeOutsideTheOfferedRangeIsNoChoice) {
  for (int tenths : {75, 725}) {
    FontAnswer answer(commdlg::testing::FontChoice{"Serif", tenths});
    ExpectStartingValue(CommonDialog().PickFont());
  }
}

// Calls ChooseFontA directly to check what it writes back. 105 tenths at 96 dpi is 10.5 * 96 / 72
// = 14 pixels, so the height is -14. iPointSize keeps the tenths and rgbColors takes the picked
// colour.
TEST(ChooseFont, WritesTheChoiceBackIntoTheRecord) {
  ScopedOverride<std::optional<int>> dpi(gui::testing::LogPixels(), 96);
  commdlg::testing::FontChoice choice{"Serif", 105, 600, true};
  choice.color = 0x00ABCDEF;
  choice.escapement = 450;
  FontAnswer answer(choice);
  LOGFONTA font{};
  CHOOSEFONTA record{};
  record.lStructSize = CHOOSEFONT_SIZE;
  record.lpLogFont = &font;
  record.Flags = CF_EFFECTS;
  ASSERT_EQ(ChooseFontA(&record), TRUE);
  EXPECT_STREQ(font.lfFaceName, "Serif");
  EXPECT_EQ(font.lfHeight, -14);  // 10.5 points at 96 dots per inch
  EXPECT_EQ(font.lfWeight, 600);
  EXPECT_EQ(font.lfItalic, 1);
  EXPECT_EQ(font.lfEscapement, 450);
  EXPECT_EQ(record.iPointSize, 105);
  EXPECT_EQ(record.rgbColors, 0x00ABCDEFu);
}

// A struct size other than CHOOSEFONT_SIZE, a null lpLogFont or a null record each make
// ChooseFontA return FALSE before the answerer is asked, so Count stays 0.
TEST(ChooseFont, RefusesABadRecordWithoutAsking) {
  FontAnswer answer(commdlg::testing::FontChoice{"Serif", 100});
  LOGFONTA font{};
  CHOOSEFONTA record{};
  record.lStructSize = 64;
  record.lpLogFont = &font;
  EXPECT_EQ(ChooseFontA(&record), FALSE);
  record.lStructSize = CHOOSEFONT_SIZE;
  record.lpLogFont = nullptr;
  EXPECT_EQ(ChooseFontA(&record), FALSE);
  EXPECT_EQ(ChooseFontA(nullptr), FALSE);
  EXPECT_EQ(answer.Count(), 0u);
}

}  // namespace
