// Banks and tiles: the layouts a person writes, the packer against first-fit, and palettes
// made by tiles that are valid (each tile one bank), exact where a packing exists, and that
// keep a locked bank as it was.
#include <gtest/gtest.h>

#include "core/picture/bank_packing.h"
#include "core/picture/bank_quantize.h"

#include <cmath>
#include <set>

#include "core/cancel.h"
#include "core/levels.h"
#include "core/numbers.h"
#include "core/picture/picture_samples.h"
#include "core/picture/quantize.h"
#include "core/picture/remap.h"

namespace {

using namespace PictureSamples;

TEST(BankLayout, ReadsWhatAPersonWritesAndSaysWhatIsWrong) {
  EXPECT_EQ(BankLayoutNamed("16x16", false), (TBankLayout{16, 16, false}));
  EXPECT_EQ(BankLayoutNamed("8X4", true), (TBankLayout{8, 4, true}));
  EXPECT_TRUE(BankLayoutNamed("1x256", false).None());
  struct TCase {
    const char* Text;
    bool Reserve;
    const char* Says;
  } wrong[] = {
      {"16x17", false, "16 banks of 17 colours do not fit in the 256 entries of a palette"},
      {"0x16", false, "'0x16' is no bank layout: write banks x colours, for example 16x16"},
      {"16", false, "'16' is no bank layout: write banks x colours, for example 16x16"},
      {"16x16x", false, "'16x16x' is no bank layout: write banks x colours, for example 16x16"},
      {"256x1", true, "a bank of 1 colour has none left to draw with when colour 0 is reserved"},
  };
  for (const TCase& c : wrong) {
    try {
      BankLayoutNamed(c.Text, c.Reserve);
      ADD_FAILURE() << c.Text;
    } catch (const EConvertError& error) {
      EXPECT_STREQ(error.what(), c.Says);
    }
  }
  EXPECT_EQ(TileSizeNamed("8x16"), (TTileSize{8, 16}));
  for (const char* text : {"0x8", "8x", "300x8", "8*8"}) {
    EXPECT_THROW(TileSizeNamed(text), EConvertError) << text;
  }
  EXPECT_EQ(PartTilesNote(20, 16, {8, 8}),
            "20 x 16 pixels are no whole number of 8x8 tiles: the last column of tiles is 4 "
            "wide, each still drawn from one bank");
  EXPECT_EQ(PartTilesNote(16, 16, {8, 8}), "");
}

TEST(BankLayout, EntriesBelongToTheirBanksAndColourZeroIsReservedWhereAsked) {
  const TBankLayout layout{8, 4, true};
  EXPECT_EQ(layout.BankOf(0), 0);
  EXPECT_EQ(layout.BankOf(31), 7);
  EXPECT_EQ(layout.BankOf(32), std::nullopt);  // past the last bank
  EXPECT_EQ(layout.FirstDrawn(2), 9);
  EXPECT_EQ(layout.Drawn(), 3);
  EXPECT_TRUE(layout.Reserved(8));
  EXPECT_FALSE(layout.Reserved(9));
  EXPECT_FALSE(layout.Reserved(32));
}

// Each set must be inside one bin, and no bin past the capacity.
void ExpectPacked(const std::vector<std::vector<int>>& sets,
                  const std::vector<std::vector<int>>& bins, int capacity) {
  for (const auto& bin : bins) EXPECT_LE(static_cast<int>(bin.size()), capacity);
  for (const auto& set : sets) {
    EXPECT_TRUE(std::any_of(bins.begin(), bins.end(), [&](const std::vector<int>& bin) {
      return std::all_of(set.begin(), set.end(),
                         [&](int c) { return std::find(bin.begin(), bin.end(), c) != bin.end(); });
    }));
  }
}

TEST(BankPacking, NeedsFewerBanksThanFirstFitWhereFirstFitGoesWrong) {
  // Hidden banks {1,2,3,4} and {5,6,7,8}: first-fit puts {1,2} and {5,6} together and then
  // needs a third bank for {1,3,4} or {5,7,8}.
  const std::vector<std::vector<int>> sets = {{1, 2}, {5, 6}, {1, 3, 4}, {5, 7, 8}};
  EXPECT_EQ(FirstFitBins(sets, 4), 3);
  const auto bins = PackColourSets(sets, 4, 16);
  ASSERT_TRUE(bins);
  EXPECT_EQ(bins->size(), 2u);
  ExpectPacked(sets, *bins, 4);
  // Banks of sixteen: small parts of the three hidden banks come first, and first-fit mixes
  // them; the larger parts that follow then need more banks than the three.
  std::vector<std::vector<int>> parts;
  for (int bank = 0; bank < 3; ++bank)
    parts.push_back({bank * 16, bank * 16 + 1, bank * 16 + 2, bank * 16 + 3, bank * 16 + 4});
  for (int bank = 0; bank < 3; ++bank) {
    for (int start : {0, 5}) {
      std::vector<int> set;
      for (int i = 0; i < 11; ++i) set.push_back(bank * 16 + start + i);
      parts.push_back(set);
    }
  }
  const auto packed = PackColourSets(parts, 16, 16);
  ASSERT_TRUE(packed);
  EXPECT_EQ(packed->size(), 3u);
  ExpectPacked(parts, *packed, 16);
  EXPECT_GT(FirstFitBins(parts, 16), 3);
  // More bins than allowed, or a set larger than a bin: no packing.
  EXPECT_FALSE(PackColourSets(sets, 4, 1));
  EXPECT_FALSE(PackColourSets({{1, 2, 3, 4, 5}}, 4, 16));
}

// Sets that no two can share a bin (each of 9 colours, any two 17 or more together) need a
// bin each: as many as there are bins pack, one more is refused at once, not searched for.
TEST(BankPacking, SetsThatCannotShareNeedABinEach) {
  std::vector<std::vector<int>> sets;
  for (int s = 0; s < 17; ++s) {
    std::vector<int>& set = sets.emplace_back();
    for (int c = 0; c < 9; ++c) set.push_back(s * 9 + c);
  }
  EXPECT_FALSE(PackColourSets(sets, 16, 16));
  sets.pop_back();
  const auto packed = PackColourSets(sets, 16, 16);
  ASSERT_TRUE(packed);
  EXPECT_EQ(packed->size(), 16u);
  ExpectPacked(sets, *packed, 16);
}

// Every tile's entries lie in one bank, drawn ones only; the bank of each tile as TileBanks
// says.
void ExpectEachTileOneBank(const TPicture& picture, const std::vector<std::uint8_t>& entries,
                           const TBankLayout& layout, TTileSize tile) {
  const int across = (picture.Width + tile.Width - 1) / tile.Width;
  std::map<int, std::set<int>> banksOfTile;
  for (int y = 0; y < picture.Height; ++y) {
    for (int x = 0; x < picture.Width; ++x) {
      const int entry = entries[static_cast<std::size_t>(y) * picture.Width + x];
      ASSERT_TRUE(layout.BankOf(entry)) << entry;
      ASSERT_FALSE(layout.Reserved(entry)) << entry;
      banksOfTile[(y / tile.Height) * across + x / tile.Width].insert(*layout.BankOf(entry));
    }
  }
  for (const auto& [t, banks] : banksOfTile) EXPECT_EQ(banks.size(), 1u) << "tile " << t;
}

TEST(BanksFromPicture, APackablePictureIsDrawnExactlyWithNoMoreBanksThanItWasMadeWith) {
  struct TCase {
    TBankLayout Layout;
    TTileSize Tile;
    int Hidden;
    unsigned Seed;
  } cases[] = {
      {{16, 16, false}, {8, 8}, 12, 1}, {{16, 16, true}, {8, 8}, 16, 2},
      {{8, 4, false}, {8, 8}, 8, 3},    {{4, 16, true}, {16, 16}, 4, 4},
      {{16, 16, true}, {8, 16}, 10, 5},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(BankLayoutTitle(c.Layout) + " " + TileSizeName(c.Tile));
    const TPicture picture =
        BankedByConstruction(16, 12, c.Tile, c.Hidden, c.Layout.Drawn(), c.Seed);
    const TBankColours banks =
        QuantizeBanks(picture, c.Tile, c.Layout, OwnEncoding, TPalette{}, {});
    EXPECT_TRUE(banks.Packed);
    EXPECT_LE(banks.BanksUsed, c.Hidden);
    const TPalette palette = PlaceBanks(TPalette{}, banks, c.Layout);
    const std::vector<std::uint8_t> entries =
        RemapTiles(picture, palette, c.Layout, c.Tile, TDither::None);
    ExpectEachTileOneBank(picture, entries, c.Layout, c.Tile);
    for (std::size_t p = 0; p < entries.size(); ++p) {
      ASSERT_EQ(palette[entries[p]], picture.Pixels[p]) << "pixel " << p;
    }
  }
}

TEST(BanksFromPicture, APhotographGetsValidBanksNoWorseThanOneBankAndEveryDitheringKeepsThem) {
  const TPicture photo = Photo(60, 44, 7);  // cut tiles at the right and the bottom
  const TTileSize tile{8, 8};
  const TBankLayout layout{4, 16, true};
  const TBankColours banks = QuantizeBanks(photo, tile, layout, OwnEncoding, TPalette{}, {});
  EXPECT_FALSE(banks.Packed);
  EXPECT_EQ(banks.BanksUsed, 4);
  const TPalette palette = PlaceBanks(TPalette{}, banks, layout);
  for (const std::vector<TColor>& bank : banks.Banks) {
    EXPECT_EQ(bank.size(), 15u);
    for (const TColor c : bank) EXPECT_EQ(EncodedColor(c, OwnEncoding), c);
  }
  for (const TDither dither : EveryDither) {
    SCOPED_TRACE(DitherName(dither));
    ExpectEachTileOneBank(photo, RemapTiles(photo, palette, layout, tile, dither), layout, tile);
  }
  // One bank of 15 colours for the whole picture is one of the choices the banks had.
  std::vector<TColor> shown;
  const std::vector<std::uint8_t> entries = RemapTiles(photo, palette, layout, tile, TDither::None);
  for (const std::uint8_t e : entries) shown.push_back(palette[e]);
  double banked = 0;
  for (std::size_t p = 0; p < shown.size(); ++p) {
    banked += MeanDistance(std::span(&photo.Pixels[p], 1), std::span(&shown[p], 1));
  }
  banked /= static_cast<double>(shown.size());
  EXPECT_LT(banked, MeanDistance(photo.Pixels, QuantizeColours(photo.Pixels, 15, OwnEncoding)));
}

TEST(BanksFromPicture, ALockedBankKeepsItsColoursAndTheTilesItDrawsExactly) {
  const TBankLayout layout{4, 4, false};
  const TTileSize tile{2, 2};
  TPalette current{};
  for (int i = 0; i < PaletteSize; ++i) current[static_cast<std::size_t>(i)] = 0x123456;
  const TColor locked[4] = {0x0000F8, 0x00FC00, 0xF80000, 0xF8FCF8};
  std::copy(std::begin(locked), std::end(locked), current.begin() + 8);  // bank 2
  // Two tiles of the locked bank's colours and two of new ones (more than one bank holds).
  const TPicture picture = Truecolour(
      8, 2,
      {locked[0], locked[1], 0x080808, 0x101010, 0x181818, 0x202020, 0x282828, 0x303030, locked[2],
       locked[3], 0x383838, 0x404040, 0x484848, 0x505050, 0x585858, 0x606060});
  const TBankColours banks =
      QuantizeBanks(picture, tile, layout, OwnEncoding, current, {false, false, true, false});
  EXPECT_TRUE(banks.Packed);
  EXPECT_TRUE(banks.Banks[2].empty());
  const TPalette palette = PlaceBanks(current, banks, layout);
  EXPECT_TRUE(std::equal(palette.begin() + 8, palette.begin() + 12, locked));
  const std::vector<int> chosen = TileBanks(picture, palette, layout, tile);
  EXPECT_EQ(chosen.front(), 2);
  EXPECT_NE(chosen[1], 2);
  EXPECT_NE(chosen[2], 2);
}

// With colour 0 reserved, a clear pixel (alpha under half) takes its tile's bank's colour 0
// and nothing else does: it needs no colour of its own, chooses no bank, and its colour, which
// the machine never shows, changes nothing of what the others draw.
TEST(BanksFromPicture, ClearPixelsTakeColourZeroOfTheirBankAndNeedNoColour) {
  const TBankLayout layout{4, 4, true};
  const TTileSize tile{4, 2};
  const TColor magenta = 0xF800F8;
  // Two tiles of three opaque colours each, a clear pixel in each; a third tile all clear.
  const TColor a[3] = {0x0000F8, 0x00FC00, 0xF80000};
  const TColor b[3] = {0x080808, 0x404040, 0xF8FCF8};
  TPicture picture =
      Truecolour(12, 2, {a[0],    a[1],    a[2],    magenta, b[0],    b[1],    magenta, b[2],
                         magenta, magenta, magenta, magenta, a[2],    a[1],    a[0],    a[0],
                         b[2],    b[1],    b[0],    b[0],    magenta, magenta, magenta, magenta});
  picture.Clear = {0, 0, 0, 1, 0, 0, 1, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1};
  const TBankColours banks = QuantizeBanks(picture, tile, layout, OwnEncoding, TPalette{}, {});
  EXPECT_TRUE(banks.Packed) << "three colours a tile fit the three drawn entries of a bank";
  const TPalette palette = PlaceBanks(TPalette{}, banks, layout);
  for (int e = 0; e < PaletteSize; ++e) EXPECT_NE(palette[e], magenta) << e;
  TPicture black = picture;
  for (std::size_t p = 0; p < black.Pixels.size(); ++p) {
    if (black.IsClear(p)) black.Pixels[p] = 0;
  }
  for (const TDither dither : EveryDither) {
    SCOPED_TRACE(DitherName(dither));
    const std::vector<std::uint8_t> entries = RemapTiles(picture, palette, layout, tile, dither);
    const std::vector<int> chosen = TileBanks(picture, palette, layout, tile);
    for (std::size_t p = 0; p < entries.size(); ++p) {
      const int x = static_cast<int>(p) % 12;
      const int y = static_cast<int>(p) / 12;
      const int bank = chosen[static_cast<std::size_t>(y / 2 * 3 + x / 4)];
      EXPECT_EQ(layout.BankOf(entries[p]), bank) << p;
      EXPECT_EQ(layout.Reserved(entries[p]), picture.IsClear(p)) << p;
      if (!picture.IsClear(p)) {
        EXPECT_EQ(palette[entries[p]], picture.Pixels[p]) << p;
      }
    }
    EXPECT_EQ(RemapTiles(black, palette, layout, tile, dither), entries)
        << "the colour of a clear pixel changes nothing";
  }
  // Without colour 0 reserved a clear pixel is drawn as any other, as before.
  const TBankLayout open{4, 4, false};
  const TPalette drawn =
      PlaceBanks(TPalette{}, QuantizeBanks(picture, tile, open, OwnEncoding, TPalette{}, {}), open);
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), magenta), drawn.end());
}

