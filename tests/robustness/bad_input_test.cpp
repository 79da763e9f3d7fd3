// Damaged and foreign bytes fed to the decoders and to the background
// picture. The inputs are made from the embedded pictures by flipping bits
// and bytes, writing boundary values into their headers, cutting them short
// and splicing pieces of one into another, with a fixed-seed generator, so
// that every run tries the same inputs. Nothing may crash or read past the
// bytes it was given; what is cut short or is no picture at all gives
// nothing; what is damaged but still decodes is fine, and is released.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "assets/embedded_assets.h"
#include "skin/core/background.h"
#include "skin/core/decoders.h"
#include "skin/core/drawing_resources.h"
#include "skin/core/skin_image.h"
#include "skin/core/skin_manager.h"
#include "skin/core/window_properties.h"
#include "skin/engine/skin_objects.h"
#include "tests/support/test_bytes.h"
#include "tests/support/attached_window.h"
#include "tests/support/test_windows.h"
#include "win32/icon_resource.h"
#include "win32/text_conversion.h"

using namespace skin;

namespace {

using Bytes = std::vector<unsigned char>;
using test::GuardedBytes;
using test::MakeBmp;
using test::PutLe;

Bytes BytesOf(const EmbeddedFile& file) { return Bytes(file.data, file.data + file.size); }

// SKIN_SOAK_SCALE multiplies the number of generated inputs (default 1).
int Scale() {
  const char* text = std::getenv("SKIN_SOAK_SCALE");
  const int scale = text ? std::atoi(text) : 1;
  return scale > 0 ? scale : 1;
}

constexpr int kInputsPerDecoder = 10000;
constexpr int kWarmUpInputs = 300;

// ---------------------------------------------------------------------------
// Reporting which input was being tried when the process dies.

std::string g_currentInput;

LONG WINAPI ReportCrashingInput(EXCEPTION_POINTERS* exception) {
  std::fprintf(stderr, "\ncrashed (exception 0x%08lx) on input: %s\n",
               static_cast<unsigned long>(exception->ExceptionRecord->ExceptionCode),
               g_currentInput.c_str());
  std::fflush(stderr);
  return EXCEPTION_CONTINUE_SEARCH;
}

class CrashReport {
 public:
  CrashReport() : previous_(SetUnhandledExceptionFilter(ReportCrashingInput)) {}
  ~CrashReport() { SetUnhandledExceptionFilter(previous_); }
  CrashReport(const CrashReport&) = delete;
  CrashReport& operator=(const CrashReport&) = delete;

