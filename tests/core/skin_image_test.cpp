// The background picture's own object: a copy of it and the original are
// released independently, each exactly once.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "assets/embedded_assets.h"
#include "skin/core/skin_image.h"
#include "skin/core/skin_manager.h"
#include "tests/support/import_patch.h"
#include "tests/support/test_bytes.h"
#include "tests/support/test_windows.h"

using namespace skin;

namespace {

// Every image the program disposes of and every global block it frees
// while a ReleaseRecorder lives; the calls go on to the system.
std::vector<const void*> g_disposed;
std::vector<const void*> g_freed;
// The replacement functions get no context argument, so they find the system's function through
// these pointers. They are set only while a ReleaseRecorder lives, and one recorder at a time can
// use them.
const test::ImportPatch* g_disposePatch = nullptr;
const test::ImportPatch* g_freePatch = nullptr;

GpStatus WINGDIPAPI RecordDispose(GpImage* image) {
  // The address is noted before the call goes on; afterwards it is only a number to compare, no
  // longer an object to use.
  g_disposed.push_back(image);
  return g_disposePatch->original<GpStatus(WINGDIPAPI*)(GpImage*)>()(image);
}

HGLOBAL WINAPI RecordFree(HGLOBAL block) {
  g_freed.push_back(block);
  return g_freePatch->original<HGLOBAL(WINAPI*)(HGLOBAL)>()(block);
}

// Starts each recording with empty lists and points the two globals at its own patches. Copying is
// ruled out because the globals hold the addresses of this object's members.
class ReleaseRecorder {
 public:
  ReleaseRecorder() {
    g_disposed.clear();
    g_freed.clear();
    g_disposePatch = &dispose_;
    g_freePatch = &free_;
  }
  ~ReleaseRecorder() {
    g_disposePatch = nullptr;
    g_freePatch = nullptr;
  }
  ReleaseRecorder(const ReleaseRecorder&) = delete;
  ReleaseRecorder& operator=(const ReleaseRecorder&) = delete;

  // Both patches must be in place before a count means anything: an unpatched call would leave it
  // at 0, which looks the same as no release.
  bool installed() const { return dispose_.patched() && free_.patched(); }
  // Counts by address alone and never follows the pointer, so it can be asked about an image that
  // is already gone.
  static long Disposals(const void* image) {
    return std::count(g_disposed.begin(), g_disposed.end(), image);
  }
  static long Frees(const void* block) { return std::count(g_freed.begin(), g_freed.end(), block); }

