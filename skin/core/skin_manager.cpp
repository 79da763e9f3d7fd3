// The operation table of the skin object.
#include "skin/core/skin_manager.h"

#include "skin/core/background.h"
#include "skin/frame/rendering.h"

SkinManager* g_skinManager = nullptr;

namespace {

// The object holds no state, so destroying it has nothing to undo.
void Destroy(SkinManager*) {}

SkinManager* Copy(const SkinManager* self) { return new SkinManager{self->operations}; }

constexpr SkinOperations kOperations = {
    Destroy,
    Copy,
    SetBackgroundImageFromBytes,
    SetBackgroundImageFromFile,
    RefreshBackground,
    GetImageAverageColor,
    SetBackgroundColor,
    nullptr,  // AttachWindow
    nullptr,  // SkinChildControls
    RedrawAllWindows,
    nullptr,  // SetStatusText
    nullptr,  // AddTab
    nullptr,  // SelectTab
    nullptr,  // RemoveTab
    AddItem,
    nullptr,  // SetHelpClickHandler
    nullptr,  // SetMainMenuClickHandler
    nullptr,  // EnableSizing
    SetFaceColor,
    GetFaceColor,
};

}  // namespace

SkinManager* NewSkinManager() { return new SkinManager{&kOperations}; }
