// Shows tinvar's GBA files as a game does: the palette into BG palette RAM, the tiles at
// character base 0, the map at a screen base past the largest tile set, BG0 in mode 0.
// SCREEN_SIZE (BG0CNT's size: 0 for 32 x 32 cells, 1 for 64 x 32, 2 for 32 x 64, 3 for
// 64 x 64), SCROLL_X and SCROLL_Y are given by the test.

typedef unsigned short u16;
typedef unsigned int u32;

#define REG16(address) (*(volatile u16*)(address))
#define DISPCNT REG16(0x04000000)
#define VCOUNT REG16(0x04000006)
#define BG0CNT REG16(0x04000008)
#define BG0HOFS REG16(0x04000010)
#define BG0VOFS REG16(0x04000012)

#define PALETTE_RAM ((volatile u16*)0x05000000)
#define VRAM ((volatile u16*)0x06000000)

// 1,024 tiles of 32 bytes fill character blocks 0 and 1 (0x0000-0x7FFF), so a map at
// screen block 24 (0xC000) never overlaps them; four screens of 2 KiB end at 0xE000.
#define SCREEN_BLOCK 24u
#define MAP_BYTES_MAX 0x2000u

extern const u16 tiles[], tiles_end[], map[], map_end[], palette[], palette_end[];

// Palette RAM and VRAM take 16-bit writes: a byte written there lands in both halves.
static void Copy(volatile u16* to, const u16* from, const u16* end) {
  while (from < end) *to++ = *from++;
}

int main(void) {
  DISPCNT = 0x0080;  // forced blank while loading
  Copy(PALETTE_RAM, palette, palette_end);
  Copy(VRAM, tiles, tiles_end);
  volatile u16* screens = VRAM + SCREEN_BLOCK * 0x800u / 2;
  for (u32 i = 0; i < MAP_BYTES_MAX / 2; ++i) screens[i] = 0;
  Copy(screens, map, map_end);
  BG0CNT = (u16)((0u << 2) | (0u << 7) | (SCREEN_BLOCK << 8) | ((u32)SCREEN_SIZE << 14));
  BG0HOFS = SCROLL_X;
  BG0VOFS = SCROLL_Y;
  DISPCNT = 0x0100;  // mode 0, BG0 on
  for (;;) {
    while (VCOUNT >= 160) {
    }
    while (VCOUNT < 160) {
    }
  }
}
