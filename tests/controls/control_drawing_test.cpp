// Drawing skinned buttons: the faces and their stretching compared with the
// control sprite pixel for pixel, the text compared with DrawTextA of the
// same text, owner-draw requests, and real buttons painted on the screen.
#include "skin/controls/control_drawing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "skin/controls/control_discovery.h"
#include "skin/core/drawing_resources.h"
#include "skin/core/window_properties.h"
#include "tests/support/test_windows.h"
#include "win32/scoped_gdi.h"

using namespace skin;

namespace {

// A bitmap in a memory DC, of the sprite's format.
class Canvas {
 public:
  // Relies on the order of the members: the DC and the bitmap must exist before the selection, and
  // the selection is undone before they are deleted. The white ground gives pixels that nothing
  // drew on a known value.
  Canvas(int width, int height)
      : width_(width),
        height_(height),
        memory_(Resources().SpriteDC),
        bitmap_(CreateCompatibleBitmap(Resources().SpriteDC, width, height)),
        selection_(memory_.get(), bitmap_.get()) {
    const RECT all = {0, 0, width, height};
    FillRect(memory_.get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  HDC dc() const { return memory_.get(); }
  test::Pixels Pixels() const { return test::ReadPixels(memory_.get(), 0, 0, width_, height_); }

 private:
  int width_;
  int height_;
  win32::ScopedMemoryDC memory_;
  win32::ScopedBitmap bitmap_;
  win32::ScopedSelection selection_;
};

// Reads straight from the sprite, so expected faces do not pass through the drawing code under
// test.
test::Pixels Sprite(int x, int y, int width, int height) {
  return test::ReadPixels(Resources().SpriteDC, x, y, width, height);
}

// Copies row by row in the layout Pixels uses, so parts can be compared with Same. The rectangle
// must lie inside the source.
test::Pixels Part(const test::Pixels& pixels, int x, int y, int width, int height) {
  test::Pixels part;
  part.width = width;
  part.height = height;
  for (int row = y; row < y + height; ++row) {
    for (int column = x; column < x + width; ++column) part.data.push_back(pixels.at(column, row));
  }
  return part;
}

bool Same(const test::Pixels& a, const test::Pixels& b) {
  return a.width == b.width && a.height == b.height && a.data == b.data;
}

// Swaps red and blue: a COLORREF has red in its low byte, Pixels has it in the high one.
std::uint32_t Rgb(COLORREF color) {
  return GetRValue(color) << 16 | GetGValue(color) << 8 | GetBValue(color);
}

constexpr char kSpyPrevious[] = "ControlsTest_SpyPrevious";
// Differs from the 1 that the engine answers, so the result alone tells who handled a request.
constexpr LRESULT kSpyDrawItemResult = 0x5EED;
// The control ids and, below, the structure pointers of the requests that got through, entry for
// entry.
std::vector<UINT> g_spiedDrawItems;
std::vector<LPARAM> g_spiedDrawItemData;

// Records the owner-draw requests that get past the engine and answers
// them with its own result.
LRESULT CALLBACK SpyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Answered here and not passed on, so the window's own procedure cannot change the result.
  if (message == WM_DRAWITEM) {
    g_spiedDrawItems.push_back(static_cast<UINT>(wParam));
    g_spiedDrawItemData.push_back(lParam);
    return kSpyDrawItemResult;
  }
  return CallWindowProcA(ReadPropAs<WNDPROC>(window, kSpyPrevious), window, message, wParam,
                         lParam);
}

void Spy(HWND window) {
  WriteProp(window, kSpyPrevious,
            SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SpyProc)));
}

class ControlDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureSkin();
    // A real mouse over a visible button would make it hot.
    SetCursorPos(0, 0);
  }

  HWND CreateButton(const char* text, int width, int height, LONG style = BS_PUSHBUTTON,
                    int id = 100) {
    return CreateWindowExA(0, "Button", text, WS_CHILD | WS_VISIBLE | style, 10, 10, width, height,
                           parent_.get(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleA(nullptr), nullptr);
  }

  // A button skinned as discovery does it.
  HWND MakeButton(const char* text, int width, int height) {
    HWND button = CreateButton(text, width, height);
    // Walks all of the parent's children, so a button made earlier is visited again and the parent
    // is subclassed on the first call.
    SkinChildrenOf(parent_.get());
    return button;
  }

  // Draws into a canvas of the button's own size, off the screen, so the button need not be
  // visible or repainted.
  static test::Pixels Draw(HWND button) {
    RECT box;
    GetWindowRect(button, &box);
    Canvas canvas(box.right - box.left, box.bottom - box.top);
    DrawSkinnedButton(button, canvas.dc());
    return canvas.Pixels();
  }

  // The button's face with the text drawn over it as given.
  static test::Pixels WithText(HWND button, const std::string& text, HFONT font, UINT format,
                               RECT box) {
    // The caption is kept here, emptied so that DrawSkinnedButton draws just the face, and put
    // back before returning. Captions must fit into 255 characters.
    char kept[256] = {};
    GetWindowTextA(button, kept, sizeof kept);
    SetWindowTextA(button, "");
    RECT size;
    GetWindowRect(button, &size);
    Canvas canvas(size.right - size.left, size.bottom - size.top);
    DrawSkinnedButton(button, canvas.dc());
    SetWindowTextA(button, kept);
    win32::ScopedSelection selection(canvas.dc(), font);
    // Without this, DrawTextA would fill the box behind the letters and cover the face.
    SetBkMode(canvas.dc(), TRANSPARENT);
    DrawTextA(canvas.dc(), text.c_str(), -1, &box, format);
    return canvas.Pixels();
  }

  test::TestWindow parent_{50, 50, 400, 300};
};

// The state cells are 40 pixels wide and lie side by side. At exactly 40 x 23 nothing is
// stretched, so the button must equal its cell. Disabled wins over the stored state, and a state
// outside the known ones gives the normal cell.
TEST_F(ControlDrawing, AButtonOfTheCellSizeShowsItsStateCell) {
  struct Case {
    const char* what;
    bool enabled;
    std::intptr_t state;
    int cellX;
  } cases[] = {
      {"normal", true, 0, 0},
      {"hot", true, 1, 40},
      {"pressed", true, 2, 80},
      {"an unknown state", true, 7, 0},
      {"disabled", false, 0, 120},
      {"disabled and hot", false, 1, 120},
      {"disabled and pressed", false, 2, 120},
  };
  HWND button = MakeButton("", 40, 23);
  for (const Case& c : cases) {
    EnableWindow(button, c.enabled);
    WriteProp(button, prop::kDrawState, c.state);
    EXPECT_TRUE(Same(Draw(button), Sprite(c.cellX, 0, 40, 23))) << c.what;
  }
}

// Each cell splits into 5 x 5 corners and a 30 x 13 middle. At 100 x 30 the corners stay as they
// are, the centre becomes 90 x 20 and the edges stretch along one direction only.
TEST_F(ControlDrawing, ALargerButtonKeepsTheCornersAndStretchesTheRest) {
  struct Case {
    const char* what;
    int width;
    int height;
    std::intptr_t state;
    int cellX;
  } cases[] = {
      {"100 x 30, normal", 100, 30, 0, 0},
      {"60 x 40, pressed", 60, 40, 2, 80},
      {"200 x 23, hot", 200, 23, 1, 40},
  };
  for (const Case& c : cases) {
    HWND button = MakeButton("", c.width, c.height);
    WriteProp(button, prop::kDrawState, c.state);
    const test::Pixels drawn = Draw(button);
    const int w = c.width;
    const int h = c.height;
    const int sx = c.cellX;

    // The corners, unscaled.
    EXPECT_TRUE(Same(Part(drawn, 0, 0, 5, 5), Sprite(sx, 0, 5, 5))) << c.what;
    EXPECT_TRUE(Same(Part(drawn, w - 5, 0, 5, 5), Sprite(sx + 35, 0, 5, 5))) << c.what;
    EXPECT_TRUE(Same(Part(drawn, 0, h - 5, 5, 5), Sprite(sx, 18, 5, 5))) << c.what;
    EXPECT_TRUE(Same(Part(drawn, w - 5, h - 5, 5, 5), Sprite(sx + 35, 18, 5, 5))) << c.what;

    // Edges and centre: the cell's middle parts stretched into place.
    Canvas expected(w, h);
    // Destination first, then the source in the sprite. Starting at sx picks the cell of the
    // state: for the pressed button the top edge comes from x 85.
    const struct {
      int dx, dy, dw, dh, sx, sy, sw, sh;
    } stretched[] = {
        {5, 0, w - 10, 5, sx + 5, 0, 30, 5},        // top
        {0, 5, 5, h - 10, sx, 5, 5, 13},            // left
        {5, 5, w - 10, h - 10, sx + 5, 5, 30, 13},  // centre
        {w - 5, 5, 5, h - 10, sx + 35, 5, 5, 13},   // right
        {5, h - 5, w - 10, 5, sx + 5, 18, 30, 5},   // bottom
    };
    for (const auto& p : stretched) {
      StretchBlt(expected.dc(), p.dx, p.dy, p.dw, p.dh, Resources().SpriteDC, p.sx, p.sy, p.sw,
                 p.sh, SRCCOPY);
    }
    const test::Pixels reference = expected.Pixels();
    // Compares these five parts only. The corners of the reference canvas are still white and were
    // checked against the sprite above.
    for (const auto& p : stretched) {
      EXPECT_TRUE(
          Same(Part(drawn, p.dx, p.dy, p.dw, p.dh), Part(reference, p.dx, p.dy, p.dw, p.dh)))
          << c.what << ", part at " << p.dx << "," << p.dy;
    }
    DestroyWindow(button);
  }
}