 private:
  LPTOP_LEVEL_EXCEPTION_FILTER previous_;
};

// ---------------------------------------------------------------------------
// Seeds: the pictures the inputs are made from.

struct Seed {
  std::string name;
  Bytes bytes;
  std::size_t whole;  // a cut shorter than this loses part of the picture
};

void PutBe(Bytes& bytes, std::size_t at, std::uint32_t value, int width) {
  for (int i = 0; i < width && at + i < bytes.size(); ++i) {
    bytes[at + i] = static_cast<unsigned char>(value >> (8 * (width - 1 - i)));
  }
}

std::uint32_t GetBe32(const Bytes& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
         std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

// Where the IEND chunk of a PNG starts: the pixels are complete before it,
// and the decoder does not need the trailer.
std::size_t PngPictureEnd(const Bytes& png) {
  std::size_t at = 8;
  while (at + 8 <= png.size()) {
    if (std::memcmp(&png[at + 4], "IEND", 4) == 0) return at;
    at += 12 + GetBe32(png, at);
  }
  return png.size();
}

Seed PngSeed(const std::string& name, Bytes png) {
  const std::size_t end = PngPictureEnd(png);
  return {name, std::move(png), end};
}

Seed WholeSeed(const std::string& name, Bytes bytes) {
  const std::size_t size = bytes.size();
  return {name, std::move(bytes), size};
}

// A PNG of a small region of the frame sprite, encoded by GDI+: a PNG far
// quicker to decode than the whole sprite.
Bytes CutOfFrameSprite() {
  test::EnsureSkin();
  Gdiplus::GpBitmap* cut = nullptr;
  gdip::GdipCloneBitmapAreaI(150, 140, 55, 40, PixelFormat32bppARGB,
                             static_cast<Gdiplus::GpBitmap*>(Resources().FrameSprite), &cut);
  const Bytes png = test::EncodePng(cut);
  if (cut) gdip::GdipDisposeImage(cut);
  return png;
}

// An ICO file holding the given images, each given as the 16-byte entry of
// the file it comes from (its size and offset are rewritten) and its bytes.
struct IcoPart {
  const unsigned char* entry;
  Bytes image;
};

Bytes MakeIco(const std::vector<IcoPart>& parts) {
  Bytes ico(6 + 16 * parts.size());
  PutLe(ico, 2, 1, 2);  // type: icon
  PutLe(ico, 4, static_cast<std::uint32_t>(parts.size()), 2);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::memcpy(&ico[6 + 16 * i], parts[i].entry, 8);
    PutLe(ico, 6 + 16 * i + 8, static_cast<std::uint32_t>(parts[i].image.size()), 4);
    PutLe(ico, 6 + 16 * i + 12, static_cast<std::uint32_t>(ico.size()), 4);
    ico.insert(ico.end(), parts[i].image.begin(), parts[i].image.end());
  }
  return ico;
}

Bytes ImageOfIco(const EmbeddedFile& file) {
  win32::IcoImage image = {};
  win32::FindIcoImage(file.data, file.size, 0, &image);
  return Bytes(image.bytes, image.bytes + image.size);
}

// The 32 x 32 and the 64 x 64 icon in one file.
Bytes TwoImageIco() {
  return MakeIco({{assets::kDefaultItemIcon.data + 6, ImageOfIco(assets::kDefaultItemIcon)},
                  {assets::kCatalogueTabIcon.data + 6, ImageOfIco(assets::kCatalogueTabIcon)}});
}

// An icon whose image is a PNG, as larger icons are stored.
Bytes PngIco(const Bytes& png) {
  const unsigned char entry[8] = {55, 40, 0, 0, 1, 0, 32, 0};
  return MakeIco({{entry, png}});
}

Bytes Pattern(std::size_t size, std::uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
  return bytes;
}

// 8 bits per pixel, run-length encoded: every row two runs and its end,
// then the end of the picture.
Bytes Rle8Pixels(int width, int height) {
  Bytes rle;
  for (int y = 0; y < height; ++y) {
    const int first = width / 3;
    rle.insert(rle.end(), {static_cast<unsigned char>(first), 0,
                           static_cast<unsigned char>(width - first), 1, 0, 0});
  }
  rle.insert(rle.end(), {0, 1});
  return rle;
}

// 32 bits per pixel with BI_BITFIELDS: the three masks are the first three
// pixels, since the pixels begin right after the information header.
Bytes BitfieldPixels(int width, int height) {
  Bytes pixels = Pattern(static_cast<std::size_t>(width * height * 4), 32);
  Bytes masks(12);
  PutLe(masks, 0, 0x00FF0000, 4);
  PutLe(masks, 4, 0x0000FF00, 4);
  PutLe(masks, 8, 0x000000FF, 4);
  std::memcpy(pixels.data(), masks.data(), masks.size());
  return pixels;
}

// The icons the engine decodes hold DIB images. An icon whose image is a
// PNG is tried too, in a campaign of its own (see Campaign::memoryChecked).
std::vector<Seed> IcoSeeds() {
  return {
      WholeSeed("default_item_icon.ico", BytesOf(assets::kDefaultItemIcon)),
      WholeSeed("catalogue_tab_icon.ico", BytesOf(assets::kCatalogueTabIcon)),
      WholeSeed("main_window_icon.ico", BytesOf(assets::kMainWindowIcon)),
      WholeSeed("preview_window_icon.ico", BytesOf(assets::kPreviewWindowIcon)),
      WholeSeed("two-image icon", TwoImageIco()),
  };
}

std::vector<Seed> PngIcoSeeds(const Bytes& pngCut) {
  return {WholeSeed("PNG icon", PngIco(pngCut))};
}

std::vector<Seed> BmpSeeds() {
  return {
      WholeSeed("control_sprite.bmp", BytesOf(assets::kControlSprite)),
      WholeSeed("8-bit BMP", MakeBmp(24, 16, 8, BI_RGB, 1, Pattern(24 * 16, 8))),
      WholeSeed("1-bit BMP", MakeBmp(40, 9, 1, BI_RGB, 1, Pattern(8 * 9, 1))),
      WholeSeed("16-bit BMP", MakeBmp(12, 7, 16, BI_RGB, 0, Pattern(24 * 7, 16))),
      WholeSeed("top-down 24-bit BMP", MakeBmp(10, -6, 24, BI_RGB, 0, Pattern(32 * 6, 24))),
      WholeSeed("RLE8 BMP", MakeBmp(31, 9, 8, BI_RLE8, 1, Rle8Pixels(31, 9))),
      WholeSeed("32-bit bit-field BMP",
                MakeBmp(20, 10, 32, BI_BITFIELDS, 0, BitfieldPixels(20, 10))),
  };
}

std::vector<Seed> ThumbnailSeeds() {
  const EmbeddedFile* thumbnails[] = {
      &assets::kThumbnail1, &assets::kThumbnail2, &assets::kThumbnail3, &assets::kThumbnail4,
      &assets::kThumbnail5, &assets::kThumbnail6, &assets::kThumbnail7, &assets::kThumbnail8};
  std::vector<Seed> seeds;
  for (const EmbeddedFile* thumbnail : thumbnails) {
    seeds.push_back(
        WholeSeed("thumb" + std::to_string(seeds.size() + 1) + ".jpg", BytesOf(*thumbnail)));
  }
  return seeds;
}

// The JPEG pictures the engine hands to GDI+, and a BMP; the large
// background picture is left out, it takes several milliseconds to decode.
// The PNG pictures go to a campaign of their own (see
// Campaign::memoryChecked). ICO files are
// left out: Wine's own icon decoder copies pixels out of bounds for some
// damaged icons, inside GDI+ and beyond any caller's reach; the engine
// decodes icons with IconFromIco.
std::vector<Seed> PictureSeeds() {
  std::vector<Seed> seeds = ThumbnailSeeds();
  seeds.push_back(WholeSeed("control_sprite.bmp", BytesOf(assets::kControlSprite)));
  return seeds;
}

std::vector<Seed> PngSeeds(const Bytes& pngCut) {
  return {PngSeed("cut of frame_sprite.png", pngCut),
          PngSeed("frame_sprite.png", BytesOf(assets::kFrameSprite))};
}

// ---------------------------------------------------------------------------
// Making the inputs.

enum class Kind {
  kCutShort,   // a picture cut before its end: must give nothing
  kNoPicture,  // bytes of no picture at all: must give nothing
  kDamaged,    // may still decode
};

struct Input {
  Bytes bytes;
  Kind kind;
  std::string how;
  const Seed* seed;  // what it was made from
};

class InputMaker {
 public:
  // foreign: whole files of formats the decoder does not read, given among
  // the inputs that are no picture.
  InputMaker(const std::vector<Seed>& seeds, std::vector<Bytes> foreign, std::uint32_t seed)
      : seeds_(seeds), foreign_(std::move(foreign)), random_(seed) {}