 private:
  test::ImportPatch dispose_{"gdiplus.dll", "GdipDisposeImage",
                             reinterpret_cast<const void*>(&RecordDispose)};
  test::ImportPatch free_{"kernel32.dll", "GlobalFree", reinterpret_cast<const void*>(&RecordFree)};
};

std::string PictureFile() {
  char folder[MAX_PATH];
  // GetTempPathA ends the folder with a backslash, so the file name is appended directly. The
  // caller deletes the file.
  GetTempPathA(MAX_PATH, folder);
  // A name of the process's own: the cases run side by side.
  const std::string path = std::string(folder) + "skin-image-copy-test-" +
                           std::to_string(GetCurrentProcessId()) + ".jpg";
  test::WriteFileBytes(
      path, test::Bytes(assets::kBackgroundPicture.data,
                        assets::kBackgroundPicture.data + assets::kBackgroundPicture.size));
  return path;
}

// As ReleaseSkinObjects ends the program's one picture.
void DestroyAndDelete(SkinImage* image) {
  // Destroy comes first because it is reached through the object and works on it; the delete then
  // frees the object itself.
  image->operations->Destroy(image);
  delete image;
}

// One combination of where the picture comes from and which of the two objects goes first; the
// four cases below cover them all.
struct CopyCase {
  const char* name;
  bool fromFile;       // else from bytes, with a memory block
  bool copyGoesFirst;  // else the original goes first
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of its
// raw bytes.
void PrintTo(const CopyCase& c, std::ostream* out) { *out << c.name; }

class SkinImageCopy : public ::testing::TestWithParam<CopyCase> {};

TEST_P(SkinImageCopy, LeavesTheOtherDrawingWhenOneGoesAndEachIsReleasedOnce) {
  test::EnsureSkin();
  const CopyCase& c = GetParam();
  const std::string path = PictureFile();
  SkinImage* original = NewSkinImage();
  ASSERT_TRUE(c.fromFile
                  ? original->operations->LoadFromFile(original, path.c_str())
                  : original->operations->LoadFromBytes(original, assets::kBackgroundPicture.data,
                                                        assets::kBackgroundPicture.size));
  // Taken before the copy is made, as the measure for whichever object is left after the first
  // release.
  const COLORREF colour = Skin().GetImageAverageColor(original->Image);

  // Starts after loading, so that whatever loading itself releases is not counted.
  ReleaseRecorder recorder;
  ASSERT_TRUE(recorder.installed());
  SkinImage* copy = original->operations->Copy(original);
  ASSERT_NE(copy, nullptr);
  // Both objects share one table of operations; the picture and the memory block, checked below,
  // must be separate.
  EXPECT_EQ(copy->operations, original->operations);
  EXPECT_EQ(copy->Width, original->Width);
  EXPECT_EQ(copy->Height, original->Height);
  ASSERT_NE(copy->Image, nullptr);
  EXPECT_NE(copy->Image, original->Image);
  if (c.fromFile) {
    // A picture loaded from a file has no memory block, and so its copy has none either.
    EXPECT_EQ(copy->MemoryBlock, nullptr);
  } else {
    EXPECT_NE(copy->MemoryBlock, nullptr);
    EXPECT_NE(copy->MemoryBlock, original->MemoryBlock);
  }

  SkinImage* first = c.copyGoesFirst ? copy : original;
  SkinImage* second = c.copyGoesFirst ? original : copy;
  // The handles are kept in locals because the objects are deleted below; reading first->Image
  // after that would touch freed memory.
  const GpImage* firstImage = first->Image;
  const HGLOBAL firstBlock = first->MemoryBlock;
  GpImage* secondImage = second->Image;
  const HGLOBAL secondBlock = second->MemoryBlock;
  DestroyAndDelete(first);
  EXPECT_EQ(ReleaseRecorder::Disposals(secondImage), 0) << "the other's picture went too";
  if (secondBlock) {
    EXPECT_EQ(ReleaseRecorder::Frees(secondBlock), 0) << "the other's block went too";
  }
  // An average needs the pixels, so this fails if the remaining image depended on something the
  // first release took away.
  EXPECT_EQ(Skin().GetImageAverageColor(secondImage), colour) << "the other draws as before";

  DestroyAndDelete(second);
  // The lists cover both releases: 0 here would mean a leak and 2 a double release.
  EXPECT_EQ(ReleaseRecorder::Disposals(firstImage), 1);
  EXPECT_EQ(ReleaseRecorder::Disposals(secondImage), 1);
  for (const HGLOBAL block : {firstBlock, secondBlock}) {
    // In the file cases both blocks are null, and there is nothing to count.
    if (block) {
      EXPECT_EQ(ReleaseRecorder::Frees(block), 1);
    }
  }
  DeleteFileA(path.c_str());
}

// The names become part of the test names, where GoogleTest allows only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Orders, SkinImageCopy,
                         ::testing::Values(CopyCase{"FromBytesCopyGoesFirst", false, true},
                                           CopyCase{"FromBytesOriginalGoesFirst", false, false},
                                           CopyCase{"FromFileCopyGoesFirst", true, true},
                                           CopyCase{"FromFileOriginalGoesFirst", true, false}),
                         [](const ::testing::TestParamInfo<CopyCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