// The machines whose views have levels of their own, and the colours they show, worked out
// here as their displays do: a field v of b bits at full range is v * 255 / (2^b - 1), rounded;
// the Mega Drive's 3-bit fields at the levels measured on it.
struct TLevelledMachine {
  const char* Name;
  TEntryEncoding Encoding;
  TBankLayout Banks;
  TLevels Levels;
  int Level(int field) const {
    static constexpr int measured[8] = {0, 52, 87, 116, 144, 172, 206, 255};
    if (Levels == TLevels::Measured) return measured[field];
    const int top = (1 << Encoding.RedBits) - 1;
    return (field * 255 + top / 2) / top;
  }
  TColor Shown(int red, int green, int blue) const {
    return JoinColor({static_cast<std::uint8_t>(Level(red)),
                      static_cast<std::uint8_t>(Level(green)),
                      static_cast<std::uint8_t>(Level(blue))});
  }
  // The word of fields, laid out as the machine's colour RAM holds it.
  std::uint16_t Word(int red, int green, int blue) const {
    if (Encoding.Layout == TWordLayout::MegaDrive) return blue << 9 | green << 5 | red << 1;
    return static_cast<std::uint16_t>(blue << 10 | green << 5 | red);  // BGR555
  }
  TShownCodes Codes() const { return {Encoding, Levels}; }
  // A colour the machine shows, of random bits.
  TColor RandomShown(std::uint32_t bits) const {
    const int top = (1 << Encoding.RedBits) - 1;
    return Shown(static_cast<int>(bits & top), static_cast<int>(bits >> 8 & top),
                 static_cast<int>(bits >> 16 & top));
  }
};

