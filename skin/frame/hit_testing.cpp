// Border hit-testing and sizing.
#include "skin/frame/hit_testing.h"

#include "skin/core/frame_settings.h"
#include "skin/core/window_properties.h"
#include "skin/frame/frame_metrics.h"

namespace skin {

std::optional<LRESULT> BorderHitCode(const RECT& r, int x, int y, int dpi) {
  // Corners reach further in than edges, so they are easy to catch.
  const FrameMetrics& m = FrameMetricsAt(dpi);
  const int cornerZone = m.cornerZone;
  const int edgeZone = m.edgeZone;
  const bool left = x <= r.left + cornerZone;
  const bool right = x >= r.right - cornerZone;
  const bool top = y <= r.top + cornerZone;
  const bool bottom = y >= r.bottom - cornerZone;
  if (left && top) return HTTOPLEFT;
  if (right && top) return HTTOPRIGHT;
  if (left && bottom) return HTBOTTOMLEFT;
  if (right && bottom) return HTBOTTOMRIGHT;
  if (x <= r.left + edgeZone) return HTLEFT;
  if (x >= r.right - edgeZone) return HTRIGHT;
  if (y <= r.top + edgeZone) return HTTOP;
  if (y >= r.bottom - edgeZone) return HTBOTTOM;
  return std::nullopt;
}

namespace {

int g_systemLoops = 0;

}  // namespace

SystemLoop::SystemLoop() { ++g_systemLoops; }
SystemLoop::~SystemLoop() { --g_systemLoops; }
bool SystemLoop::Running() { return g_systemLoops > 0; }

bool LeftButtonIsDown() { return (GetKeyState(VK_LBUTTON) & 0x8000) != 0; }

void StartBorderSizing(HWND window, WPARAM hitCode, LPARAM lParam) {
  if (IsZoomed(window) || hitCode < HTLEFT || hitCode > HTBOTTOMRIGHT) return;
  if (!SettingsOf(window).sizable) return;
  // HTLEFT .. HTBOTTOMRIGHT minus 9 are WMSZ_LEFT .. WMSZ_BOTTOMRIGHT, which
  // SC_SIZE takes in its low bits. Sent, so the sizing loop runs in here.
  SendMessageA(window, WM_SYSCOMMAND, SC_SIZE | (hitCode - 9), lParam);
}

LPCSTR CursorOfHitCode(WORD hitCode) {
  switch (hitCode) {
    case HTTOP:
    case HTBOTTOM: return IDC_SIZENS;
    case HTLEFT:
    case HTRIGHT: return IDC_SIZEWE;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return IDC_SIZENWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: return IDC_SIZENESW;
    default: return IDC_ARROW;
  }
}

}  // namespace skin