// Draws each caption three ways: by the button code, as expected, and in a way that is wrong in
// one respect, such as the font or a missing format flag. The drawing must equal the expected one.
TEST_F(ControlDrawing, TextIsCentredOnOneLineInTheButtonsFont) {
  // Without antialiasing the letters have hard edges and do not blend with the face behind them.
  win32::ScopedGdiObject<HFONT> large(CreateFontA(-18, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET,
                                                  0, 0, NONANTIALIASED_QUALITY, 0, "Tahoma"));
  HFONT fallback = static_cast<HFONT>(GetStockObject(OEM_FIXED_FONT));
  HFONT system = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  constexpr UINT kFormat = DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS;

  struct Case {
    const char* what;
    const char* text;
    int width;
    int height;
    HFONT buttonFont;
    HFONT expectedFont;
    // A plausible wrong drawing the comparison must tell apart.
    HFONT wrongFont;
    UINT wrongFormat;
  } cases[] = {
      {"no font: the fallback font", "OK", 100, 30, nullptr, fallback, system, kFormat},
      {"the button's font", "OK", 100, 30, large.get(), large.get(), fallback, kFormat},
      {"centred vertically", "Middle", 100, 40, nullptr, fallback, fallback,
       DT_SINGLELINE | DT_CENTER | DT_END_ELLIPSIS},
      {"too long: an ellipsis", "A caption far too long for it", 60, 23, nullptr, fallback,
       fallback, DT_SINGLELINE | DT_CENTER | DT_VCENTER},
      {"too long in the button's font", "Another caption too long", 70, 30, large.get(),
       large.get(), large.get(), DT_SINGLELINE | DT_CENTER | DT_VCENTER},
  };
  for (const Case& c : cases) {
    HWND button = MakeButton(c.text, c.width, c.height);
    // A null font takes any font away again, which is how the fallback cases are set up.
    SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(c.buttonFont), FALSE);
    const RECT box = {0, 0, c.width, c.height};

    const test::Pixels drawn = Draw(button);
    const test::Pixels expected = WithText(button, c.text, c.expectedFont, kFormat, box);
    const test::Pixels wrong = WithText(button, c.text, c.wrongFont, c.wrongFormat, box);
    // Proves that the case means something. If the wrong drawing looked the same, a match below
    // would say nothing about the font or the flag.
    ASSERT_FALSE(Same(expected, wrong)) << c.what << ": the case cannot tell the two apart";
    EXPECT_TRUE(Same(drawn, expected)) << c.what;
    DestroyWindow(button);
  }
}