  Input Make(int number) {
    const Seed& seed = seeds_[Below(seeds_.size())];
    Input input{seed.bytes, Kind::kDamaged, seed.name, &seed};
    switch (number % 6) {
      case 0: FlipBits(input); break;
      case 1: SetBytes(input); break;
      case 2: WriteBoundaryValue(input); break;
      case 3: Cut(input, seed); break;
      case 4: Splice(input); break;
      default: NoPicture(input); break;
    }
    input.how += " (input " + std::to_string(number) + ")";
    return input;
  }

  std::uint32_t Next() { return random_(); }
  std::size_t Below(std::size_t n) { return n ? random_() % n : 0; }

 private:
  // Half the changes go into the first bytes, where the headers are.
  std::size_t Position(const Bytes& bytes) {
    if (bytes.empty()) return 0;
    return Below(2) ? Below(std::min<std::size_t>(bytes.size(), 128)) : Below(bytes.size());
  }

  void FlipBits(Input& input) {
    const int count = 1 + static_cast<int>(Below(8));
    for (int i = 0; i < count; ++i) {
      input.bytes[Position(input.bytes)] ^= static_cast<unsigned char>(1u << Below(8));
    }
    input.how += ", " + std::to_string(count) + " bits flipped";
  }

  void SetBytes(Input& input) {
    static const unsigned char kValues[] = {0x00, 0xFF, 0x7F, 0x80, 0x01, 0xFE};
    const int count = 1 + static_cast<int>(Below(4));
    for (int i = 0; i < count; ++i) {
      const unsigned char value =
          Below(2) ? kValues[Below(sizeof kValues)] : static_cast<unsigned char>(Next());
      input.bytes[Position(input.bytes)] = value;
    }
    input.how += ", " + std::to_string(count) + " bytes replaced";
  }

  void WriteBoundaryValue(Input& input) {
    const std::uint32_t size = static_cast<std::uint32_t>(input.bytes.size());
    const std::uint32_t values[] = {0,      1,        0x7F,     0x80,       0xFF,       0x7FFF,
                                    0x8000, 0xFFFF,   0x10000,  0x7FFFFFFF, 0x80000000, 0xFFFFFFFF,
                                    size,   size - 1, size + 1, 0u - size,  size / 2,   0xFFFFFFF0};
    const std::uint32_t value = values[Below(sizeof values / sizeof values[0])];
    const int width = Below(2) ? 4 : 2;
    const std::size_t at = Below(std::min<std::size_t>(input.bytes.size(), 160));
    if (Below(2)) {
      PutLe(input.bytes, at, value, width);
    } else {
      PutBe(input.bytes, at, value, width);
    }
    char how[64];
    std::snprintf(how, sizeof how, ", 0x%lX written at %u", static_cast<unsigned long>(value),
                  static_cast<unsigned>(at));
    input.how += how;
  }

  void Cut(Input& input, const Seed& seed) {
    const std::size_t length = Below(seed.whole);
    input.bytes.resize(length);
    input.kind = Kind::kCutShort;
    input.how += ", cut to " + std::to_string(length) + " bytes";
  }

  // A piece of another seed (or the same) in place of the rest of the file,
  // or written over part of it.
  void Splice(Input& input) {
    const Seed& other = seeds_[Below(seeds_.size())];
    const std::size_t at = Below(input.bytes.size());
    const std::size_t from = Below(other.bytes.size());
    if (Below(2)) {
      input.bytes.resize(at);
      input.bytes.insert(input.bytes.end(), other.bytes.begin() + static_cast<std::ptrdiff_t>(from),
                         other.bytes.end());
      input.how += ", from " + std::to_string(at) + " the rest of " + other.name + " from " +
                   std::to_string(from);
    } else {
      const std::size_t length =
          std::min({1 + Below(512), other.bytes.size() - from, input.bytes.size() - at});
      std::memcpy(&input.bytes[at], &other.bytes[from], length);
      input.how += ", " + std::to_string(length) + " bytes of " + other.name + " from " +
                   std::to_string(from) + " written at " + std::to_string(at);
    }
  }

  void NoPicture(Input& input) {
    input.kind = Kind::kNoPicture;
    const std::size_t length = Below(4097);
    switch (Below(foreign_.empty() ? 4 : 6)) {
      case 0:
        input.bytes.resize(length);
        for (unsigned char& b : input.bytes) b = static_cast<unsigned char>(Next());
        input.how = std::to_string(length) + " random bytes";
        break;
      case 1:
        input.bytes.assign(length, 0);
        input.how = std::to_string(length) + " zero bytes";
        break;
      case 2:
        input.bytes.assign(length, 0xFF);
        input.how = std::to_string(length) + " bytes 0xFF";
        break;
      case 3: {
        static const char kText[] = "<html><body>not a picture</body></html>\r\n";
        input.bytes.clear();
        while (input.bytes.size() < length) {
          input.bytes.insert(input.bytes.end(), kText, kText + sizeof kText - 1);
        }
        input.bytes.resize(length);
        input.how = std::to_string(length) + " bytes of text";
        break;
      }
      default: {
        const std::size_t which = Below(foreign_.size());
        input.bytes = foreign_[which];
        input.how = "foreign file " + std::to_string(which);
        if (Below(2)) {
          input.bytes.resize(Below(input.bytes.size()));
          input.how += " cut to " + std::to_string(input.bytes.size()) + " bytes";
        }
        break;
      }
    }
  }

