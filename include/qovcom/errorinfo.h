// Per-thread error records: the interfaces of a record, the one that builds it, the one that
// says which interfaces publish records, and the functions that hand records to and from the
// calling thread.
#pragma once

#include "oleauto.h"
#include "unknown.h"

// {1CF2B120-547D-101B-8E65-08002B2BD119}
inline constexpr IID IID_IErrorInfo = {
    0x1CF2B120, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
// {22F03340-547D-101B-8E65-08002B2BD119}
inline constexpr IID IID_ICreateErrorInfo = {
    0x22F03340, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
// {DF0B3D60-548F-101B-8E65-08002B2BD119}
inline constexpr IID IID_ISupportErrorInfo = {
    0xDF0B3D60, 0x548F, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};

// A finished error record. Each getter answers E_INVALIDARG for a null output; a text that was
// never set comes back as a null BSTR with S_OK.
struct IErrorInfo : IUnknown {
  virtual HRESULT GetGUID(GUID* pGUID) = 0;
  virtual HRESULT GetSource(BSTR* pBstrSource) = 0;
  virtual HRESULT GetDescription(BSTR* pBstrDescription) = 0;
  virtual HRESULT GetHelpFile(BSTR* pBstrHelpFile) = 0;
  virtual HRESULT GetHelpContext(DWORD* pdwHelpContext) = 0;
};

// Builds a record. Each setter copies its text; a null text clears the field.
struct ICreateErrorInfo : IUnknown {
  virtual HRESULT SetGUID(REFGUID rguid) = 0;
  virtual HRESULT SetSource(LPOLESTR szSource) = 0;
  virtual HRESULT SetDescription(LPOLESTR szDescription) = 0;
  virtual HRESULT SetHelpFile(LPOLESTR szHelpFile) = 0;
  virtual HRESULT SetHelpContext(DWORD dwHelpContext) = 0;
};

// Answers S_OK when failures of the named interface publish an error record, S_FALSE otherwise.
struct ISupportErrorInfo : IUnknown {
  virtual HRESULT InterfaceSupportsErrorInfo(REFIID riid) = 0;
};

// New empty record (GUID_NULL, no texts, help context 0) with one reference, answering both
// IErrorInfo and ICreateErrorInfo; E_INVALIDARG for a null output, E_OUTOFMEMORY.
HRESULT CreateErrorInfo(ICreateErrorInfo** pperrinfo);
// Makes perrinfo the calling thread's record (taking a reference, releasing the previous one);
// null clears it; E_INVALIDARG when dwReserved is not 0. The record is released at thread exit.
HRESULT SetErrorInfo(ULONG dwReserved, IErrorInfo* perrinfo);
// Hands the calling thread's record over (the caller now owns that reference) and clears it;
// S_FALSE with *pperrinfo null when there is none; E_INVALIDARG for a null output or a
// non-zero dwReserved.
HRESULT GetErrorInfo(ULONG dwReserved, IErrorInfo** pperrinfo);

// Publishes a new record on the calling thread: interface identifier guid, the description,
// and as source the programmatic identifier registered for sourceClass (no source when the
// class is not registered). Publishes nothing when no record can be made.
void PublishErrorRecord(REFGUID guid, REFCLSID sourceClass, const OLECHAR* description);