// A request is drawn only when its type is a button and its window is a skinned one. Otherwise the
// parent's former procedure gets it unchanged, and its answer goes back to the sender.
TEST_F(ControlDrawing, OwnerDrawRequestsForOtherControlsAreForwarded) {
  Spy(parent_.get());  // ContainerProc goes over it and forwards to it
  HWND skinned = CreateButton("", 40, 23, BS_PUSHBUTTON, 101);
  HWND checkBox = CreateButton("check", 80, 20, BS_AUTOCHECKBOX, 102);
  HWND listBox = CreateWindowExA(0, "ListBox", "", WS_CHILD | LBS_OWNERDRAWFIXED, 10, 40, 80, 60,
                                 parent_.get(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(103)),
                                 GetModuleHandleA(nullptr), nullptr);
  SkinChildrenOf(parent_.get());
  // Confirms the chain the test depends on: the spy lies directly below the engine's procedure on
  // the parent.
  ASSERT_EQ(ReadPropAs<WNDPROC>(parent_.get(), prop::kPreviousProc), &SpyProc);

  struct Case {
    const char* what;
    UINT type;
    HWND item;
    bool drawn;
  } cases[] = {
      {"a skinned button", ODT_BUTTON, skinned, true},
      {"a system check box", ODT_BUTTON, checkBox, false},
      {"a list box", ODT_LISTBOX, listBox, false},
      {"a list box item naming a skinned button", ODT_LISTBOX, skinned, false},
  };
  for (const Case& c : cases) {
    g_spiedDrawItems.clear();
    g_spiedDrawItemData.clear();
    Canvas canvas(40, 23);
    DRAWITEMSTRUCT item = {};
    item.CtlType = c.type;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID(c.item));
    item.itemAction = ODA_DRAWENTIRE | ODA_FOCUS;
    // Asks for a selected and focused look on purpose. The face follows the button's own draw
    // state property, so the normal cell is expected all the same.
    item.itemState = ODS_SELECTED | ODS_FOCUS;
    item.hwndItem = c.item;
    item.hDC = canvas.dc();
    item.rcItem = RECT{0, 0, 40, 23};
    // A copy from before the call, to show that a forwarded request was not altered.
    const DRAWITEMSTRUCT sent = item;
    const LRESULT result =
        SendMessageA(parent_.get(), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    if (c.drawn) {
      EXPECT_EQ(result, 1) << c.what;
      EXPECT_TRUE(g_spiedDrawItems.empty()) << c.what;
      // The normal cell as it is: no pressed look, no focus rectangle.
      EXPECT_TRUE(Same(canvas.Pixels(), Sprite(0, 0, 40, 23))) << c.what;
    } else {
      EXPECT_EQ(result, kSpyDrawItemResult) << c.what;
      ASSERT_EQ(g_spiedDrawItems.size(), 1u) << c.what;
      EXPECT_EQ(g_spiedDrawItems[0], sent.CtlID) << c.what;
      // The very same pointer has to arrive, not a copy of the structure.
      EXPECT_EQ(g_spiedDrawItemData[0], reinterpret_cast<LPARAM>(&item)) << c.what;
      EXPECT_EQ(std::memcmp(&item, &sent, sizeof item), 0) << c.what << ": the request unchanged";
      EXPECT_EQ(std::vector<std::uint32_t>(40 * 23, 0xFFFFFF), canvas.Pixels().data)
          << c.what << ": nothing drawn";
    }
  }
}

// Compares the pixels on the screen with an off-screen drawing of the same button, after the first
// paint and after each change. The parent must be visible, since its handling of the draw request
// is what paints the button.
TEST_F(ControlDrawing, RealButtonsArePaintedThroughTheirParent) {
  HWND button = MakeButton("", 100, 30);
  ShowWindow(parent_.get(), SW_SHOWNORMAL);
  UpdateWindow(parent_.get());
  test::PumpMessages(50);
  auto onScreen = [button] {
    win32::ScopedWindowDC dc(button);
    return test::ReadPixels(dc.get(), 0, 0, 100, 30);
  };

  const test::Pixels normal = Draw(button);
  EXPECT_TRUE(Same(onScreen(), normal)) << "first paint";

  SetDrawState(button, 1);
  // Paints at once instead of waiting for the queue, so the screen can be read on the next line.
  UpdateWindow(button);
  const test::Pixels hot = Draw(button);
  // The two looks have to differ, or the comparison below would also pass without a repaint.
  ASSERT_FALSE(Same(normal, hot));
  EXPECT_TRUE(Same(onScreen(), hot)) << "after the state changed";

  EnableWindow(button, FALSE);
  UpdateWindow(button);
  test::PumpMessages();
  const test::Pixels disabled = Draw(button);
  // Checks against the disabled cell at x 120, so the screen is not merely compared with a drawing
  // that is wrong in the same way.
  EXPECT_TRUE(Same(Part(disabled, 0, 0, 5, 5), Sprite(120, 0, 5, 5)));
  EXPECT_TRUE(Same(onScreen(), disabled)) << "after disabling";

  // Without a DC the button draws into its own.
  EnableWindow(button, TRUE);
  test::PumpMessages();
  // Written past SetDrawState, so no repaint is requested. The pressed face can reach the screen
  // only through the direct draw that follows.
  WriteProp(button, prop::kDrawState, 2);
  DrawSkinnedButton(button, nullptr);
  const test::Pixels pressed = Draw(button);
  EXPECT_TRUE(Same(Part(pressed, 0, 0, 5, 5), Sprite(80, 0, 5, 5)));
  EXPECT_TRUE(Same(onScreen(), pressed)) << "drawn into its own DC";
}

