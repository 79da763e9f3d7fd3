// A native program of the same shape as ours written in plain Win32, the
// second yardstick of start-up and memory: the same start of GDI+, OLE and
// common controls, and the same 42 child windows as the main window and
// its catalogue page (a tab control, 8 shape boxes, 8 picture boxes showing
// the embedded thumbnails scaled, 24 link labels and a browser host window,
// which hosts no browser), all system controls in a system frame.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>
#include <olectl.h>
#include <shlwapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/catalogue_page.h"
#include "app/main_window.h"
#include "win32/gdiplus_flat.h"
#include "win32/icon_resource.h"
#include "win32/scoped_gdi.h"
#include "win32/text_conversion.h"

namespace {

// Starts the libraries, registers two window classes, and fills the main window with its page
// before showing it and running the message loop. MakePage creates the controls through Child and
// takes the card pictures from ScaledThumbnail, collecting the bitmaps in a vector that WinMain
// frees after the loop. Destroying the main window makes MainProc post the quit message, and
// WinMain then closes the libraries in the reverse order of their start.
constexpr wchar_t kMainClass[] = L"PlainNativeMain";
constexpr wchar_t kHostClass[] = L"PlainNativeBrowserHost";
constexpr wchar_t kCaption[] = L"穿越火线杀敌图标";
constexpr wchar_t kPreviewText[] = L"预览图片";
constexpr wchar_t kDownloadText[] = L"下载安装";
// The page's geometry, as the catalogue page lays it out.
constexpr int kTabWidth = 620, kTabHeight = 352;
// Steps run from one card's edge to the next one's same edge, so they include the gap: 152 - 130
// leaves 22 px between columns. The fourth column ends at 16 + 3 * 152 + 130 = 602 and the second
// row at 16 + 168 + 152 = 336, both inside the tab control.
constexpr int kFirstCardLeft = 16, kCardColumnStep = 152, kFirstCardTop = 16, kCardRowStep = 168;
constexpr int kCardsPerRow = 4, kCardWidth = 130, kCardHeight = 152;
// This and the three link boxes are relative to their card, not to the page; the picture box comes
// to 126 x 102.
constexpr RECT kPicture = {2, 2, 128, 104};
constexpr RECT kTitleLink = {2, 128, 128, 148};
constexpr RECT kPreviewLink = {2, 104, 65, 128};
constexpr RECT kDownloadLink = {65, 104, 128, 128};
constexpr RECT kBrowserHost = {232, 392, 424, 424};
// Negative, so CreateFontW takes it as the character height, without the internal leading, and not
// as the cell height.
constexpr int kFontHeight = -12;
constexpr BYTE kGb2312Charset = 134;
constexpr int kHimetricPerInch = 2540;

// Owns the fonts. WM_SETFONT only lends a handle to a control, so these must outlive the windows
// that use them.
struct Fonts {
  win32::ScopedFont page, title, link;
};

HFONT MakeFont(int weight, bool underline) {
  return CreateFontW(kFontHeight, 0, 0, 0, weight, FALSE, underline, FALSE, kGb2312Charset,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                     L"宋体");
}

// The box is in the parent's client coordinates, its right and bottom edges exclusive. Without a
// font the control keeps its default one.
HWND Child(const wchar_t* className, const wchar_t* text, DWORD style, const RECT& r, HWND parent,
           HFONT font = nullptr) {
  HWND window = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                                r.right - r.left, r.bottom - r.top, parent, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  if (font) SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return window;
}

// The thumbnail loaded as an OLE picture and drawn smaller to fit the box,
// keeping its proportions.
HBITMAP ScaledThumbnail(const EmbeddedFile& file, int boxWidth, int boxHeight) {
  IStream* stream = SHCreateMemStream(file.data, static_cast<UINT>(file.size));
  // Each failure gives a null bitmap, which leaves the picture box empty; otherwise the caller
  // owns the result.
  if (!stream) return nullptr;
  IPicture* picture = nullptr;
  OleLoadPicture(stream, LONG(file.size), FALSE, IID_IPicture, reinterpret_cast<void**>(&picture));
  // Released whether or not the load worked; a picture pointer still null is the sign of failure.
  stream->Release();
  if (!picture) return nullptr;
  OLE_XSIZE_HIMETRIC width = 0;
  OLE_YSIZE_HIMETRIC height = 0;
  picture->get_Width(&width);
  picture->get_Height(&height);
  const win32::ScopedWindowDC screen(nullptr);
  const int dpi = GetDeviceCaps(screen.get(), LOGPIXELSX);
  // HIMETRIC is a hundredth of a millimetre: a width of 5080 at 96 dpi is 192 px. The same dpi
  // serves the height, which keeps the proportions.
  const int pixelsWide = MulDiv(width, dpi, kHimetricPerInch);
  const int pixelsHigh = MulDiv(height, dpi, kHimetricPerInch);
  HBITMAP bitmap = nullptr;
  if (pixelsWide > 0 && pixelsHigh > 0) {
    // The 1.0 keeps a small picture from being enlarged. For 252 x 153 px in a 126 x 102 box the
    // factors are 0.5 and 0.67; the smaller wins and gives 126 x 77.
    const double scale =
        std::min({1.0, double(boxWidth) / pixelsWide, double(boxHeight) / pixelsHigh});
    // At least 1 px, since a very flat or narrow picture could otherwise round down to nothing.
    const int w = std::max(1, int(pixelsWide * scale + 0.5));
    const int h = std::max(1, int(pixelsHigh * scale + 0.5));
    bitmap = CreateCompatibleBitmap(screen.get(), w, h);
    const win32::ScopedMemoryDC dc(screen.get());
    // Declared after the DC, so it ends before the DC does; both end with this block, before the
    // bitmap is handed on.
    const win32::ScopedSelection selected(dc.get(), bitmap);
    // HIMETRIC runs bottom up: the source starts at the bottom edge.
    picture->Render(dc.get(), 0, 0, w, h, 0, height, width, -height, nullptr);
  }
  picture->Release();
  return bitmap;
}

// Controls are nested as windows: the card boxes lie in the tab control, and each picture and
// label in its card box, so only the card's own position depends on its index.
void MakePage(HWND main, const Fonts& fonts, std::vector<HBITMAP>& pictures) {
  HWND tabs = Child(WC_TABCONTROLW, L"", WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                    {0, 0, kTabWidth, kTabHeight}, main, fonts.page.get());
  TCITEMW item = {};
  item.mask = TCIF_TEXT;
  // The cast is needed because the same structure also serves to read text back; inserting a tab
  // only reads it.
  item.pszText = const_cast<wchar_t*>(kCaption);
  SendMessageW(tabs, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  const std::vector<CatalogueCard>& cards = CatalogueCards();
  for (size_t i = 0; i < cards.size(); ++i) {
    // Cards fill row by row: index 5 is column 1, row 1, so its left is 16 + 152 = 168 and its top
    // 16 + 168 = 184.
    const int column = int(i) % kCardsPerRow, row = int(i) / kCardsPerRow;
    const int left = kFirstCardLeft + column * kCardColumnStep;
    const int top = kFirstCardTop + row * kCardRowStep;
    HWND box = Child(L"STATIC", L"", SS_GRAYFRAME,
                     {left, top, left + kCardWidth, top + kCardHeight}, tabs);
    HWND picture = Child(L"STATIC", L"", SS_BITMAP | SS_CENTERIMAGE, kPicture, box);
    // The static control does not free a bitmap set this way, so the list keeps it for WinMain. A
    // failed thumbnail adds a null entry.
    pictures.push_back(ScaledThumbnail(*cards[i].thumbnail, kPicture.right - kPicture.left,
                                       kPicture.bottom - kPicture.top));
    SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(pictures.back()));
    const std::wstring title = win32::AnsiToWide(win32::Utf8ToAnsi(cards[i].title).c_str());
    // SS_NOTIFY lets a label receive the mouse itself instead of passing it to the window beneath.
    Child(L"STATIC", title.c_str(), SS_CENTER | SS_NOTIFY, kTitleLink, box, fonts.title.get());
    Child(L"STATIC", kPreviewText, SS_CENTER | SS_NOTIFY, kPreviewLink, box, fonts.link.get());
    Child(L"STATIC", kDownloadText, SS_CENTER | SS_NOTIFY, kDownloadLink, box, fonts.link.get());
  }
  // A child of the main window, not of the tab control, whose bottom edge at 352 lies above it.
  Child(kHostClass, L"", 0, kBrowserHost, main);
}

LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HICON MainWindowIcon(int size) {
  win32::IcoImage image;
  if (!win32::FindIcoImage(assets::kMainWindowIcon.data, assets::kMainWindowIcon.size, 0, &image)) {
    return nullptr;
  }
  return win32::IconFromIcoImage(image, size);
}

void Register(const wchar_t* name, WNDPROC procedure) {
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  // A system colour given as a class brush needs the 1 added, so that colour index 0 is not taken
  // for no brush.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = name;
  RegisterClassExW(&windowClass);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  OleInitialize(nullptr);
  // The tab control's class has to be registered before MakePage creates one.
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&controls);