  const std::vector<Seed>& seeds_;
  std::vector<Bytes> foreign_;
  std::mt19937 random_;
};

// ---------------------------------------------------------------------------
// Counting and reporting.

struct Tally {
  int inputs = 0;
  int cutShort = 0;
  int noPicture = 0;
  int damaged = 0;
  int decoded = 0;
  int wrong = 0;
  std::string firstWrong;

  void Count(Kind kind) {
    ++inputs;
    if (kind == Kind::kCutShort) ++cutShort;
    if (kind == Kind::kNoPicture) ++noPicture;
    if (kind == Kind::kDamaged) ++damaged;
  }
  void Wrong(const std::string& what) {
    if (wrong++ < 5) firstWrong += "\n  " + what;
  }
};

void Report(const char* subject, const Tally& tally) {
  std::printf("%s: %d inputs (%d cut short, %d no picture, %d damaged), %d decoded\n", subject,
              tally.inputs, tally.cutShort, tally.noPicture, tally.damaged, tally.decoded);
  std::fflush(stdout);
  std::string key = subject;
  for (char& c : key) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  ::testing::Test::RecordProperty(key + "_inputs", tally.inputs);
  ::testing::Test::RecordProperty(key + "_decoded", tally.decoded);
}

bool MustFail(Kind kind) { return kind != Kind::kDamaged; }

struct Levels {
  unsigned gdiSlots;
  std::size_t privateBytes;
};

Levels Measure() { return {test::GdiHandleHighWater(), test::PrivateBytes()}; }

// One run of generated inputs through a decoder.
struct Campaign {
  const char* subject;
  std::vector<Seed> seeds;
  std::vector<Bytes> foreign;  // files of formats the decoder does not read
  std::uint32_t randomSeed;
  int inputs;
  // Whether the process's memory is checked: not for damaged PNG pictures,
  // whose refusal makes Wine's own PNG decoding (in GDI+ and in the
  // system's icon loader) leave kilobytes behind each time, tens of them
  // for an icon, beyond any caller's reach. The GDI mark is still checked.
  bool memoryChecked;
};

constexpr int kPngInputs = 2000;

// Tries every input of the campaign after a warm-up (the first inputs once
// more: whatever the decoders make once and keep is made by then), and
// checks that nothing is left behind. A decoder that leaked one object per
// input would raise the GDI handle mark by thousands; 16 slots of slack
// cover objects a damaged input happens to need at once. Memory: a leaked
// copy of the input (its global block, 4 to 26 KB) or a leaked image (tens
// of kilobytes) per input would be tens of megabytes over the run; 1 MB
// covers the heap's own growth (some 200 KB at most in these runs).
template <typename TryInput>
void RunCampaign(const Campaign& campaign, TryInput tryInput) {
  InputMaker warmUpMaker(campaign.seeds, campaign.foreign, campaign.randomSeed);
  Tally warmUp;
  for (int i = 0; i < kWarmUpInputs; ++i) tryInput(warmUpMaker.Make(i), warmUp);
  const Levels before = Measure();

  InputMaker maker(campaign.seeds, campaign.foreign, campaign.randomSeed);
  Tally tally;
  for (int i = 0; i < campaign.inputs; ++i) tryInput(maker.Make(i), tally);
  Report(campaign.subject, tally);
  EXPECT_EQ(tally.wrong, 0) << campaign.subject << ":" << tally.firstWrong;

  const Levels after = Measure();
  std::printf("%s: GDI slots %u -> %u, private KB %u -> %u\n", campaign.subject, before.gdiSlots,
              after.gdiSlots, static_cast<unsigned>(before.privateBytes / 1024),
              static_cast<unsigned>(after.privateBytes / 1024));
  std::fflush(stdout);
  EXPECT_LE(after.gdiSlots, before.gdiSlots + 16) << campaign.subject << ": GDI objects leak";
  if (campaign.memoryChecked) {
    EXPECT_LT(after.privateBytes, before.privateBytes + 1024 * 1024)
        << campaign.subject << ": memory leaks";
  }
}

// ---------------------------------------------------------------------------
// The decoders.

class DecoderCampaign : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureSkin();
    pngCut_ = CutOfFrameSprite();
    ASSERT_GT(pngCut_.size(), 100u);
  }

  Bytes pngCut_;
  GuardedBytes guarded_;
  CrashReport crashReport_;
};

int IcoCount(const Bytes& ico) { return ico[4] | ico[5] << 8; }

// The seeds themselves must decode, or the damaged inputs made from them
// would prove little.
TEST_F(DecoderCampaign, EverySeedDecodesWhole) {
  std::vector<Seed> icons = IcoSeeds();
  icons.push_back(PngIcoSeeds(pngCut_)[0]);
  for (const Seed& seed : icons) {
    for (int index = 0; index < IcoCount(seed.bytes); ++index) {
      HICON icon = IconFromIco(guarded_.Hold(seed.bytes), seed.bytes.size(), index);
      EXPECT_NE(icon, nullptr) << seed.name << " image " << index;
      if (icon) DestroyIcon(icon);
    }
  }
  for (const Seed& seed : BmpSeeds()) {
    HBITMAP bitmap = BitmapFromBmp(guarded_.Hold(seed.bytes), seed.bytes.size());
    EXPECT_NE(bitmap, nullptr) << seed.name;
    if (bitmap) DeleteObject(bitmap);
  }
  std::vector<Seed> pictures = PictureSeeds();
  for (const Seed& png : PngSeeds(pngCut_)) pictures.push_back(png);
  for (const Seed& seed : pictures) {
    HGLOBAL block = nullptr;
    GpImage* image =
        ImageFromBytes(guarded_.Hold(seed.bytes), seed.bytes.size(), nullptr, nullptr, &block);
    EXPECT_NE(image, nullptr) << seed.name;
    if (image) gdip::GdipDisposeImage(image);
    if (block) GlobalFree(block);
  }
}

