#pragma once

#include "uia/platform/win32/ComObjectWin32.h"

#include <cstdint>
#include <vector>

#include <windows.h>

#include <objidl.h>

namespace Orv::UIA {
class LocalDragData;
}

namespace Orv::UIA::DETAIL {

// The data of a drag of ours as OLE hands it to drop targets, ours and other programs': text as
// CF_UNICODETEXT, a file list as CF_HDROP, and with a dragged object the private format. The
// private block holds null pointers, as on the clipboard: another program may read it, and the
// object a pointer names lives only here; our own drop targets know the drag by this object and
// take its data directly. Every block is made once, when the drag starts.
class DataObjectWin32 final : public ComObjectWin32<DataObjectWin32, IDataObject> {
public:
    static constexpr const IID& kInterfaceId = IID_IDataObject;

    explicit DataObjectWin32(const LocalDragData& data);

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override;
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* format, FORMATETC* canonical) override;
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) override;
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) override;
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD connection) override;
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA** enumerator) override;

private:
    struct tOffer {
        FORMATETC format;
        std::vector<uint8_t> block;
    };

    // The offer that answers a request; null with the reason in `refusal`.
    const tOffer* offerFor(const FORMATETC* format, HRESULT& refusal) const;

    std::vector<tOffer> m_offers;
};

}  // namespace Orv::UIA::DETAIL
