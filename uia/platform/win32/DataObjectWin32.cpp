#include "uia/platform/win32/DataObjectWin32.h"

#include "uia/dragdrop/LocalDragData.h"
#include "uia/platform/win32/ClipboardBlocksWin32.h"
#include "uia/platform/win32/ClipboardWin32.h"

#include <optional>
#include <utility>

#include <shlobj.h>

namespace Orv::UIA::DETAIL {

DataObjectWin32::DataObjectWin32(const LocalDragData& data) {
    if (data.hasText())
        m_offers.push_back({ClipboardBlocksWin32::wholeBlockFormat(CF_UNICODETEXT),
                            ClipboardBlocksWin32::textBlock(data.content().utf8Text())});
    if (data.hasFileList()) {
        if (std::optional<std::vector<uint8_t>> block =
                ClipboardBlocksWin32::fileListBlock(data.content().filePaths())) {
            m_offers.push_back({ClipboardBlocksWin32::wholeBlockFormat(CF_HDROP), std::move(*block)});
        }
    }
    if (data.internalObject() == nullptr || ClipboardWin32::privateFormat() == 0) return;
    if (std::optional<std::vector<uint8_t>> marker = ClipboardBlocksWin32::privateMarkerBlock()) {
        m_offers.push_back(
            {ClipboardBlocksWin32::wholeBlockFormat(ClipboardWin32::privateFormat()), std::move(*marker)});
    }
}

const DataObjectWin32::tOffer* DataObjectWin32::offerFor(const FORMATETC* format, HRESULT& refusal) const {
    refusal = DV_E_FORMATETC;
    if (format == nullptr) {
        refusal = E_INVALIDARG;
        return nullptr;
    }
    for (const tOffer& offer : m_offers) {
        if (offer.format.cfFormat != format->cfFormat) continue;
        if (format->dwAspect != DVASPECT_CONTENT || format->lindex != ClipboardBlocksWin32::kWholeContent)
            return nullptr;
        if (format->ptd != nullptr) {
            refusal = DV_E_DVTARGETDEVICE;
            return nullptr;
        }
        if ((format->tymed & TYMED_HGLOBAL) == 0) {
            refusal = DV_E_TYMED;
            return nullptr;
        }
        return &offer;
    }
    return nullptr;
}

HRESULT STDMETHODCALLTYPE DataObjectWin32::GetData(FORMATETC* format, STGMEDIUM* medium) {
    if (medium == nullptr) return E_INVALIDARG;
    HRESULT refusal = S_OK;
    const tOffer* offer = offerFor(format, refusal);
    if (offer == nullptr) return refusal;
    ClipboardBlocksWin32::GlobalBlock block(offer->block);
    if (!block.isValid()) return E_OUTOFMEMORY;
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = block.release();
    // The caller frees the block.
    medium->pUnkForRelease = nullptr;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE DataObjectWin32::GetDataHere(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE DataObjectWin32::QueryGetData(FORMATETC* format) {
    HRESULT refusal = S_OK;
    return offerFor(format, refusal) != nullptr ? S_OK : refusal;
}

HRESULT STDMETHODCALLTYPE DataObjectWin32::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* canonical) {
    if (canonical != nullptr) canonical->ptd = nullptr;
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE DataObjectWin32::SetData(FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE DataObjectWin32::EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) {
    if (enumerator == nullptr) return E_INVALIDARG;
    *enumerator = nullptr;
    if (direction != DATADIR_GET) return E_NOTIMPL;
    std::vector<FORMATETC> formats;
    for (const tOffer& offer : m_offers) formats.push_back(offer.format);
    return ::SHCreateStdEnumFmtEtc(static_cast<UINT>(formats.size()), formats.data(), enumerator);
}

HRESULT STDMETHODCALLTYPE DataObjectWin32::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) {
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT STDMETHODCALLTYPE DataObjectWin32::DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }

HRESULT STDMETHODCALLTYPE DataObjectWin32::EnumDAdvise(IEnumSTATDATA**) { return OLE_E_ADVISENOTSUPPORTED; }

}  // namespace Orv::UIA::DETAIL