// Every index outside the directory of an undamaged file gives nothing.
TEST_F(DecoderCampaign, IconFromIcoTakesOnlyIndicesInsideTheDirectory) {
  std::vector<Seed> icons = IcoSeeds();
  icons.push_back(PngIcoSeeds(pngCut_)[0]);
  Tally tally;
  for (const Seed& seed : icons) {
    const int count = IcoCount(seed.bytes);
    std::vector<int> indices = {INT_MIN, INT_MIN + 1, -65536,     -1000,       -2,     -1,
                                65535,   65536,       0x0FFFFFFF, INT_MAX - 1, INT_MAX};
    for (int index = count; index < count + 1200; ++index) indices.push_back(index);
    const unsigned char* bytes = guarded_.Hold(seed.bytes);
    for (int index : indices) {
      g_currentInput = seed.name + " at index " + std::to_string(index);
      tally.Count(Kind::kNoPicture);
      HICON icon = IconFromIco(bytes, seed.bytes.size(), index);
      if (icon) {
        tally.Wrong(g_currentInput + " gives an icon");
        DestroyIcon(icon);
      }
    }
  }
  Report("IconFromIco, indices outside the directory", tally);
  EXPECT_EQ(tally.wrong, 0) << tally.firstWrong;
}

// The images of a file with several lie one after the other: a cut loses
// the image asked for only when it falls before that image's end.
bool CutLosesImage(const Input& input, int index) {
  const Bytes& whole = input.seed->bytes;
  if (index < 0 || index >= IcoCount(whole)) return true;
  win32::IcoImage image = {};
  win32::FindIcoImage(whole.data(), whole.size(), index, &image);
  return input.bytes.size() < static_cast<std::size_t>(image.bytes - whole.data()) + image.size;
}

void TryIcon(const Input& input, int index, GuardedBytes& guarded, Tally& tally) {
  g_currentInput = input.how + ", index " + std::to_string(index);
  tally.Count(input.kind);
  int width = -1;
  int height = -1;
  HICON icon = IconFromIco(guarded.Hold(input.bytes), input.bytes.size(), index, &width, &height);
  if (!icon) return;
  ++tally.decoded;
  const bool mustFail = input.kind == Kind::kNoPicture || index < 0 ||
                        (input.kind == Kind::kCutShort && CutLosesImage(input, index));
  if (mustFail) tally.Wrong(g_currentInput + " gives an icon");
  ICONINFO info = {};
  if (GetIconInfo(icon, &info)) {
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
  } else {
    tally.Wrong(g_currentInput + " gives an icon the system does not know");
  }
  DestroyIcon(icon);
}

TEST_F(DecoderCampaign, IconFromIcoSurvivesDamagedIcons) {
  const std::vector<Bytes> foreign = {BytesOf(assets::kControlSprite),
                                      BytesOf(assets::kFrameSprite), BytesOf(assets::kThumbnail2),
                                      BytesOf(assets::kBackgroundPicture)};
  const Campaign campaigns[] = {
      {"IconFromIco", IcoSeeds(), foreign, 1001, kInputsPerDecoder * Scale(), true},
      {"IconFromIco, PNG icons", PngIcoSeeds(pngCut_), foreign, 1002, kPngInputs * Scale(), false},
  };
  for (const Campaign& campaign : campaigns) {
    // Mostly the first image; now and then the second, one past the
    // directory, far past it or a negative index.
    const int indices[] = {0, 0, 0, 0, 0, 0, 1, 2, -1, 1000, INT_MIN, INT_MAX};
    std::mt19937 pick(campaign.randomSeed);
    RunCampaign(campaign, [&](const Input& input, Tally& tally) {
      TryIcon(input, indices[pick() % 12], guarded_, tally);
    });
  }
}

