// The program's one skin object; the engine fills its table in
// (skin/engine/skin_operations). Without the object, a table of operations
// that do nothing stands in, so that a late call (a window message after
// the exit routine ran, say) changes nothing and touches nothing released.
#include "skin/core/skin_manager.h"

#include "skin/core/drawing_resources.h"
#include "skin/core/window_registry.h"

namespace skin {

SkinManager* g_skinManager = nullptr;

namespace {

constexpr SkinOperations kInert = {
    [](SkinManager*) {},
    [](const SkinManager*) -> SkinManager* { return nullptr; },
    [](const void*, std::size_t) { return false; },
    [](const char*) { return false; },
    [] {},
    [](GpImage*) -> COLORREF { return 0; },
    [](COLORREF) { return false; },
    [](HWND, std::optional<std::int32_t>, std::optional<std::int32_t>, std::optional<bool>,
       std::optional<bool>, bool, bool, bool, std::optional<std::int32_t>,
       std::optional<std::int32_t>) { return false; },
    [] {},
    [] {},
    [](HWND, const char*) {},
    [](HWND, const char*, const void*, std::size_t, std::optional<HWND>,
       std::optional<EventRoutine>) -> std::int32_t { return 0; },
    [](HWND, const char*) -> std::int32_t { return 0; },
    [](HWND, const char*) -> std::int32_t { return 0; },
    [](WindowRecord&, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
       std::int32_t, const char*, std::optional<HICON>) -> std::int32_t { return 0; },
    [](HWND, EventRoutine) {},
    [](HWND, EventRoutine) {},
    [](HWND, std::optional<std::int32_t>, std::optional<std::int32_t>) { return false; },
    [](COLORREF) {},
    []() -> COLORREF { return 0; },
};

}  // namespace

const SkinOperations& Skin() { return SkinObjectsExist() ? *g_skinManager->operations : kInert; }

bool SkinObjectsExist() { return g_skinManager && g_drawingResources && g_windowRegistry; }

}  // namespace skin
