// Two palettes compared entry by entry, as a table of cases.
#include "core/compare.h"

#include <gtest/gtest.h>

#include "core/formats/formats.h"

namespace {

// Compares a ramp of greys with altered copies of itself, checking which entries ComparePalettes
// reports as differing and how far apart they lie. Given an encoding, two colours that share a
// file word count as equal; given none, the colours themselves are compared. A threshold sets how
// far apart a pair must be before it counts.
TPalette Ramp() {
  TPalette palette{};
  for (int i = 0; i < PaletteSize; ++i) {
    palette[i] = EncodedColor(i * 0x010101, OwnEncoding);
  }
  return palette;
}

TEST(Compare, TellsWhichEntriesDifferAndByHowMuch) {
  const TPalette ramp = Ramp();
  TPalette oneStep = ramp;
  oneStep[7] = JoinColor({8, 4, 8});  // entry 7 is (0, 4, 0): red one 5-bit step up
  TPalette close = ramp;
  close[9] = JoinColor({9, 9, 9});  // the same words as (8, 8, 8) in RGB565
  // The same palette as a GIMP palette holds it, read back.
  const auto gpl = WritePaletteAs(TFormat::Gpl, ramp, "r.gpl", {});
  const TPalette fromGpl = ReadPaletteAs(TFormat::Gpl, gpl, "r.gpl", {}).Palette;

  struct TCase {
    const char* Name;
    TPalette Theirs;
    std::optional<TEntryEncoding> Encoding;
    std::optional<double> Threshold;
    std::vector<int> Differing;
  } cases[] = {
      {"equal palettes", ramp, OwnEncoding, std::nullopt, {}},
      {"one entry one field step off", oneStep, OwnEncoding, std::nullopt, {7}},
      {"a step under the threshold", oneStep, OwnEncoding, 10.0, {}},
      {"a step over the threshold", oneStep, OwnEncoding, 0.5, {7}},
      {"other colours, the same words", close, OwnEncoding, std::nullopt, {}},
      {"other colours, as the files hold them", close, std::nullopt, std::nullopt, {9}},
      {"the same palette in another format", fromGpl, std::nullopt, std::nullopt, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<TEntryComparison> rows =
        ComparePalettes(ramp, c.Theirs, c.Encoding, c.Threshold);
    ASSERT_EQ(rows.size(), 256u);
    std::vector<int> differing;
    for (const TEntryComparison& row : rows) {
      if (row.Differs) differing.push_back(row.Index);
      // Distance is zero exactly when the row's two colours are equal, whatever Differs says:
      // under the threshold of 10, row 7 has Differs false but a distance above 0.
      EXPECT_EQ(row.Distance == 0, row.Ours == row.Theirs);
    }
    EXPECT_EQ(differing, c.Differing);
  }
  const TEntryComparison step = ComparePalettes(ramp, oneStep, OwnEncoding)[7];
  // The bounds are the table's two thresholds, so a change in the distance scale shows up here as
  // a number.
  EXPECT_GT(step.Distance, 0.5);
  EXPECT_LT(step.Distance, 10.0);
}

}  // namespace