void TryBitmap(const Input& input, GuardedBytes& guarded, Tally& tally) {
  g_currentInput = input.how;
  tally.Count(input.kind);
  HBITMAP bitmap = BitmapFromBmp(guarded.Hold(input.bytes), input.bytes.size());
  if (!bitmap) return;
  ++tally.decoded;
  if (MustFail(input.kind)) tally.Wrong(input.how + " gives a bitmap");
  BITMAP info = {};
  if (!GetObjectA(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) {
    tally.Wrong(input.how + " gives a bitmap of no size");
  }
  DeleteObject(bitmap);
}

TEST_F(DecoderCampaign, BitmapFromBmpSurvivesDamagedBitmaps) {
  const Campaign campaign = {"BitmapFromBmp",
                             BmpSeeds(),
                             {BytesOf(assets::kDefaultItemIcon), BytesOf(assets::kFrameSprite),
                              BytesOf(assets::kThumbnail5), BytesOf(assets::kBackgroundPicture)},
                             2002,
                             kInputsPerDecoder * Scale(),
                             true};
  RunCampaign(campaign,
              [this](const Input& input, Tally& tally) { TryBitmap(input, guarded_, tally); });
}

void TryImage(const Input& input, GuardedBytes& guarded, Tally& tally) {
  g_currentInput = input.how;
  tally.Count(input.kind);
  UINT width = 0xBAD;
  UINT height = 0xBAD;
  HGLOBAL block = nullptr;
  GpImage* image =
      ImageFromBytes(guarded.Hold(input.bytes), input.bytes.size(), &width, &height, &block);
  if (!image) {
    if (block || width != 0xBAD || height != 0xBAD) {
      tally.Wrong(input.how + " gives no image but fills in its outputs");
    }
    return;
  }
  ++tally.decoded;
  if (MustFail(input.kind)) tally.Wrong(input.how + " gives an image");
  UINT actualWidth = 0;
  UINT actualHeight = 0;
  gdip::GdipGetImageWidth(image, &actualWidth);
  gdip::GdipGetImageHeight(image, &actualHeight);
  if (!block || width != actualWidth || height != actualHeight || width == 0 || height == 0) {
    tally.Wrong(input.how + " gives an image without its block or size");
  }
  gdip::GdipDisposeImage(image);
  if (block) GlobalFree(block);
}

TEST_F(DecoderCampaign, ImageFromBytesSurvivesDamagedPictures) {
  const Campaign campaigns[] = {
      {"ImageFromBytes", PictureSeeds(), {}, 3003, kInputsPerDecoder * Scale(), true},
      {"ImageFromBytes, PNG pictures", PngSeeds(pngCut_), {}, 3004, kPngInputs * Scale(), false},
  };
  for (const Campaign& campaign : campaigns) {
    RunCampaign(campaign,
                [this](const Input& input, Tally& tally) { TryImage(input, guarded_, tally); });
  }
}

// ---------------------------------------------------------------------------
// The background picture: a load that fails leaves everything as it was.

// Everything a failed load must leave alone, but the pixels.
struct BackgroundLook {
  GpImage* image;
  HGLOBAL block;
  std::uint32_t width, height;
  // The background state's values (its brush as the handle it holds).
  struct {
    GpSolidFill* BackgroundBrush;
    std::int32_t BackgroundWidth, BackgroundHeight;
    COLORREF BackgroundColor;
  } background;
  ARGB brushColour;
  HBRUSH faceBrush;
  COLORREF faceBrushColour;
  GpSolidFill* faceFill;
  GpSolidFill* glow;
  GpSolidFill* text;
  ARGB faceFillColour, glowColour, textColour;
  std::vector<HBITMAP> cacheBitmaps;
  std::vector<HDC> caches;
};

ARGB FillColour(GpSolidFill* brush) {
  ARGB colour = 0;
  if (brush) gdip::GdipGetSolidFillColor(brush, &colour);
  return colour;
}

BackgroundLook LookOf(const std::vector<HWND>& windows) {
  const DrawingResources& r = Resources();
  LOGBRUSH face = {};
  GetObjectA(r.FaceBrush.get(), sizeof face, &face);
  BackgroundLook look = {};
  look.image = g_skinImage->Image;
  look.block = g_skinImage->MemoryBlock;
  look.width = g_skinImage->Width;
  look.height = g_skinImage->Height;
  look.background = {g_background.BackgroundBrush.get(), g_background.BackgroundWidth,
                     g_background.BackgroundHeight, g_background.BackgroundColor};
  look.brushColour = FillColour(g_background.BackgroundBrush.get());
  look.faceBrush = r.FaceBrush.get();
  look.faceBrushColour = face.lbColor;
  look.faceFill = r.FaceFillBrush.get();
  look.glow = r.GlowBrush;
  look.text = r.TextBrush;
  look.faceFillColour = FillColour(r.FaceFillBrush.get());
  look.glowColour = FillColour(r.GlowBrush);
  look.textColour = FillColour(r.TextBrush);
  for (HWND window : windows) {
    look.cacheBitmaps.push_back(ReadPropAs<HBITMAP>(window, prop::kCacheBitmap));
    look.caches.push_back(ReadPropAs<HDC>(window, prop::kCacheDC));
  }
  return look;
}

// The names of what differs; empty when nothing does.
std::string Differences(const BackgroundLook& a, const BackgroundLook& b) {
  std::string differ;
  auto check = [&differ](bool same, const char* name) {
    if (!same) differ += std::string(differ.empty() ? "" : ", ") + name;
  };
  check(a.image == b.image, "image");
  check(a.block == b.block, "memory block");
  check(a.width == b.width && a.height == b.height, "image size");
  check(a.background.BackgroundBrush == b.background.BackgroundBrush, "background brush");
  check(a.background.BackgroundWidth == b.background.BackgroundWidth &&
            a.background.BackgroundHeight == b.background.BackgroundHeight,
        "background size");
  check(a.background.BackgroundColor == b.background.BackgroundColor, "background colour");
  check(a.brushColour == b.brushColour, "background brush colour");
  check(a.faceBrush == b.faceBrush && a.faceBrushColour == b.faceBrushColour, "face brush");
  check(a.faceFill == b.faceFill && a.faceFillColour == b.faceFillColour, "face fill");
  check(a.glow == b.glow && a.glowColour == b.glowColour, "glow brush");
  check(a.text == b.text && a.textColour == b.textColour, "text brush");
  check(a.cacheBitmaps == b.cacheBitmaps, "cache bitmaps");
  check(a.caches == b.caches, "cache DCs");
  return differ;
}

std::vector<test::Pixels> PixelsOf(const std::vector<const test::AttachedFrame*>& windows) {
  std::vector<test::Pixels> pixels;
  for (const test::AttachedFrame* window : windows) {
    const int width = static_cast<int>(ReadProp(window->get(), prop::kCacheWidth));
    const int height = static_cast<int>(ReadProp(window->get(), prop::kCacheHeight));
    pixels.push_back(test::ReadPixels(window->cache(), 0, 0, width, height));
  }
  return pixels;
}

bool SamePixels(const std::vector<test::Pixels>& a, const std::vector<test::Pixels>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].width != b[i].width || a[i].height != b[i].height || a[i].data != b[i].data) {
      return false;
    }
  }
  return true;
}

