// Another program on the desktop, for the tests of what outside programs can
// do to our windows. It runs the commands of its command line in order:
//   set WINDOW NAME VALUE          SetPropA on the window
//   text WINDOW LENGTH             SetWindowTextA with a title that long
//   post WINDOW MESSAGE WPARAM LPARAM COUNT
//   send WINDOW MESSAGE WPARAM LPARAM COUNT
//                                  the same sent, each waited for (10 s at
//                                  most)
//   getobject WINDOW COUNT         WM_GETOBJECT for the client area sent
//                                  COUNT times, the answers never collected;
//                                  the exit code is how many of them are
//                                  still global atoms afterwards
//   access WINDOW                  AccessibleObjectFromWindow for the client
//                                  area, as a screen reader asks: exits with
//                                  0 when the first child is named "关闭"
//                                  (the frame's own object), 3 for another
//                                  object, 4 for none
//   mouse WINDOW COUNT SEED WIDTH HEIGHT
//                                  random mouse messages, client and
//                                  non-client, around a WIDTH x HEIGHT window
//   window                         owns a hidden top-level window until it is
//                                  closed (the last command)
// Numbers are C literals (decimal or 0x...), windows their handle values.
// The exit code is 0, or 2 for a command line it does not understand.
#include <windows.h>
// After windows.h, which it needs.
#include <oleacc.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <random>
#include <set>
#include <string>

namespace {

constexpr int kBadCommandLine = 2;
constexpr char kWindowClass[] = "HostilePeerWindow";

std::intptr_t Number(const char* text) {
  return static_cast<std::intptr_t>(std::strtoll(text, nullptr, 0));
}

HWND WindowOf(const char* text) {
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::strtoull(text, nullptr, 0)));
}

LPARAM Point(int x, int y) {
  return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(x)),
                    static_cast<WORD>(static_cast<SHORT>(y)));
}

// Mouse messages with points in and around the window: client ones in
// client coordinates, non-client ones with screen coordinates and any hit
// code, as a careless or hostile program would post them.
void PostRandomMouse(HWND window, int count, unsigned seed, int width, int height) {
  static const UINT kClientMessages[] = {WM_MOUSEMOVE,     WM_LBUTTONDOWN, WM_LBUTTONUP,
                                         WM_LBUTTONDBLCLK, WM_MOUSELEAVE,  WM_RBUTTONUP};
  static const UINT kNonClientMessages[] = {WM_NCLBUTTONDOWN, WM_NCMOUSEMOVE, WM_NCLBUTTONUP,
                                            WM_NCLBUTTONDBLCLK, WM_NCHITTEST};
  constexpr int kMargin = 40;
  constexpr int kHighestHitCode = HTHELP;
  std::mt19937 random(seed);
  RECT r;
  GetWindowRect(window, &r);
  for (int i = 0; i < count; ++i) {
    const int x = static_cast<int>(random() % (width + 2 * kMargin)) - kMargin;
    const int y = static_cast<int>(random() % (height + 2 * kMargin)) - kMargin;
    if (random() % 4 == 0) {
      const UINT message = kNonClientMessages[random() % std::size(kNonClientMessages)];
      PostMessageA(window, message, random() % (kHighestHitCode + 1), Point(r.left + x, r.top + y));
    } else {
      const UINT message = kClientMessages[random() % std::size(kClientMessages)];
      PostMessageA(window, message, random() % 2 ? MK_LBUTTON : 0, Point(x, y));
    }
  }
}

constexpr UINT kSendMilliseconds = 10000;

