// The IUnknown half of the COM objects the program implements itself: one
// reference count, and QueryInterface answering IUnknown and whatever the
// object says it is.
#pragma once

#include <windows.h>
#include <oaidl.h>
#include <unknwn.h>

namespace win32 {

// Derive from ComObject<IFirst, ISecond, ...> and implement Find. The
// object is made with one reference (new Object(...) owns it) and deletes
// itself when the last one goes.
template <typename First, typename... Others>
class ComObject : public First, public Others... {
 public:
  ComObject() = default;
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) final {
    if (!object) return E_POINTER;
    // Every interface pointer of an object answers IUnknown with the same
    // pointer: that is its identity.
    *object = iid == IID_IUnknown ? static_cast<First*>(this) : Find(iid);
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() final {
    return static_cast<ULONG>(InterlockedIncrement(&references_));
  }
  ULONG STDMETHODCALLTYPE Release() final {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

 protected:
  virtual ~ComObject() = default;
  // The interface pointer for iid (other than IUnknown), or null.
  virtual void* Find(REFIID iid) = 0;

 private:
  LONG references_ = 1;
};

// A ComObject whose first interface is an IDispatch without type
// information: it is reached by its DISPIDs (event sinks) or through the
// interface's own methods, never by names. Derive and implement Invoke.
template <typename First, typename... Others>
class DispatchObject : public ComObject<First, Others...> {
 public:
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) final {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) final {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) final {
    return E_NOTIMPL;
  }
};

}  // namespace win32
