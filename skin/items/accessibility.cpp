// The accessible object of an attached window's frame.
#include "skin/items/accessibility.h"

#include <oleacc.h>
#include <wrl/client.h>

#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "skin/core/window_registry.h"
#include "skin/frame/tooltips.h"
#include "skin/items/banner_mouse.h"
#include "win32/com_object.h"
#include "win32/text_conversion.h"

namespace skin {
namespace {

using Microsoft::WRL::ComPtr;

// IAccessible's interface id as the header declares it: x86_64 mingw-w64's
// liboleacc.a exports IID_IAccessible as a function, so the linked symbol
// there is a jump stub, not the GUID, and marshalling the object fails.
const IID& kAccessibleId = __uuidof(IAccessible);

// The items a screen reader is told of, in item order: visible caption
// buttons and tabs. Child ids are their 1-based places in this list.
std::vector<const SkinItem*> AccessibleItems(const WindowRecord& record) {
  // The pointers belong to the record, so a list is good only for the call that built it. Hidden
  // items and the status text take no id: with a close button, a hidden button and a tab, the tab
  // is child 2.
  std::vector<const SkinItem*> items;
  for (const auto& item : record.Items) {
    if (item->bVisible && (item->nType == kCaptionButtonItem || item->nType == kTabItem)) {
      items.push_back(item.get());
    }
  }
  return items;
}

// An empty text still gives an allocated, empty BSTR, which the caller frees; null comes back only
// when the allocation fails.
HRESULT FillBstr(BSTR* out, const std::wstring& text) {
  if (!out) return E_INVALIDARG;
  *out = SysAllocString(text.c_str());
  return *out ? S_OK : E_OUTOFMEMORY;
}

// Also used for roles and states, which travel as VT_I4 too. VariantInit doesn't free earlier
// contents, so the variant is treated as uninitialised output.
void SetChildId(VARIANT* out, LONG id) {
  VariantInit(out);
  out->vt = VT_I4;
  out->lVal = id;
}

class FrameAccessible final : public win32::DispatchObject<IAccessible> {
 public:
  explicit FrameAccessible(HWND window) : window_(window) {}