std::vector<Seed> BackgroundSeeds() {
  std::vector<Seed> seeds = ThumbnailSeeds();
  seeds.push_back(PngSeed("cut of frame_sprite.png", CutOfFrameSprite()));
  return seeds;
}

class BackgroundCampaign : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureSkin();
    ASSERT_TRUE(
        Skin().SetBackgroundImageFromBytes(assets::kThumbnail2.data, assets::kThumbnail2.size));
  }
  void TearDown() override { Skin().SetBackgroundColor(kDefaultBackgroundColor); }

  GuardedBytes guarded_;
  CrashReport crashReport_;
};

// Without windows: every successful load renders each registered window
// again (some 10 ms each), which thousands of inputs cannot afford. The
// windows are the next test's.
TEST_F(BackgroundCampaign, SetBackgroundImageFromBytesChangesNothingWhenItFails) {
  const Campaign campaigns[] = {
      {"SetBackgroundImageFromBytes",
       ThumbnailSeeds(),
       {},
       4004,
       kInputsPerDecoder * Scale(),
       true},
      {"SetBackgroundImageFromBytes, PNG pictures",
       {PngSeed("cut of frame_sprite.png", CutOfFrameSprite())},
       {},
       4005,
       kPngInputs * Scale(),
       false},
  };
  for (const Campaign& campaign : campaigns) {
    int changed = 0;
    std::string firstChange;
    BackgroundLook look = LookOf({});
    RunCampaign(campaign, [&](const Input& input, Tally& tally) {
      g_currentInput = input.how;
      tally.Count(input.kind);
      if (Skin().SetBackgroundImageFromBytes(guarded_.Hold(input.bytes), input.bytes.size())) {
        ++tally.decoded;
        if (MustFail(input.kind)) tally.Wrong(input.how + " is taken");
        look = LookOf({});
        return;
      }
      const std::string differences = Differences(look, LookOf({}));
      if (!differences.empty() && changed++ < 5) {
        firstChange += "\n  " + input.how + " changes the " + differences;
      }
    });
    EXPECT_EQ(changed, 0) << campaign.subject << ":" << firstChange;
  }
}

// Two small registered windows of different layouts.
class BackgroundCampaignWithWindows : public BackgroundCampaign {
 protected:
  static test::AttachedFrame::Options Small() {
    test::AttachedFrame::Options o;
    o.x = 20;
    o.y = 20;
    o.width = 240;
    o.height = 140;
    return o;
  }
  static test::AttachedFrame::Options WithMaximise() {
    test::AttachedFrame::Options o;
    o.x = 300;
    o.y = 20;
    o.width = 200;
    o.height = 120;
    o.banner = 60;
    o.status = 0;
    o.maximize = true;
    o.help = false;
    return o;
  }

  std::vector<test::Pixels> Pixels() const { return PixelsOf({&first_, &second_}); }
  BackgroundLook Look() const { return LookOf({first_.get(), second_.get()}); }

  test::AttachedFrame first_{Small()};
  test::AttachedFrame second_{WithMaximise()};
};

// Damaged inputs, some of which load: after each one that fails, both
// windows keep their caches and every pixel in them. Then a batch of
// inputs that must all fail, compared before and after.
TEST_F(BackgroundCampaignWithWindows, FailedLoadsLeaveTheWindowsPixelForPixel) {
  const std::vector<Seed> seeds = BackgroundSeeds();
  InputMaker maker(seeds, {}, 5005);
  Tally tally;
  int changed = 0;
  std::string firstChange;
  BackgroundLook look = Look();
  std::vector<test::Pixels> pixels = Pixels();
  for (int i = 0; i < 1000; ++i) {
    const Input input = maker.Make(i);
    g_currentInput = input.how;
    tally.Count(input.kind);
    if (Skin().SetBackgroundImageFromBytes(guarded_.Hold(input.bytes), input.bytes.size())) {
      ++tally.decoded;
      if (MustFail(input.kind)) tally.Wrong(input.how + " is taken");
      if (Look().cacheBitmaps == look.cacheBitmaps && changed++ < 5) {
        firstChange += "\n  " + input.how + " is taken but renders no window again";
      }
      look = Look();
      pixels = Pixels();
      continue;
    }
    const std::string differences = Differences(look, Look());
    if (!differences.empty() && changed++ < 5) {
      firstChange += "\n  " + input.how + " changes the " + differences;
    }
    if (!SamePixels(pixels, Pixels()) && changed++ < 5) {
      firstChange += "\n  " + input.how + " changes the pixels of a window";
    }
  }
  Report("SetBackgroundImageFromBytes with windows", tally);
  EXPECT_EQ(tally.wrong, 0) << tally.firstWrong;
  EXPECT_EQ(changed, 0) << firstChange;

  Tally batch;
  look = Look();
  pixels = Pixels();
  for (int i = 1000; batch.inputs < 1000; ++i) {
    const Input input = maker.Make(i);
    if (!MustFail(input.kind)) continue;
    g_currentInput = input.how;
    batch.Count(input.kind);
    if (Skin().SetBackgroundImageFromBytes(guarded_.Hold(input.bytes), input.bytes.size())) {
      batch.Wrong(input.how + " is taken");
      break;
    }
  }
  Report("SetBackgroundImageFromBytes, one batch of failures", batch);
  EXPECT_EQ(batch.wrong, 0) << batch.firstWrong;
  EXPECT_EQ(Differences(look, Look()), "");
  EXPECT_TRUE(SamePixels(pixels, Pixels()));
}