// The small cells are 15 x 15, check boxes at y 25 and radio buttons at y 40. A row holds normal,
// hot, pressed and disabled, first unchecked and then checked. Checked and hot is cell 4 + 1, at x
// 75; checked and disabled is cell 4 + 3, at x 105. Only a check of 1 counts as checked, so 2
// gives the unchecked cells.
TEST_F(ControlDrawing, CheckBoxAndRadioLayoutsUseTheSmallCells) {
  struct Case {
    const char* what;
    ControlKind kind;
    std::intptr_t checked;
    std::intptr_t state;
    bool enabled;
    int cellX;
    int cellY;
  } cases[] = {
      {"check box", kCheckBoxKind, 0, 0, true, 0, 25},
      {"checked, hot check box", kCheckBoxKind, 1, 1, true, 75, 25},
      {"radio button, indeterminate counts as unchecked", kRadioButtonKind, 2, 2, true, 30, 40},
      {"checked, disabled radio button", kRadioButtonKind, 1, 1, false, 105, 40},
  };
  const std::uint32_t face = Rgb(Resources().FaceColor);
  for (const Case& c : cases) {
    // A plain system button standing in: the drawing reads only properties.
    HWND button = CreateWindowExA(0, "Button", "", WS_CHILD | BS_GROUPBOX, 0, 0, 60, 20,
                                  parent_.get(), nullptr, GetModuleHandleA(nullptr), nullptr);
    // Set by hand, since the walk leaves check boxes and radio buttons to the system and would not
    // store these kinds.
    WriteProp(button, prop::kControlKind, c.kind);
    WriteProp(button, prop::kChecked, c.checked);
    WriteProp(button, prop::kDrawState, c.state);
    EnableWindow(button, c.enabled);

    const test::Pixels drawn = Draw(button);
    const test::Pixels cell = Sprite(c.cellX, c.cellY, 15, 15);
    bool matches = true;
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 60; ++x) {
        std::uint32_t expected = face;
        // Pixels of 0xFF00FF in the cell are not drawn, so the face colour shows there, as it does
        // everywhere outside the 15 x 15 box.
        if (x < 15 && y < 15 && cell.at(x, y) != 0xFF00FF) expected = cell.at(x, y);
        matches = matches && drawn.at(x, y) == expected;
      }
    }
    EXPECT_TRUE(matches) << c.what;
    DestroyWindow(button);
  }

  HWND labelled = CreateWindowExA(0, "Button", "Label", WS_CHILD | BS_GROUPBOX, 0, 0, 60, 20,
                                  parent_.get(), nullptr, GetModuleHandleA(nullptr), nullptr);
  WriteProp(labelled, prop::kControlKind, kCheckBoxKind);
  const test::Pixels withText = Draw(labelled);
  // With the text gone the same call draws only the box and its ground, and the label is then
  // added by hand for comparison.
  SetWindowTextA(labelled, "");
  Canvas expected(60, 20);
  DrawSkinnedButton(labelled, expected.dc());
  win32::ScopedSelection font(expected.dc(), Resources().FallbackFont);
  SetBkMode(expected.dc(), TRANSPARENT);
  // The text begins at 16, one pixel after the 15 pixel box, and is centred over the full height.
  RECT box = {16, 0, 60, 20};
  DrawTextA(expected.dc(), "Label", -1, &box,
            DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_END_ELLIPSIS);
  EXPECT_TRUE(Same(withText, expected.Pixels())) << "text right of the box";
}

}  // namespace
