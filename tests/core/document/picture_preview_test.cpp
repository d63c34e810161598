// The Image preview's picture through the document: the entries pixels show under the
// colours shown, and the commands that change the palette from a picture.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/document/palette_document.h"
#include "core/machine_view.h"
#include "core/palette_file.h"
#include "core/picture/picture_samples.h"
#include "temp_folder.h"

namespace {

using namespace PictureSamples;

// The document's picture commands, with a picture handed to it as the reader would.
class PictureDocument : public testing::Test {
 protected:
  void SetUp() override {
    TPalette palette{};
    for (int i = 0; i < PaletteSize; ++i) palette[i] = EncodedColor(Grey(i), OwnEncoding);
    const auto bytes = EncodePalette(palette);
    Doc.OpenOwn(Folder.Write("greys.col", std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
  }
  TTempFolder Folder;
  TPaletteDocument Doc;
};

TEST_F(PictureDocument, IndexedPictureFollowsTheShownColoursAndTruecolourTheNearest) {
  EXPECT_FALSE(Doc.Commands().SelectUnused);
  Doc.SetPicture(TPicture{2, 1, {0, 0}, {7, 200}, {}}, "sprite.png");
  EXPECT_TRUE(Doc.Commands().SelectUnused && Doc.Commands().ExportPicture);
  EXPECT_EQ(Doc.Pictures().Entries(), (std::vector<std::uint8_t>{7, 200}));
  Doc.EditEntry(7, 0x0000FF);
  EXPECT_EQ(Doc.Pictures().Colours()[7], EncodedColor(0x0000FF, OwnEncoding));
  EXPECT_EQ(Doc.Pictures().PixelEntry(1, 0), 200);
  EXPECT_EQ(Doc.Pictures().PixelEntry(2, 0), std::nullopt);
  EXPECT_EQ(Doc.PixelHintText(0, 0), Doc.EntryHintText(7));

  // Grey 100 is entry 100 of a palette of greys; it follows an edit of that entry away.
  Doc.SetPicture(Truecolour(1, 1, {Grey(100)}), "photo.png");
  EXPECT_EQ(Doc.Pictures().Entries(), (std::vector<std::uint8_t>{100}));
  Doc.EditEntry(100, 0x0000FF);
  EXPECT_NE(Doc.Pictures().Entries()[0], 100);
  // The channel panel's preview shows through before it is applied.
  Doc.Undo();
  Doc.SelectAll();
  Doc.ToggleChannelPanel();
  Doc.PreviewChannel(TChannel::Red, 50);
  EXPECT_EQ(Doc.Pictures().Colours(), FileColours(Doc.Shown(), OwnEncoding));
  EXPECT_NE(Doc.Pictures().Colours(), FileColours(Doc.Working(), OwnEncoding));
}

// Palette from picture draws the picture in the colours it makes: taking them, the preview's
// entries are found already, as a remap would find them, in banks and without, with the file
// colours shown too.
TEST_F(PictureDocument, TakingThePicturesColoursRemapsNothing) {
  TPicture photo = Truecolour(16, 8, std::vector<TColor>(128));
  for (std::uint8_t p = 0; p < 128; ++p) {
    photo.Pixels[p] =
        JoinColor({static_cast<std::uint8_t>(p * 2), static_cast<std::uint8_t>(255 - p),
                   static_cast<std::uint8_t>(p % 7 * 30)});
  }
  Doc.SetPicture(photo, "photo.png");
  for (const TMachineView& view :
       {TMachineView{}, TMachineView{}.On(*MachineNamed("snes")),
        TMachineView{.Encoding = *EncodingNamed("bgr444be"), .FileColours = true}}) {
    Doc.SetView(view);
    std::optional<TPicturePalette> found = Doc.PictureToPalette();
    ASSERT_TRUE(found);
    found->Run({});
    Doc.TakePictureColours(*found);
    EXPECT_TRUE(Doc.Pictures().EntriesCurrent()) << EncodingName(view.Encoding);
    const TPalette colours = Doc.View().Shown(Doc.Shown());
    EXPECT_EQ(Doc.Pictures().Colours(), colours);
    EXPECT_EQ(Doc.Pictures().Entries(),
              RemapTiles(photo, colours, Doc.Banks(), Doc.View().Tile, TDither::None));
  }
}

// With the channel panel's preview on screen the picture is drawn in the preview's colours,
// and Select unused still reads the working palette's entries, not the preview's.
TEST_F(PictureDocument, SelectUnusedReadsTheWorkingPaletteDuringAChannelPreview) {
  Doc.SetPicture(Truecolour(1, 1, {Grey(100)}), "photo.png");
  ASSERT_EQ(Doc.Pictures().PixelEntry(0, 0), 100);
  TTicks ticks{};
  ticks[100] = true;
  Doc.SetTicks(ticks);
  Doc.ToggleChannelPanel();
  Doc.PreviewChannel(TChannel::Red, -50);
  ASSERT_NE(Doc.Pictures().Colours()[100], Doc.Working()[100]) << "entry 100 is no grey there";
  Doc.SelectUnused();
  EXPECT_FALSE(Doc.Ticks()[100]);
  EXPECT_EQ(std::count(Doc.Ticks().begin(), Doc.Ticks().end(), true), 255);
}

TEST_F(PictureDocument, SelectUnusedAndPaletteFromPicture) {
  Doc.SetPicture(TPicture{3, 1, {0, 0, 0}, {1, 5, 1}, {}}, "sprite.png");
  Doc.SelectUnused();
  int ticked = 0;
  for (int i = 0; i < PaletteSize; ++i) ticked += Doc.Ticks()[i] ? 1 : 0;
  EXPECT_EQ(ticked, 254);
  EXPECT_FALSE(Doc.Ticks()[1] || Doc.Ticks()[5]);

  // Two colours into the two ticked entries; the other entries keep theirs; one undo step.
  const TColor red = EncodedColor(0x0000FF, OwnEncoding);
  Doc.SetPicture(Truecolour(2, 1, {red, 0xFFFFFF}), "two.png");
  const TPalette before = Doc.Working();
  TTicks ticks{};
  ticks[3] = ticks[9] = true;
  Doc.SetTicks(ticks);
  Doc.PaletteFromPicture();
  EXPECT_EQ(Doc.Working()[3], red);
  EXPECT_EQ(Doc.Working()[9], EncodedColor(0xFFFFFF, OwnEncoding));
  EXPECT_EQ(Doc.Working()[4], before[4]);
  EXPECT_EQ(Doc.Commands().UndoCaption, "Undo Palette from picture");
  Doc.Undo();
  EXPECT_EQ(Doc.Working(), before);
  // With none ticked all 256 entries are filled; past the picture's colours they stay, and
  // the note says so.
  EXPECT_EQ(Doc.PaletteFromPicture(),
            "The picture has 2 colours, fewer than the 256 entries: they take the first ones, "
            "darkest first, and the rest keep their colours.");
  EXPECT_EQ(Doc.Working()[0], red);
  EXPECT_EQ(Doc.Working()[1], EncodedColor(0xFFFFFF, OwnEncoding));
  EXPECT_EQ(Doc.Working()[2], before[2]);
  // An indexed picture's entries take its own table's colours, index for index.
  Doc.SetPicture(TPicture{2, 1, {red, 0}, {0, 1}, {red, 0x00FF00}}, "sprite.png");
  Doc.SetTicks(TTicks{});
  Doc.PaletteFromPicture();
  EXPECT_EQ(Doc.Working()[0], red);
  EXPECT_EQ(Doc.Working()[1], EncodedColor(0x00FF00, OwnEncoding));
  EXPECT_EQ(Doc.Working()[2], before[2]) << "past the picture's table";
  Doc.ClosePicture();
  EXPECT_FALSE(Doc.HasPicture() || Doc.Commands().ExportPicture);
}

}  // namespace
