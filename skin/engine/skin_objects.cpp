// Creating and releasing the program-wide skin objects.
#include "skin/engine/skin_objects.h"

#include "skin/core/drawing_resources.h"
#include "skin/core/skin_image.h"
#include "skin/core/skin_manager.h"
#include "skin/core/window_registry.h"
#include "skin/engine/skin_operations.h"

namespace skin {

void CreateSkinObjects() {
  g_skinManager = NewSkinManager();
  g_drawingResources = new DrawingResources{};
  g_skinImage = NewSkinImage();
  g_windowRegistry = new WindowRegistry{};
}

void ReleaseSkinObjects() {
  g_skinManager->operations->Destroy(g_skinManager);
  delete g_skinManager;
  g_skinManager = nullptr;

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