// ---------------------------------------------------------------------------
// Files that are no picture, or no file.

class TempFolder {
 public:
  TempFolder() {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    path_ = std::string(temp) + "skin-bad-input-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(path_.c_str(), nullptr);
  }
  ~TempFolder() {
    for (const std::string& file : files_) DeleteFileA(file.c_str());
    for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder) {
      RemoveDirectoryA(folder->c_str());
    }
    RemoveDirectoryA(path_.c_str());
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Paths inside; names are UTF-8.
  std::string Path(const char* utf8Name) const {
    return path_ + "\\" + win32::Utf8ToAnsi(utf8Name);
  }
  std::string File(const char* utf8Name, const Bytes& bytes) {
    const std::string path = Path(utf8Name);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    if (!bytes.empty()) {
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
    CloseHandle(file);
    files_.push_back(path);
    return path;
  }
  std::string Folder(const char* utf8Name) {
    const std::string path = Path(utf8Name);
    CreateDirectoryA(path.c_str(), nullptr);
    folders_.push_back(path);
    return path;
  }

 private:
  std::string path_;
  std::vector<std::string> files_;
  std::vector<std::string> folders_;
};

Bytes Prefix(const EmbeddedFile& file, std::size_t length) {
  return Bytes(file.data, file.data + length);
}

TEST_F(BackgroundCampaignWithWindows, SetBackgroundImageFromFileRefusesWhatIsNoPicture) {
  TempFolder folder;
  const Bytes png = BytesOf(assets::kFrameSprite);
  const Bytes jpeg = BytesOf(assets::kBackgroundPicture);
  const std::string locked = folder.File("locked.jpg", jpeg);
  HANDLE holder = CreateFileA(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  const std::string chineseFolder = folder.Folder("图片文件夹");

  struct Case {
    const char* what;
    std::string path;
    bool isPath;  // false: a null path
  };
  const Case cases[] = {
      {"a missing file", folder.Path("no-such-picture.jpg"), true},
      {"a file in a missing folder", folder.Path("no-such-folder\\picture.jpg"), true},
      {"a folder", folder.Folder("pictures.jpg"), true},
      {"a folder with a trailing backslash", folder.Folder("more-pictures") + "\\", true},
      {"an empty file", folder.File("empty.png", {}), true},
      {"a file of text", folder.File("text.png", Bytes(100, 'x')), true},
      {"random bytes", folder.File("random.jpg", Pattern(3000, 7)), true},
      {"a PNG with its header alone", folder.File("header.png", Prefix(assets::kFrameSprite, 33)),
       true},
      {"a PNG cut in its pixels",
       folder.File("cut.png", Prefix(assets::kFrameSprite, png.size() / 2)), true},
      {"a PNG without its last pixel bytes",
       folder.File("cut-late.png", Prefix(assets::kFrameSprite, PngPictureEnd(png) - 20)), true},
      {"a JPEG with its headers alone",
       folder.File("header.jpg", Prefix(assets::kBackgroundPicture, 200)), true},
      {"a JPEG cut in half",
       folder.File("half.jpg", Prefix(assets::kBackgroundPicture, jpeg.size() / 2)), true},
      {"a JPEG without its last byte",
       folder.File("almost.jpg", Prefix(assets::kBackgroundPicture, jpeg.size() - 1)), true},
      {"a missing file of Chinese name", folder.Path("不存在的背景.jpg"), true},
      {"a truncated JPEG of Chinese name",
       folder.File("截断的背景图片.jpg", Prefix(assets::kBackgroundPicture, jpeg.size() / 3)),
       true},
      {"a truncated PNG of Chinese name",
       folder.File("截断的精灵图.png", Prefix(assets::kFrameSprite, png.size() / 3)), true},
      {"garbage of Chinese name", folder.File("乱码.png", Pattern(500, 9)), true},
      {"a folder of Chinese name", chineseFolder, true},
      {"a missing file in a folder of Chinese name",
       chineseFolder + "\\" + win32::Utf8ToAnsi("背景.jpg"), true},
      {"a file another handle holds without sharing", locked, true},
      {"a name with wildcards", folder.Path("*.jpg"), true},
      {"a path longer than MAX_PATH", folder.Path(std::string(300, 'a').c_str()) + ".jpg", true},
      {"an empty path", "", true},
      {"no path", "", false},
  };

  const BackgroundLook look = Look();
  const std::vector<test::Pixels> pixels = Pixels();
  for (const Case& c : cases) {
    EXPECT_FALSE(Skin().SetBackgroundImageFromFile(c.isPath ? c.path.c_str() : nullptr)) << c.what;
    EXPECT_EQ(Differences(look, Look()), "") << c.what;
    EXPECT_TRUE(SamePixels(pixels, Pixels())) << c.what;
  }
  CloseHandle(holder);
  std::printf("SetBackgroundImageFromFile: %d paths tried\n",
              static_cast<int>(sizeof cases / sizeof cases[0]));
  std::fflush(stdout);
}

}  // namespace