  Register(kMainClass, MainProc);
  Register(kHostClass, DefWindowProcW);
  // In member order: plain for the page, underlined for titles, bold and underlined for links.
  Fonts fonts = {win32::ScopedFont(MakeFont(FW_NORMAL, false)),
                 win32::ScopedFont(MakeFont(FW_NORMAL, true)),
                 win32::ScopedFont(MakeFont(FW_BOLD, true))};
  win32::ScopedIcon smallIcon(MainWindowIcon(GetSystemMetrics(SM_CXSMICON)));
  win32::ScopedIcon bigIcon(MainWindowIcon(GetSystemMetrics(SM_CXICON)));
  std::vector<HBITMAP> pictures;
  HWND main = CreateWindowExW(0, kMainClass, kCaption, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                              kMainWindowLeft, kMainWindowTop, kMainWindowWidth, kMainWindowHeight,
                              nullptr, nullptr, instance, nullptr);
  // The window does not take over the icons; the scoped locals hold them until WinMain returns.
  SendMessageW(main, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon.get()));
  SendMessageW(main, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon.get()));
  // The page is complete before the window first shows, so no card is added to a visible window.
  MakePage(main, fonts, pictures);
  ShowWindow(main, SW_SHOW);
  UpdateWindow(main);

  MSG message;
  // Above zero, because GetMessageW returns 0 for WM_QUIT and -1 for an error, and both must end
  // the loop.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // After WM_QUIT the main window and its children are destroyed, so no control still shows these
  // bitmaps.
  for (HBITMAP picture : pictures) DeleteObject(picture);
  OleUninitialize();
  Gdiplus::GdiplusShutdown(token);
  return 0;
}