  // IDispatch: screen readers call the interface itself.
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    if (!parent) return E_POINTER;
    return AccessibleObjectFromWindow(window_, static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                                      reinterpret_cast<void**>(parent));
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    if (!count) return E_POINTER;
    const WindowRecord* record = FindRecord(window_);
    *count = record ? static_cast<LONG>(AccessibleItems(*record).size()) : 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The children are simple elements: they have no object of their own.
    return ItemOf(child) ? S_FALSE : E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (IsSelf(child)) return FillBstr(name, WindowText());
    const SkinItem* item = ItemOf(child);
    return item ? FillBstr(name, TooltipTextOf(*item)) : E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT, BSTR* value) override {
    if (value) *value = nullptr;
    return DISP_E_MEMBERNOTFOUND;
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT, BSTR* description) override {
    if (description) *description = nullptr;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (!role) return E_POINTER;
    if (IsSelf(child)) {
      SetChildId(role, ROLE_SYSTEM_CLIENT);
      return S_OK;
    }
    const SkinItem* item = ItemOf(child);
    if (!item) return E_INVALIDARG;
    SetChildId(role, item->nType == kTabItem ? ROLE_SYSTEM_PAGETAB : ROLE_SYSTEM_PUSHBUTTON);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    if (!state) return E_POINTER;
    LONG flags = IsWindowEnabled(window_) ? 0 : STATE_SYSTEM_UNAVAILABLE;
    if (!IsSelf(child)) {
      const SkinItem* item = ItemOf(child);
      if (!item) return E_INVALIDARG;
      if (item->bDown) flags |= STATE_SYSTEM_PRESSED;
      if (item->bHot) flags |= STATE_SYSTEM_HOTTRACKED;
      if (item->nType == kTabItem) {
        flags |= STATE_SYSTEM_SELECTABLE;
        if (item->bSelected) flags |= STATE_SYSTEM_SELECTED;
      }
    }
    SetChildId(state, flags);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* help) override {
    if (help) *help = nullptr;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, LONG* topic) override {
    if (file) *file = nullptr;
    if (topic) *topic = 0;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* shortcut) override {
    if (shortcut) *shortcut = nullptr;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    if (!focus) return E_POINTER;
    VariantInit(focus);
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    if (!selection) return E_POINTER;
    VariantInit(selection);
    const WindowRecord* record = FindRecord(window_);
    if (!record) return S_FALSE;
    const std::vector<const SkinItem*> items = AccessibleItems(*record);
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i]->nType == kTabItem && items[i]->bSelected) {
        SetChildId(selection, static_cast<LONG>(i) + 1);
        return S_OK;
      }
    }
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    if (IsSelf(child)) {
      if (action) *action = nullptr;
      return S_FALSE;
    }
    const SkinItem* item = ItemOf(child);
    if (!item) return E_INVALIDARG;
    return FillBstr(action, item->nType == kTabItem ? L"切换" : L"按下");
  }
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
    const SkinItem* item = ItemOf(child);
    if (!item || item->nType != kTabItem) return E_INVALIDARG;
    if (flags & SELFLAG_TAKESELECTION) {
      PostMessageA(window_, AccessibleClickMessage(), static_cast<WPARAM>(item->nSerial), 0);
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                        VARIANT child) override {
    if (!left || !top || !width || !height) return E_POINTER;
    RECT box = {};
    if (IsSelf(child)) {
      GetWindowRect(window_, &box);
    } else {
      const SkinItem* item = ItemOf(child);
      if (!item || !item->rcItem) return E_INVALIDARG;
      RECT window;
      GetWindowRect(window_, &window);
      box = *item->rcItem;
      OffsetRect(&box, window.left, window.top);  // window coordinates to the screen
    }
    *left = box.left;
    *top = box.top;
    *width = box.right - box.left;
    *height = box.bottom - box.top;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
    if (!end) return E_POINTER;
    VariantInit(end);
    LONG count = 0;
    get_accChildCount(&count);
    const LONG from = IsSelf(start) ? 0 : ChildIdOf(start);
    LONG to = 0;
    switch (direction) {
      case NAVDIR_FIRSTCHILD: to = IsSelf(start) && count > 0 ? 1 : 0; break;
      case NAVDIR_LASTCHILD: to = IsSelf(start) ? count : 0; break;
      case NAVDIR_NEXT:
      case NAVDIR_RIGHT: to = from >= 1 && from < count ? from + 1 : 0; break;
      case NAVDIR_PREVIOUS:
      case NAVDIR_LEFT: to = from > 1 && from <= count ? from - 1 : 0; break;
      default: return E_INVALIDARG;
    }
    if (to == 0) return S_FALSE;
    SetChildId(end, to);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
    if (!child) return E_POINTER;
    VariantInit(child);
    RECT window;
    GetWindowRect(window_, &window);
    const POINT screen = {x, y};
    if (!PtInRect(&window, screen)) return S_FALSE;
    const POINT point = {x - window.left, y - window.top};
    LONG id = CHILDID_SELF;
    if (const WindowRecord* record = FindRecord(window_)) {
      const std::vector<const SkinItem*> items = AccessibleItems(*record);
      for (size_t i = 0; i < items.size(); ++i) {
        if (items[i]->rcItem && PtInRect(items[i]->rcItem.get(), point)) {
          id = static_cast<LONG>(i) + 1;
          break;
        }
      }
    }
    SetChildId(child, id);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    const SkinItem* item = ItemOf(child);
    if (!item) return E_INVALIDARG;
    PostMessageA(window_, AccessibleClickMessage(), static_cast<WPARAM>(item->nSerial), 0);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  // One pointer serves both ids because IAccessible derives from IDispatch.
  void* Find(REFIID iid) override {
    if (iid == IID_IDispatch || iid == kAccessibleId) return static_cast<IAccessible*>(this);
    return nullptr;
  }

  static bool IsSelf(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
  }
  // A variant of another type becomes 0, which ItemOf rejects; it doesn't pass as the frame
  // either, since IsSelf demands VT_I4.
  static LONG ChildIdOf(const VARIANT& child) { return child.vt == VT_I4 ? child.lVal : 0; }

  // The item a child id names, looked up afresh: the object may outlive
  // the window, and items come and go.
  const SkinItem* ItemOf(const VARIANT& child) const {
    const LONG id = ChildIdOf(child);
    const WindowRecord* record = FindRecord(window_);
    if (!record || id < 1) return nullptr;
    const std::vector<const SkinItem*> items = AccessibleItems(*record);
    // The id is known to be at least 1 here, so the unsigned cast can't wrap. With three items, id
    // 3 reads index 2 and id 4 gives null.
    return static_cast<size_t>(id) <= items.size() ? items[static_cast<size_t>(id - 1)] : nullptr;
  }

  std::wstring WindowText() const {
    // A longer title is cut to kMaxWindowTextLength characters; if the call fails, the zeroed
    // buffer gives an empty text.
    wchar_t text[kMaxWindowTextLength + 1] = {};
    GetWindowTextW(window_, text, kMaxWindowTextLength + 1);
    return text;
  }

  HWND window_;
};

