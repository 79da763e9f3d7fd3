#include <gtest/gtest.h>
#include <cstdio>
#include "skin/core/skin_manager.h"
#include "skin/core/window_properties.h"
#include "skin/core/window_registry.h"
#include "tests/support/attached_window.h"
#include "tests/support/test_windows.h"
namespace {
TEST(Probe, Client) {
  test::AttachedWindow w;
  ASSERT_TRUE(w.Attach());
  RECT wr, cr; GetWindowRect(w.get(), &wr); GetClientRect(w.get(), &cr);
  POINT o = {0, 0}; ClientToScreen(w.get(), &o);
  printf("window %ld %ld %ld %ld client %ld %ld origin %ld %ld\n", wr.left, wr.top, wr.right, wr.bottom, cr.right, cr.bottom, o.x, o.y);
  POINT cur; GetCursorPos(&cur); printf("cursor %ld %ld\n", cur.x, cur.y);
  test::SendMouse(w.get(), WM_MOUSEMOVE, 300, 40);
  TRACKMOUSEEVENT q = {}; q.cbSize = sizeof q; q.dwFlags = TME_QUERY; TrackMouseEvent(&q);
  printf("query flags %lx hwnd %p mine %p track %ld\n", q.dwFlags, (void*)q.hwndTrack, (void*)w.get(), (long)ReadProp(w.get(), prop::kTrackingLeave));
  test::PumpMessages(300);
  printf("leaves %d track %ld\n", w.CountOf(WM_MOUSELEAVE), (long)ReadProp(w.get(), prop::kTrackingLeave));
  q.dwFlags = TME_QUERY; TrackMouseEvent(&q);
  printf("query flags %lx hwnd %p\n", q.dwFlags, (void*)q.hwndTrack);
  test::AttachedWindow p(100, 100, 623, 462, WS_POPUP | WS_VISIBLE | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
  ASSERT_TRUE(p.Attach(std::nullopt, std::nullopt, true, true));
  test::PumpMessages(100);
  test::SendMouse(p.get(), WM_MOUSEMOVE, 300, 40);
  q.dwFlags = TME_QUERY; TrackMouseEvent(&q);
  printf("popup query flags %lx hwnd %p mine %p\n", q.dwFlags, (void*)q.hwndTrack, (void*)p.get());
  test::PumpMessages(600);
  printf("popup leaves %d\n", p.CountOf(WM_MOUSELEAVE));
}
}