const TLevelledMachine Gba{"gba", *EncodingNamed("bgr555le"), {16, 16, true}, TLevels::Full};
const TLevelledMachine Snes{"snes", *EncodingNamed("bgr555le"), {8, 16, true}, TLevels::Full};
const TLevelledMachine MegaDrive{"md", *EncodingNamed("md"), {4, 16, true}, TLevels::Measured};

// The pixels as the machine shows them drawn with the fitted banks, as the remap draws them.
std::vector<TColor> DrawnAsShown(const TPicture& picture, TTileSize tile,
                                 const TLevelledMachine& machine) {
  const TBankColours banks =
      QuantizeBanks(picture, tile, machine.Banks, machine.Codes(), TPalette{}, {});
  const TPalette shown =
      ShownColours(PlaceBanks(TPalette{}, banks, machine.Banks), machine.Encoding, machine.Levels);
  std::vector<TColor> drawn;
  for (const std::uint8_t e : RemapTiles(picture, shown, machine.Banks, tile, TDither::None)) {
    drawn.push_back(shown[e]);
  }
  return drawn;
}

std::size_t PixelsOff(const std::vector<TColor>& a, const std::vector<TColor>& b) {
  std::size_t off = 0;
  for (std::size_t p = 0; p < a.size(); ++p) off += a[p] != b[p] ? 1 : 0;
  return off;
}