// An answer to WM_GETOBJECT that may still wait for its client. Under Wine
// it is a global atom whose name says where the marshalled object lies, and
// collecting it (ObjectFromLresult) deletes the atom: an answer whose atom
// is gone, or names something else now, was collected.
struct Answer {
  LRESULT value = 0;
  WPARAM wParam = 0;
  std::wstring atomName;
};

// The longest atom name there is, and the largest atom.
constexpr int kAtomNameLength = 256;
constexpr LRESULT kLargestAtom = 0xFFFF;

std::wstring AtomNameOf(LRESULT value) {
  if (value <= 0 || value > kLargestAtom) return std::wstring();
  wchar_t name[kAtomNameLength] = {};
  const UINT length = GlobalGetAtomNameW(static_cast<ATOM>(value), name, kAtomNameLength);
  return std::wstring(name, length);
}

bool IsUncollected(const Answer& answer) {
  return !answer.atomName.empty() && AtomNameOf(answer.value) == answer.atomName;
}

// Collects an answer nobody else did, as a client would: the atom goes and
// the marshalled reference is released.
void Collect(const Answer& answer) {
  if (!IsUncollected(answer)) return;
  ComPtr<IUnknown> object;
  ObjectFromLresult(answer.value, IID_IUnknown, answer.wParam,
                    reinterpret_cast<void**>(object.GetAddressOf()));
}

struct WindowAnswers {
  HWND window = nullptr;
  ComPtr<IAccessible> object;
  std::deque<Answer> uncollected;
};

// The engine's thread only.
std::vector<WindowAnswers>& AllAnswers() {
  static std::vector<WindowAnswers> answers;
  return answers;
}

WindowAnswers& AnswersOf(HWND window) {
  auto& all = AllAnswers();
  for (WindowAnswers& entry : all) {
    if (entry.window == window) return entry;
  }
  all.push_back({window, nullptr, {}});
  all.back().object.Attach(new FrameAccessible(window));
  return all.back();
}

void Release(WindowAnswers& entry) {
  for (const Answer& answer : entry.uncollected) Collect(answer);
  entry.uncollected.clear();
  entry.object.Reset();
}

}  // namespace

LRESULT AccessibleObjectOf(HWND window, WPARAM wParam, LPARAM lParam) {
  // The object id comes as a 32-bit value, sign-extended or not.
  if (static_cast<LONG>(lParam) != OBJID_CLIENT || !FindRecord(window)) return 0;
  WindowAnswers& entry = AnswersOf(window);
  auto& uncollected = entry.uncollected;
  uncollected.erase(std::remove_if(uncollected.begin(), uncollected.end(),
                                   [](const Answer& a) { return !IsUncollected(a); }),
                    uncollected.end());
  while (uncollected.size() >= kMostUncollectedAnswers) {
    Collect(uncollected.front());
    uncollected.pop_front();
  }
  const LRESULT answer = LresultFromObject(kAccessibleId, wParam, entry.object.Get());
  // Where the platform's answer is no atom, it keeps its own account.
  Answer kept = {answer, wParam, AtomNameOf(answer)};
  if (!kept.atomName.empty()) uncollected.push_back(std::move(kept));
  return answer;
}

void ForgetAccessibleObject(HWND window) {
  auto& all = AllAnswers();
  for (auto entry = all.begin(); entry != all.end(); ++entry) {
    if (entry->window != window) continue;
    WindowAnswers gone = std::move(*entry);
    all.erase(entry);
    Release(gone);
    return;
  }
}

void ForgetAccessibleObjects() {
  std::vector<WindowAnswers> all;
  all.swap(AllAnswers());
  for (WindowAnswers& entry : all) Release(entry);
}

UINT AccessibleClickMessage() {
  // Registered once, on first use. The system gives the same name the same number throughout the
  // session, so the number cannot clash with the window's own WM_USER or WM_APP messages.
  static const UINT message = RegisterWindowMessageA("KillIconCatalogue.FrameAccessibleClick");
  return message;
}

void DoAccessibleClick(HWND window, WPARAM serial) {
  const WindowRecord* record = FindRecord(window);
  if (!record) return;
  // The item may have moved or gone since the message was posted, so the serial number is turned
  // into its present position; 0 means it is gone.
  const std::int32_t position = record->PositionOf(static_cast<std::uint64_t>(serial));
  if (position == 0) return;
  // A click on the selected tab changes nothing, as with the mouse.
  const SkinItem& item = record->Item(position);
  if (item.nType == kTabItem && item.bSelected) return;
  // This comes last because a tab's click routine may add or remove items, after which the
  // reference above may no longer hold.
  ClickItem(window, position);
}

}  // namespace skin
