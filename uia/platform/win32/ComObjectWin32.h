#pragma once

#include "uia/app/MessageLoop.h"

#include <memory>

#include <windows.h>

#include <unknwn.h>

namespace Orv::UIA::DETAIL {

// QueryInterface of an object that speaks `spoken` besides IUnknown.
template <class Interface>
HRESULT answerQueryInterface(Interface* self, REFIID asked, REFIID spoken, void** object) {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(asked, IID_IUnknown) || IsEqualIID(asked, spoken)) {
        *object = self;
        self->AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// A COM object of ours on the UI thread that speaks one interface, made with one reference for
// its maker. The system keeps such objects as long as it likes (a drop target past its window's
// end, a drag's data after the drop); the last Release hands the object to the loop, which
// destroys it when the pass ends, so no object goes inside one of its own calls.
template <class Derived, class Interface>
class ComObjectWin32 : public Interface {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID asked, void** object) override {
        return answerQueryInterface<Interface>(this, asked, Derived::kInterfaceId, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --m_references;
        if (left == 0) MessageLoop::current().deleteLater(std::unique_ptr<Derived>(static_cast<Derived*>(this)));
        return left;
    }

protected:
    ComObjectWin32() = default;
    ~ComObjectWin32() = default;

private:
    ULONG m_references = 1;
};

// One reference to a COM object, given back at the end.
template <class Interface>
class ComReference {
public:
    // Takes over the reference the caller holds.
    explicit ComReference(Interface* object = nullptr) : m_object(object) {}
    ~ComReference() {
        if (m_object != nullptr) m_object->Release();
    }
    ComReference(const ComReference&) = delete;
    ComReference& operator=(const ComReference&) = delete;

    Interface* get() const { return m_object; }
    Interface* operator->() const { return m_object; }

private:
    Interface* m_object;
};

}  // namespace Orv::UIA::DETAIL