// Under Wine an answer to WM_GETOBJECT is a global atom until a client
// collects it (ObjectFromLresult).
int UncollectedAnswers(HWND window, int count) {
  std::set<LRESULT> answers;
  for (int n = 0; n < count; ++n) {
    DWORD_PTR answer = 0;
    if (SendMessageTimeoutW(window, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT), SMTO_NORMAL,
                            kSendMilliseconds, &answer) &&
        static_cast<LRESULT>(answer) > 0) {
      answers.insert(static_cast<LRESULT>(answer));
    }
  }
  constexpr LRESULT kLargestAtom = 0xFFFF;
  constexpr int kAtomNameLength = 256;
  int live = 0;
  for (const LRESULT answer : answers) {
    wchar_t name[kAtomNameLength];
    if (answer <= kLargestAtom &&
        GlobalGetAtomNameW(static_cast<ATOM>(answer), name, kAtomNameLength)) {
      ++live;
    }
  }
  return live;
}

constexpr int kAnotherObject = 3;
constexpr int kNoObject = 4;

int AskForTheAccessibleObject(HWND window) {
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return kNoObject;
  IAccessible* object = nullptr;
  int result = kNoObject;
  // The id from the header: the linked IID_IAccessible is a jump stub on
  // x86_64 mingw-w64.
  if (SUCCEEDED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                           __uuidof(IAccessible),
                                           reinterpret_cast<void**>(&object))) &&
      object) {
    VARIANT first;
    VariantInit(&first);
    first.vt = VT_I4;
    first.lVal = 1;
    BSTR name = nullptr;
    const bool ours =
        SUCCEEDED(object->get_accName(first, &name)) && name && std::wcscmp(name, L"关闭") == 0;
    SysFreeString(name);
    object->Release();
    result = ours ? 0 : kAnotherObject;
  }
  CoUninitialize();
  return result;
}

LRESULT CALLBACK PeerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(window, message, wParam, lParam);
}

int OwnWindowUntilClosed() {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = PeerWindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassA(&windowClass);
  if (!CreateWindowExA(0, kWindowClass, "hostile peer", WS_OVERLAPPEDWINDOW, 700, 500, 300, 200,
                       nullptr, nullptr, GetModuleHandleA(nullptr), nullptr)) {
    return 1;
  }
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string command = argv[i];
    const int left = argc - i - 1;
    if (command == "set" && left >= 3) {
      SetPropA(WindowOf(argv[i + 1]), argv[i + 2], reinterpret_cast<HANDLE>(Number(argv[i + 3])));
      i += 3;
    } else if (command == "text" && left >= 2) {
      const std::string title(static_cast<size_t>(Number(argv[i + 2])), 'W');
      SetWindowTextA(WindowOf(argv[i + 1]), title.c_str());
      i += 2;
    } else if (command == "post" && left >= 5) {
      for (std::intptr_t n = 0; n < Number(argv[i + 5]); ++n) {
        PostMessageA(WindowOf(argv[i + 1]), static_cast<UINT>(Number(argv[i + 2])),
                     static_cast<WPARAM>(Number(argv[i + 3])), Number(argv[i + 4]));
      }
      i += 5;
    } else if (command == "send" && left >= 5) {
      for (std::intptr_t n = 0; n < Number(argv[i + 5]); ++n) {
        DWORD_PTR answer = 0;
        SendMessageTimeoutA(WindowOf(argv[i + 1]), static_cast<UINT>(Number(argv[i + 2])),
                            static_cast<WPARAM>(Number(argv[i + 3])), Number(argv[i + 4]),
                            SMTO_NORMAL, kSendMilliseconds, &answer);
      }
      i += 5;
    } else if (command == "mouse" && left >= 5) {
      PostRandomMouse(WindowOf(argv[i + 1]), static_cast<int>(Number(argv[i + 2])),
                      static_cast<unsigned>(Number(argv[i + 3])),
                      static_cast<int>(Number(argv[i + 4])), static_cast<int>(Number(argv[i + 5])));
      i += 5;
    } else if (command == "getobject" && left == 2) {
      return UncollectedAnswers(WindowOf(argv[i + 1]), static_cast<int>(Number(argv[i + 2])));
    } else if (command == "access" && left == 1) {
      return AskForTheAccessibleObject(WindowOf(argv[i + 1]));
    } else if (command == "window" && left == 0) {
      return OwnWindowUntilClosed();
    } else {
      return kBadCommandLine;
    }
  }
  return 0;
}