// A flat tile takes the code whose colour on the machine is nearest to it, not the code whose
// shifted colour is: at full range (0, 181, 0) is green 22 exactly, which shifted reads as 176.
TEST(BanksFromPicture, AFlatTileTakesTheCodeTheMachineShowsNearest) {
  struct TCase {
    const TLevelledMachine* Machine;
    TColor Pixel;
    std::array<int, 3> Fields;
  } cases[] = {
      {&Gba, JoinColor({0, 181, 0}), {0, 22, 0}},
      {&Gba, JoinColor({181, 214, 231}), {22, 26, 28}},  // blue 28 shows 230, 29 shows 239
      {&Gba, Grey(132), {16, 16, 16}},
      {&Gba, JoinColor({255, 8, 247}), {31, 1, 30}},
      {&MegaDrive, JoinColor({52, 87, 116}), {1, 2, 3}},
      {&MegaDrive, JoinColor({144, 206, 255}), {4, 6, 7}},
      {&MegaDrive, Grey(172), {5, 5, 5}},
  };
  for (const TCase& c : cases) {
    const TLevelledMachine& m = *c.Machine;
    const TRgbBytes rgb = SplitColor(c.Pixel);
    SCOPED_TRACE(std::string(m.Name) + " (" + std::to_string(rgb.Red) + ", " +
                 std::to_string(rgb.Green) + ", " + std::to_string(rgb.Blue) + ")");
    // The table's fields are the nearest of every code, as a scan of them all finds.
    const int top = (1 << m.Encoding.RedBits) - 1;
    const TLab want = LabOf(c.Pixel);
    std::array<int, 3> nearest{};
    float least = INFINITY;
    for (int r = 0; r <= top; ++r) {
      for (int g = 0; g <= top; ++g) {
        for (int b = 0; b <= top; ++b) {
          const float d = SquaredDistance(LabOf(m.Shown(r, g, b)), want);
          if (d < least) {
            least = d;
            nearest = {r, g, b};
          }
        }
      }
    }
    ASSERT_EQ(nearest, c.Fields);
    const std::uint16_t word = m.Word(c.Fields[0], c.Fields[1], c.Fields[2]);
    const TPicture tile = Truecolour(8, 8, std::vector<TColor>(64, c.Pixel));
    const TBankColours banks = QuantizeBanks(tile, {8, 8}, m.Banks, m.Codes(), TPalette{}, {});
    ASSERT_EQ(banks.Banks[0].size(), 1u);
    EXPECT_EQ(EntryValue(banks.Banks[0][0], m.Encoding), word);
    EXPECT_TRUE(banks.Packed);
    // Without banks the quantiser chooses the same.
    const std::vector<TColor> one = QuantizeColours(tile.Pixels, 16, m.Codes());
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(EntryValue(one[0], m.Encoding), word);
  }
}

