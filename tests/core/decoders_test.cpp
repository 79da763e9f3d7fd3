// Decoders of the embedded ICO, BMP and PNG/JPEG files, on good and on
// damaged bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "assets/embedded_assets.h"
#include "skin/core/decoders.h"
#include "tests/support/test_bytes.h"
#include "tests/support/test_windows.h"

using namespace skin;

namespace {

std::vector<unsigned char> Bytes(const EmbeddedFile& file) {
  return std::vector<unsigned char>(file.data, file.data + file.size);
}

void PutUint32(std::vector<unsigned char>& bytes, size_t at, std::uint32_t value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

SIZE IconSize(HICON icon) {
  ICONINFO info = {};
  GetIconInfo(icon, &info);
  BITMAP bitmap = {};
  GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return SIZE{bitmap.bmWidth, info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2};
}

TEST(IconFromIco, DecodesTheEmbeddedIconAtItsStoredSize) {
  int width = -1;
  int height = -1;
  HICON icon =
      IconFromIco(assets::kDefaultItemIcon.data, assets::kDefaultItemIcon.size, 0, &width, &height);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(width, 32);
  EXPECT_EQ(height, 32);
  const SIZE size = IconSize(icon);
  EXPECT_EQ(size.cx, 32);
  EXPECT_EQ(size.cy, 32);
  DestroyIcon(icon);

  HICON large = IconFromIco(assets::kCatalogueTabIcon.data, assets::kCatalogueTabIcon.size, 0,
                            &width, &height);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(width, 64);
  EXPECT_EQ(IconSize(large).cx, 64);
  DestroyIcon(large);
}

// An icon file whose entry at the returned index lies after the image it
// names: the image (of the embedded 32x32 icon) right after the header, the
// entry behind it. Cut inside that entry, the image is still whole.
int IcoWithEntryAfterItsImage(std::vector<unsigned char>& ico) {
  const std::vector<unsigned char> embedded = Bytes(assets::kDefaultItemIcon);
  std::uint32_t imageSize = 0;
  std::uint32_t imageOffset = 0;
  std::memcpy(&imageSize, &embedded[6 + 8], sizeof imageSize);
  std::memcpy(&imageOffset, &embedded[6 + 12], sizeof imageOffset);
  constexpr std::uint32_t kHeaderSize = 6, kEntrySize = 16;
  const int index = static_cast<int>((imageSize + kEntrySize - 1) / kEntrySize);
  const size_t entry = kHeaderSize + kEntrySize * static_cast<size_t>(index);
  ico.assign(entry + kEntrySize, 0);
  std::memcpy(ico.data(), embedded.data(), kHeaderSize);
  std::memcpy(&ico[kHeaderSize], &embedded[imageOffset], imageSize);
  std::memcpy(&ico[entry], &embedded[kHeaderSize], kEntrySize);
  PutUint32(ico, entry + 12, kHeaderSize);  // the image offset, the entry's last 4 bytes
  return index;
}

int EntryCount(const std::vector<unsigned char>& ico) { return ico[4] | ico[5] << 8; }

// Where entry 0's image ends.
size_t EndOfFirstImage(const std::vector<unsigned char>& ico) {
  std::uint32_t size = 0, offset = 0;
  std::memcpy(&size, &ico[6 + 8], sizeof size);
  std::memcpy(&offset, &ico[6 + 12], sizeof offset);
  return size_t{offset} + size;
}

TEST(IconFromIco, RejectsEntriesAndImagesOutsideTheData) {
  const std::vector<unsigned char> good = Bytes(assets::kDefaultItemIcon);
  std::vector<unsigned char> entryLast;
  const int lastIndex = IcoWithEntryAfterItsImage(entryLast);
  HICON whole = IconFromIco(entryLast.data(), entryLast.size(), lastIndex);
  EXPECT_NE(whole, nullptr) << "the file with its entry whole";
  if (whole) DestroyIcon(whole);
  std::vector<unsigned char> offsetPastEnd = good;
  PutUint32(offsetPastEnd, 6 + 12, static_cast<std::uint32_t>(good.size()));
  std::vector<unsigned char> sizePastEnd = good;
  PutUint32(sizePastEnd, 6 + 8, static_cast<std::uint32_t>(good.size()));
  std::vector<unsigned char> wrapsAround = good;
  PutUint32(wrapsAround, 6 + 8, 0xFFFFFFF0u);

  struct Case {
    const char* what;
    const std::vector<unsigned char>& bytes;
    size_t size;
    int index;
  } cases[] = {
      {"a 21-byte sequence", good, 21, 0},
      {"an empty sequence", good, 0, 0},
      {"an index past the directory", good, good.size(), EntryCount(good)},
      {"a negative index", good, good.size(), -1},
      {"an image offset past the data", offsetPastEnd, good.size(), 0},
      {"an image size past the data", sizePastEnd, good.size(), 0},
      {"an image size that wraps around", wrapsAround, good.size(), 0},
      {"the image cut short", good, EndOfFirstImage(good) - 1, 0},
      // The entry's last byte, the top byte of the image offset, is gone.
      {"the directory entry running past the data", entryLast, entryLast.size() - 1, lastIndex},
  };
  for (const Case& c : cases) {
    HICON icon = IconFromIco(c.bytes.data(), c.size, c.index);
    EXPECT_EQ(icon, nullptr) << c.what;
    if (icon) DestroyIcon(icon);
  }
}

TEST(BitmapFromBmp, DecodesTheControlSpriteTopRowFirst) {
  HBITMAP bitmap = BitmapFromBmp(assets::kControlSprite.data, assets::kControlSprite.size);
  ASSERT_NE(bitmap, nullptr);
  const test::Pixels pixels = test::ReadBitmap(bitmap);
  ASSERT_EQ(pixels.width, 160);
  ASSERT_EQ(pixels.height, 55);
  // The file stores its rows bottom-up: row 0 of the picture is the last
  // row of the file.
  const unsigned char* data = assets::kControlSprite.data;
  constexpr int kStride = 160 * 3;
  for (int y : {0, 22, 54}) {
    const unsigned char* row = data + 54 + (54 - y) * kStride;
    for (int x = 0; x < 160; ++x) {
      const std::uint32_t expected = row[x * 3 + 2] << 16 | row[x * 3 + 1] << 8 | row[x * 3];
      ASSERT_EQ(pixels.at(x, y), expected) << x << "," << y;
    }
  }
  DeleteObject(bitmap);
}

TEST(BitmapFromBmp, RejectsDataShorterThanItsHeadersAnnounce) {
  const std::vector<unsigned char> good = Bytes(assets::kControlSprite);
  std::vector<unsigned char> eightBitsNoTable(good.begin(), good.begin() + 54 + 200);
  eightBitsNoTable[28] = 8;  // announces 256 colours that are not there
  std::vector<unsigned char> hugeWidth = good;
  PutUint32(hugeWidth, 18, 0x7FFFFFFF);
  std::vector<unsigned char> zeroHeight = good;
  PutUint32(zeroHeight, 22, 0);
  // 3 pixels of 3 bytes a row, padded to 12: the data end 2 bytes before the
  // last row's boundary, after its last pixel.
  constexpr int kOddWidth = 3, kRows = 2, kStride = 12;
  const std::vector<unsigned char> oddWidth =
      test::MakeBmp(kOddWidth, kRows, 24, BI_RGB, 0, test::Bytes(kStride * kRows, 0x80));
  HBITMAP whole = BitmapFromBmp(oddWidth.data(), oddWidth.size());
  EXPECT_NE(whole, nullptr) << "the odd-width bitmap whole";
  if (whole) DeleteObject(whole);

  struct Case {
    const char* what;
    const std::vector<unsigned char>& bytes;
    size_t size;
  } cases[] = {
      {"no data", good, 0},
      {"the file header alone", good, 14},
      {"one byte short of the headers", good, 53},
      {"the headers alone", good, 54},
      {"the last row cut short", good, good.size() - 1},
      {"a colour table past the end", eightBitsNoTable, eightBitsNoTable.size()},
      {"rows far wider than the data", hugeWidth, hugeWidth.size()},
      {"no rows", zeroHeight, zeroHeight.size()},
      {"an odd width cut inside the last row's padding", oddWidth, oddWidth.size() - 2},
  };
  for (const Case& c : cases) {
    HBITMAP bitmap = BitmapFromBmp(c.bytes.data(), c.size);
    EXPECT_EQ(bitmap, nullptr) << c.what;
    if (bitmap) DeleteObject(bitmap);
  }
}

// A BMP of 4 or 8 bits per pixel with a full colour table, each entry a
// colour of its own and the first red, and its pixels `gap` bytes after the
// table, where the file header says. Pixel (x, y) has the index
// (x + 3 * y) % colours.
test::Bytes PalettedBmp(int width, int height, int bits, std::uint32_t gap) {
  constexpr std::uint32_t kHeaders = 54;
  const std::uint32_t colours = 1u << bits;
  const std::uint32_t stride = (static_cast<std::uint32_t>(width * bits) + 31) / 32 * 4;
  const std::uint32_t offset = kHeaders + colours * 4 + gap;
  test::Bytes bmp(offset + stride * static_cast<std::uint32_t>(height), 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  test::PutLe(bmp, 2, static_cast<std::uint32_t>(bmp.size()), 4);
  test::PutLe(bmp, 10, offset, 4);
  test::PutLe(bmp, 14, 40, 4);
  test::PutLe(bmp, 18, static_cast<std::uint32_t>(width), 4);
  test::PutLe(bmp, 22, static_cast<std::uint32_t>(height), 4);
  test::PutLe(bmp, 26, 1, 2);
  test::PutLe(bmp, 28, static_cast<std::uint32_t>(bits), 2);
  for (std::uint32_t i = 0; i < colours; ++i) {
    // RGBQUAD: blue, green, red.
    const std::uint32_t red = 0xFF - i * 7 % 256, green = i * 53 % 256, blue = i * 101 % 256;
    test::PutLe(bmp, kHeaders + 4 * i, red << 16 | green << 8 | blue, 4);
  }
  for (int y = 0; y < height; ++y) {
    // Bottom-up: the picture's first row is the file's last.
    const std::size_t row = offset + stride * static_cast<std::uint32_t>(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const auto index = static_cast<unsigned char>((x + 3 * y) % static_cast<int>(colours));
      if (bits == 8) {
        bmp[row + x] = index;
      } else {
        bmp[row + x / 2] |= static_cast<unsigned char>(x % 2 ? index : index << 4);
      }
    }
  }
  return bmp;
}

TEST(BitmapFromBmp, ReadsThePixelsWhereTheFileHeaderSaysAsGdiPlusDoes) {
  test::EnsureSkin();
  struct Case {
    const char* what;
    int bits;
    std::uint32_t gap;
  } cases[] = {
      {"8 bits, 256 colours", 8, 0},
      {"4 bits, 16 colours", 4, 0},
      {"8 bits, a gap after the colour table", 8, 10},
  };
  constexpr int kWidth = 13, kHeight = 7;  // odd: the 4-bit rows end in padding
  for (const Case& c : cases) {
    const test::Bytes bmp = PalettedBmp(kWidth, kHeight, c.bits, c.gap);
    HBITMAP bitmap = BitmapFromBmp(bmp.data(), bmp.size());
    ASSERT_NE(bitmap, nullptr) << c.what;
    const test::Pixels pixels = test::ReadBitmap(bitmap);
    DeleteObject(bitmap);
    HGLOBAL block = nullptr;
    GpImage* image = ImageFromBytes(bmp.data(), bmp.size(), nullptr, nullptr, &block);
    ASSERT_NE(image, nullptr) << c.what;
    ASSERT_EQ(pixels.width, kWidth);
    ASSERT_EQ(pixels.height, kHeight);
    EXPECT_EQ(pixels.at(0, 0), 0xFF0000u) << c.what << ": the first colour is red";
    int wrong = 0;
    std::string firstWrong;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        ARGB expected = 0;
        gdip::GdipBitmapGetPixel(static_cast<GpBitmap*>(image), x, y, &expected);
        if (pixels.at(x, y) == (expected & 0xFFFFFF)) continue;
        if (wrong++ == 0) firstWrong = std::to_string(x) + "," + std::to_string(y);
      }
    }
    EXPECT_EQ(wrong, 0) << c.what << ": pixels unlike GDI+'s, the first at " << firstWrong;
    gdip::GdipDisposeImage(image);
    GlobalFree(block);
  }
}

TEST(BitmapFromBmp, RejectsAPixelOffsetInsideTheHeadersOrTooLateForItsRows) {
  const test::Bytes good = PalettedBmp(13, 7, 8, 0);
  const std::uint32_t tableEnd = 54 + 256 * 4;
  const auto size = static_cast<std::uint32_t>(good.size());
  HBITMAP whole = BitmapFromBmp(good.data(), good.size());
  EXPECT_NE(whole, nullptr) << "the bitmap as made";
  if (whole) DeleteObject(whole);
  struct Case {
    const char* what;
    std::uint32_t offset;
  } cases[] = {
      {"zero", 0},
      {"inside the file header", 10},
      {"at the information header", 14},
      {"right after the information header, in the colour table", 54},
      {"at the last colour", tableEnd - 4},
      {"one byte later than all rows allow", tableEnd + 1},
      {"at the end of the data", size},
      {"past the end of the data", size + 1},
      {"as far as it goes", 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    test::Bytes bmp = good;
    test::PutLe(bmp, 10, c.offset, 4);
    HBITMAP bitmap = BitmapFromBmp(bmp.data(), bmp.size());
    EXPECT_EQ(bitmap, nullptr) << c.what;
    if (bitmap) DeleteObject(bitmap);
  }
}

TEST(ImageFromBytes, DecodesTheFrameSpriteAndReportsItsSize) {
  test::EnsureSkin();
  UINT width = 0;
  UINT height = 0;
  HGLOBAL block = nullptr;
  GpImage* image =
      ImageFromBytes(assets::kFrameSprite.data, assets::kFrameSprite.size, &width, &height, &block);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(width, 205u);
  EXPECT_EQ(height, 260u);
  EXPECT_NE(block, nullptr);
  gdip::GdipDisposeImage(image);
  GlobalFree(block);
}

// The frame sprite with a chunk put in before its IEND whose length field
// points 256 MB beyond the end of the data: the decoder, walking the chunks
// for their metadata after the pixels, seeks there and reads. (A length
// near 2 GB would not do: Wine's own stream on a global block refuses that
// seek, but takes this one and reads on past the block.)
std::vector<unsigned char> PngWithChunkLengthPastTheEnd() {
  std::vector<unsigned char> png = Bytes(assets::kFrameSprite);
  constexpr size_t kIendChunkSize = 12;  // length, type, CRC: no data
  constexpr unsigned char kChunk[] = {0x10, 0x00, 0x00, 0x00, 't', 'E', 'X', 't'};
  png.insert(png.end() - kIendChunkSize, std::begin(kChunk), std::end(kChunk));
  return png;
}

TEST(ImageFromBytes, NeverReadsPastTheBytesItWasGiven) {
  test::EnsureSkin();
  test::GuardedBytes guarded;
  const std::vector<unsigned char> png = PngWithChunkLengthPastTheEnd();
  HGLOBAL block = nullptr;
  // Null or an image: either way, no fault.
  GpImage* image = ImageFromBytes(guarded.Hold(png), png.size(), nullptr, nullptr, &block);
  if (image) gdip::GdipDisposeImage(image);
  if (block) GlobalFree(block);
}

TEST(ImageFromBytes, GivesNothingForBytesThatAreNoPicture) {
  test::EnsureSkin();
  const unsigned char garbage[] = "this is not a picture, just some text of no format at all";
  const std::vector<unsigned char> png = Bytes(assets::kFrameSprite);
  UINT width = 7;
  EXPECT_EQ(ImageFromBytes(garbage, sizeof garbage, &width), nullptr);
  EXPECT_EQ(width, 7u);  // untouched
  EXPECT_EQ(ImageFromBytes(png.data(), 0), nullptr);
  EXPECT_EQ(ImageFromBytes(png.data(), 40), nullptr);  // the signature and a header, no pixels
}

}  // namespace
