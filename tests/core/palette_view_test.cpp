// The pure routines behind the palette view and the channel panel, with no window.
#include "core/palette_view.h"

#include <gtest/gtest.h>

#include "core/channel.h"
#include "core/palette_entry.h"

namespace {

// Both coordinates gain 2 before division by 16, so x = 13 is still column 0 and 14 is column 1.
// Near the right edge the column comes to 32 and runs into the next row: 511, 5 gives entry 32,
// and 510, 125 gives 7 * 32 + 32 = 256, which is no entry.
TEST(CellIndex, MapsImagePositionsToEntriesWithTheTwoPixelShift) {
  struct TCase {
    int X, Y, Index;
  };
  const TCase cases[] = {
      {0, 0, 0},       {13, 13, 0},     {14, 0, 1},      {0, 14, 32},   {511, 5, 32},
      {509, 125, 255}, {510, 125, 256}, {513, 125, 256}, {0, 126, 256}, {100, 129, 262},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(CellIndex(c.X, c.Y), c.Index) << c.X << "," << c.Y;
    EXPECT_EQ(IsEntry(CellIndex(c.X, c.Y)), c.Index < 256) << c.X << "," << c.Y;
  }
  EXPECT_FALSE(IsEntry(-1));
}

TEST(CellRect, PlacesEntriesThirtyTwoToARowOfSixteenPixelCells) {
  EXPECT_EQ(CellRect(0), (TRect{0, 0, 16, 16}));
  EXPECT_EQ(CellRect(33), (TRect{16, 16, 32, 32}));
  EXPECT_EQ(CellRect(255), (TRect{496, 112, 512, 128}));
  for (int i = 0; i < 256; ++i) {
    const TRect cell = CellRect(i);
    // Four pixels in stays clear of the shift, which would send the last two pixels of a cell to
    // its neighbour.
    ASSERT_EQ(CellIndex(cell.Left + 4, cell.Top + 4), i) << "the cell's inside maps back";
  }
}

TEST(ListLine, GivesTheIndexAndTheThreeChannelsInDecimal) {
  EXPECT_EQ(ListLine(17, JoinColor({0, 252, 0})), "\u211617; 0 252 0");
  EXPECT_EQ(ListLine(0, 0), "\u21160; 0 0 0");
  EXPECT_EQ(ListLine(255, JoinColor({255, 255, 255})), "\u2116255; 255 255 255");
}

// Value is the rounded result before any limit; Stored is the same result held to 0 to 255.
struct TChannelCase {
  int Base, Percent, Value, Stored;
};

// Only ScaledChannel limits its result: 200 at 30 % is 260 but stores 255, and 10 at -150 % is -5
// but stores 0.
TEST(ChannelValue, RoundsLikeExtendedPrecisionAndClampsTheStoredChannel) {
  const TChannelCase cases[] = {
      {15, 10, 17, 17},  // exact arithmetic would give 16.5 and so 16
      {35, 10, 39, 39},  // exact: 38.5, so 38
      {5, 10, 6, 6},     // exact: 5.5, which rounds to 6 either way
      {100, -50, 50, 50},   {200, -10, 180, 180}, {200, 30, 260, 255}, {250, 3, 257, 255},
      {128, 100, 256, 255}, {10, -150, -5, 0},    {0, 100, 0, 0},      {255, -100, 0, 0},
  };
  for (const TChannelCase& c : cases) {
    EXPECT_EQ(ChannelValue(c.Base, c.Percent), c.Value) << c.Base << " at " << c.Percent << " %";
    EXPECT_EQ(ScaledChannel(c.Base, c.Percent), c.Stored) << c.Base << " at " << c.Percent << " %";
  }
}

// The last line appears only when saving would change the colour. 159, 39, 79 shift down to 19, 9,
// 9, which widen to 152, 36, 72; their word 0x9929 shows as 2999 in file order.
TEST(EntryHint, TellsTheColourTheFileBytesAndWhatASaveKeeps) {
  const std::pair<TColor, std::string> cases[] = {
      {JoinColor({0, 252, 0}), "#9: 0 252 0\nHEX value in file: E007"},
      {JoinColor({159, 39, 79}),
       "#9: 159 39 79\nHEX value in file: 2999\nThe file will hold 152 36 72"},
      {JoinColor({255, 255, 255}),
       "#9: 255 255 255\nHEX value in file: FFFF\nThe file will hold 248 252 248"},
      {0, "#9: 0 0 0\nHEX value in file: 0000"},
  };
  for (const auto& [color, hint] : cases) EXPECT_EQ(EntryHint(9, color), hint);
}

}  // namespace