// A picture of colours the machine shows that its banks can draw comes back exact, every
// pixel; and a picture the fit drew, fitted again, comes back as it was drawn.
TEST(BanksFromPicture, ColoursTheMachineShowsComeBackExactlyAndADrawnPictureUnchanged) {
  for (const TLevelledMachine* machine : {&Gba, &MegaDrive}) {
    const TLevelledMachine& m = *machine;
    SCOPED_TRACE(m.Name);
    const TTileSize tile{8, 8};
    const TPicture picture =
        BankedByConstruction(8, 8, tile, 2, m.Banks.Drawn(), 11,
                             [&](std::uint32_t bits) { return m.RandomShown(bits); });
    const TBankColours banks = QuantizeBanks(picture, tile, m.Banks, m.Codes(), TPalette{}, {});
    EXPECT_TRUE(banks.Packed);
    EXPECT_LE(banks.BanksUsed, 2);
    EXPECT_EQ(PixelsOff(DrawnAsShown(picture, tile, m), picture.Pixels), 0u);
  }
  for (const TLevelledMachine* machine : {&Snes, &Gba, &MegaDrive}) {
    const TLevelledMachine& m = *machine;
    SCOPED_TRACE(m.Name);
    const TTileSize tile{8, 8};
    const TPicture photo = Photo(64, 48, 13);
    const TPicture drawn = Truecolour(64, 48, DrawnAsShown(photo, tile, m));
    EXPECT_EQ(PixelsOff(DrawnAsShown(drawn, tile, m), drawn.Pixels), 0u);
  }
}

TEST(BanksFromPicture, StopsWhenAsked) {
  std::stop_source stop;
  stop.request_stop();
  EXPECT_THROW(QuantizeBanks(Photo(32, 32, 1), {8, 8}, {16, 16, false}, OwnEncoding, TPalette{}, {},
                             stop.get_token()),
               ECancelled);
  EXPECT_THROW(RemapTiles(Photo(32, 32, 1), TPalette{}, {16, 16, false}, {8, 8}, TDither::None,
                          stop.get_token()),
               ECancelled);
}

}  // namespace
