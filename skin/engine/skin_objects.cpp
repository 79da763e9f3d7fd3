// Creating and releasing the program-wide skin objects.
#include "skin/engine/skin_objects.h"

#include "skin/core/drawing_resources.h"
#include "skin/core/scaled_resources.h"
#include "skin/core/skin_image.h"
#include "skin/core/skin_manager.h"
#include "skin/core/window_registry.h"
#include "skin/engine/attachment.h"
#include "skin/engine/skin_operations.h"
#include "skin/items/accessibility.h"
#include "win32/failure_trace.h"
#include "win32/scoped_handle.h"

namespace skin {
namespace {

// Sees every window of the engine's thread go, whatever its procedure does
// with WM_DESTROY: a window subclassed after the engine may never pass it
// on, and its record, caches and pages must not outlive it (its handle can
// come back as another window's).
win32::ScopedHook g_destructionWatch;

LRESULT CALLBACK WatchDestruction(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_DESTROYWND && SkinObjectsExist()) {
    const HWND window = reinterpret_cast<HWND>(wParam);
    if (FindRecord(window)) ForgetAttachedWindow(window);
    ForgetPage(window);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

void CreateSkinObjects() {
  g_skinManager = NewSkinManager();
  g_drawingResources = new DrawingResources{};
  g_skinImage = NewSkinImage();
  g_windowRegistry = new WindowRegistry{};
  g_destructionWatch.reset(
      win32::Traced(SetWindowsHookExA(WH_CBT, WatchDestruction, nullptr, GetCurrentThreadId()),
                    "SetWindowsHookEx (window destruction)"));
}

void ReleaseSkinObjects() {
  g_destructionWatch.reset();
  ForgetAccessibleObjects();
  g_skinManager->operations->Destroy(g_skinManager);
  delete g_skinManager;
  g_skinManager = nullptr;

  ReleaseScaledResources();
  delete g_drawingResources;
  g_drawingResources = nullptr;

  g_skinImage->operations->Destroy(g_skinImage);
  delete g_skinImage;
  g_skinImage = nullptr;

  // Each item's text, then its rectangle, then the item; then the record.
  for (auto& record : g_windowRegistry->records) {
    for (auto& item : record->Items) {
      item->szText.reset();
      item->rcItem.reset();
      item.reset();
    }
    record->Items.clear();
    record.reset();
  }
  delete g_windowRegistry;
  g_windowRegistry = nullptr;
}

}  // namespace skin
