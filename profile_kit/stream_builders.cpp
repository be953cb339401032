// The stream builders of the stream-configuration helpers and the stream language through MLang.
#include "mlang.h"
#include "qovcom/bstr_owner.h"
#include "qovcom/combase.h"
#include "qovcom/com_ptr.h"
#include "stream_codec_info_hold.h"
#include "stream_config_helpers.h"
#include "stream_numbers.h"

namespace qovwmv {
namespace {

// Writes a 4-byte property of the stream configuration.
HRESULT SetDwordProperty(IWMPropertyVault* vault, const WCHAR* name, WMT_ATTR_DATATYPE type, DWORD value) {
  // One size serves both kinds of property written here, because a BOOL is 32 bits wide just like
  // a DWORD. The type argument alone tells the vault how to read the four bytes.
  return vault->SetProperty(name, type, reinterpret_cast<BYTE*>(&value), sizeof value);
}

// The stream's property vault, or null when it has none.
ComPtr<IWMPropertyVault> VaultOf(const ComPtr<IWMStreamConfig>& stream) {
  ComPtr<IWMPropertyVault> vault;
  // The reset makes null the one sign of a missing vault. The builders test for it and skip their
  // vault properties instead of failing.
  if (FAILED(stream.As(IID_IWMPropertyVault, &vault))) vault.Reset();
  return vault;
}

// The iid picks which interface the stream is asked for. IWMVideoMediaProps derives from
// IWMMediaProps, so either answer can be held as the base and take SetMediaType. A stream without
// the requested interface fails here with the query's result.
HRESULT SetMediaTypeOf(const ComPtr<IWMStreamConfig>& stream, REFIID iid, WM_MEDIA_TYPE* type) {
  ComPtr<IWMMediaProps> props;
  if (const HRESULT hr = stream.As(iid, &props); FAILED(hr)) return hr;
  return props->SetMediaType(type);
}

}  // namespace

// Turns the locale into an RFC 1766 name through MLang (0x0409 becomes "en-us") and stores it
// through IWMStreamConfig3. The calling thread must have COM initialised, since the lookup object
// comes from CoCreateInstance. The four builders below run this as their last step that can fail,
// so a locale without a name or a stream without IWMStreamConfig3 makes the whole build fail.
HRESULT ApplyStreamLanguage(IUnknown* config, LCID lcid) {
  if (!config) return E_POINTER;
  ComPtr<IMultiLanguage> lookup;
  HRESULT hr = CoCreateInstance(CLSID_CMultiLanguage, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                IID_IMultiLanguage, reinterpret_cast<void**>(lookup.ReleaseAndGetAddressOf()));
  if (FAILED(hr)) return hr;
  qovcom::BstrOwner name;
  if (FAILED(hr = lookup->GetRfc1766FromLcid(lcid, name.Out()))) return hr;
  ComPtr<IWMStreamConfig3> stream;
  hr = config->QueryInterface(IID_IWMStreamConfig3, reinterpret_cast<void**>(stream.ReleaseAndGetAddressOf()));
  if (SUCCEEDED(hr)) hr = stream->SetLanguage(name.Get());
  return hr;
}

// The profile only creates the stream object; nothing here adds it to the profile, which is left
// to the caller. *out is written on success alone, so after a failure it still holds whatever the
// caller had in it.
HRESULT NewRawAudioStream(IWMStreamConfig** out, IWMProfile* profile, DWORD samplesPerSecond, WORD channels,
                          WORD bitsPerSample, LCID lcid) {
  if (!out) return E_POINTER;
  if (!profile) return E_INVALIDARG;
  ComPtr<IWMStreamConfig> stream;
  HRESULT hr = profile->CreateNewStream(WMMEDIATYPE_Audio, stream.ReleaseAndGetAddressOf());
  if (FAILED(hr)) return hr;
  MediaTypeBlockPtr type;
  if (FAILED(hr = BuildPcmAudioType(type.Out(), samplesPerSecond, channels, bitsPerSample))) return hr;
  // Bits per second of uncompressed sound: 2 channels * 16 bits * 44100 samples gives 1411200.
  // Widening channels first keeps the product in unsigned 32-bit arithmetic instead of int.
  if (FAILED(hr = stream->SetBitrate(DWORD{channels} * bitsPerSample * samplesPerSecond))) return hr;
  if (FAILED(hr = stream->SetBufferWindow(0))) return hr;
  if (FAILED(hr = SetMediaTypeOf(stream, IID_IWMMediaProps, type.Get()))) return hr;
  // This property is best effort: a stream without a vault, or one whose vault refuses it, is
  // still finished and returned.
  if (ComPtr<IWMPropertyVault> vault = VaultOf(stream)) SetDwordProperty(vault.Get(), u"_VBRENABLED", WMT_TYPE_BOOL, FALSE);
  if (FAILED(hr = ApplyStreamLanguage(stream.Get(), lcid))) return hr;
  *out = stream.Detach();
  // The caller now owns the reference that Detach gave up. On the earlier returns the ComPtr still
  // held it and released the stream.
  return S_OK;
}

// The size, frame rate and extra bytes are checked by BuildRawVideoType, after the bitrate and
// buffer window are already set. That order does no harm, because a rejected format drops the new
// stream before the caller sees it.
HRESULT NewRawVideoStream(IWMStreamConfig** out, IWMProfile* profile, REFGUID subtype, DWORD compression,
                          WORD bitCount, const BYTE* extra, DWORD extraLength, LONG width, LONG height,
                          double frameRate, LCID lcid) {
  if (!out) return E_POINTER;
  if (!profile) return E_INVALIDARG;
  ComPtr<IWMStreamConfig> stream;
  HRESULT hr = profile->CreateNewStream(WMMEDIATYPE_Video, stream.ReleaseAndGetAddressOf());
  if (FAILED(hr)) return hr;
  const uint32_t bitsPerPicture = uint32_t{bitCount} * static_cast<uint32_t>(width) * static_cast<uint32_t>(height);
  // 16 bits * 320 * 240 is 1228800 bits a picture, and at 25 frames a second 30720000. Large
  // formats exceed the field: 32 bits * 3840 * 2160 at 30 frames would be 7962624000, which is
  // stored as 4294967295.
  if (FAILED(hr = stream->SetBitrate(TruncateToDword(bitsPerPicture * frameRate)))) return hr;
  if (FAILED(hr = stream->SetBufferWindow(0))) return hr;
  MediaTypeBlockPtr type;
  if (FAILED(hr = BuildRawVideoType(type.Out(), subtype, compression, bitCount, extra, extraLength, frameRate, width,
                                    height)))
    return hr;
  if (FAILED(hr = SetMediaTypeOf(stream, IID_IWMVideoMediaProps, type.Get()))) return hr;
  if (ComPtr<IWMPropertyVault> vault = VaultOf(stream)) {
    // A missing vault is tolerated, but a vault that refuses the property ends the build, unlike
    // in NewRawAudioStream.
    if (FAILED(hr = SetDwordProperty(vault.Get(), u"_VBRENABLED", WMT_TYPE_BOOL, FALSE))) return hr;
  }
  if (FAILED(hr = ApplyStreamLanguage(stream.Get(), lcid))) return hr;
  *out = stream.Detach();
  return S_OK;
}

// Two stream configurations are at work: `stream`, created by the profile and returned, and
// `format`, the codec's own description of the chosen format. Media type and bitrate are carried
// over from the second to the first, while buffer window and language come from the caller.
HRESULT NewCodecAudioStream(IWMStreamConfig** out, IWMCodecInfo3* codecInfo, IWMProfile* profile, DWORD bufferWindow,
                            DWORD codecIndex, DWORD formatIndex, BOOL vbr, DWORD passes, LCID lcid) {
  if (!out) return E_POINTER;
  if (!profile) return E_INVALIDARG;
  ComPtr<IWMCodecInfo3> info;
  // A null codecInfo is replaced by a temporary object, which lives until this function returns.
  // FetchCodecFormat below then gets a non-null pointer and only adds a reference to the same
  // object.
  HRESULT hr = HoldCodecInfo(codecInfo, info);
  if (FAILED(hr)) return hr;
  ComPtr<IWMStreamConfig> stream;
  if (FAILED(hr = profile->CreateNewStream(WMMEDIATYPE_Audio, stream.ReleaseAndGetAddressOf()))) return hr;
  MediaTypeBlockPtr type;
  ComPtr<IWMStreamConfig> format;
  // vbr and passes go along because they are set on the codec before the format is fetched.
  // formatIndex therefore counts within the formats enumerated under those settings.
  hr = FetchCodecFormat(type.Out(), info.Get(), format.ReleaseAndGetAddressOf(), WMMEDIATYPE_Audio, codecIndex,
                        formatIndex, vbr, passes);
  if (FAILED(hr)) return hr;
  DWORD bitrate = 0;
  // The bitrate belongs to the enumerated format, so the function takes none from the caller.
  if (FAILED(hr = format->GetBitrate(&bitrate))) return hr;
  if (FAILED(hr = stream->SetBitrate(bitrate))) return hr;
  if (FAILED(hr = stream->SetBufferWindow(bufferWindow))) return hr;
  if (FAILED(hr = SetMediaTypeOf(stream, IID_IWMMediaProps, type.Get()))) return hr;
  if (ComPtr<IWMPropertyVault> vault = VaultOf(stream)) SetDwordProperty(vault.Get(), u"_VBRENABLED", WMT_TYPE_BOOL, vbr);
  if (FAILED(hr = ApplyStreamLanguage(stream.Get(), lcid))) return hr;
  *out = stream.Detach();
  return S_OK;
}

// mode selects the number of passes and the extra vault properties. Mode 0 uses 0 passes and no
// extras, mode 1 uses 1 pass and _VBRQUALITY, mode 2 uses 2 passes with _RMAX and perhaps _BMAX,
// and mode 3 uses 2 passes and no extras. The extras depend on mode alone, not on vbr.
HRESULT NewCodecVideoStream(IWMStreamConfig** out, IWMCodecInfo3* codecInfo, IWMProfile* profile, DWORD codecIndex,
                            DWORD bitrate, DWORD bufferWindow, LONG width, LONG height, double frameRate,
                            DWORD quality, DWORD keyFrameSeconds, BOOL vbr, DWORD mode, DWORD vbrQuality,
                            DWORD maxBitrate, DWORD maxBuffer, LCID lcid) {
  if (!out) return E_POINTER;
  if (!profile) return E_INVALIDARG;
  constexpr DWORD kPassesOfMode[] = {0, 1, 2, 2};
  // Must stay ahead of the lookup in kPassesOfMode, which has entries for modes 0 to 3 only.
  if (mode > 3) return E_FAIL;
  ComPtr<IWMCodecInfo3> info;
  HRESULT hr = HoldCodecInfo(codecInfo, info);
  if (FAILED(hr)) return hr;
  ComPtr<IWMStreamConfig> stream;
  if (FAILED(hr = profile->CreateNewStream(WMMEDIATYPE_Video, stream.ReleaseAndGetAddressOf()))) return hr;
  if (FAILED(hr = stream->SetBitrate(bitrate))) return hr;
  if (FAILED(hr = stream->SetBufferWindow(bufferWindow))) return hr;
  MediaTypeBlockPtr type;
  hr = FetchVideoCodecFormat(type.Out(), info.Get(), codecIndex, frameRate, width, height, bitrate, vbr,
                             kPassesOfMode[mode]);
  if (FAILED(hr)) return hr;
  ComPtr<IWMVideoMediaProps> props;
  // The derived interface is kept in a variable here, since quality and key frame spacing are set
  // through it as well as the media type.
  if (FAILED(hr = stream.As(IID_IWMVideoMediaProps, &props))) return hr;
  if (FAILED(hr = props->SetMediaType(type.Get()))) return hr;
  if (FAILED(hr = props->SetQuality(quality))) return hr;
  // Seconds become units of 100 nanoseconds, so 5 gives 50000000. The product is formed in 64 bits
  // because 32 bits would already overflow at 430 seconds.
  if (FAILED(hr = props->SetMaxKeyFrameSpacing(static_cast<LONGLONG>(uint64_t{keyFrameSeconds} * 10000000u)))) return hr;
  // Without a vault the mode's properties are skipped too, and the stream is returned without
  // them.
  if (ComPtr<IWMPropertyVault> vault = VaultOf(stream)) {
    if (FAILED(hr = SetDwordProperty(vault.Get(), u"_VBRENABLED", WMT_TYPE_BOOL, vbr))) return hr;
    if (mode == 1 && FAILED(hr = SetDwordProperty(vault.Get(), u"_VBRQUALITY", WMT_TYPE_DWORD, vbrQuality))) return hr;
    if (mode == 2) {
      if (FAILED(hr = SetDwordProperty(vault.Get(), u"_RMAX", WMT_TYPE_DWORD, maxBitrate))) return hr;
      // A maxBuffer of 0 means "not given": _BMAX is left unwritten rather than written as 0.
      if (maxBuffer != 0 && FAILED(hr = SetDwordProperty(vault.Get(), u"_BMAX", WMT_TYPE_DWORD, maxBuffer))) return hr;
    }
  }
  if (FAILED(hr = ApplyStreamLanguage(stream.Get(), lcid))) return hr;
  *out = stream.Detach();
  return S_OK;
}

}  // namespace qovwmv
