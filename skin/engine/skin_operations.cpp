// The operation table of the skin object.
#include "skin/engine/skin_operations.h"

#include "skin/core/background.h"
#include "skin/engine/attachment.h"
#include "skin/frame/rendering.h"
#include "skin/items/tabs.h"

namespace skin {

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
    AttachWindow,
    SkinChildControls,
    RedrawAllWindows,
    SetStatusText,
    AddTab,
    SelectTab,
    RemoveTab,
    AddItem,
    SetHelpClickHandler,
    SetMainMenuClickHandler,
    EnableSizing,
    SetFaceColor,
    GetFaceColor,
};

}  // namespace

SkinManager* NewSkinManager() { return new SkinManager{&kOperations}; }

}  // namespace skin
