// CAudioConverter: the object behind the AudioConverter class. It serves IAudioConverter (dual:
// its IDispatch half answers from the module's type library) over one AudioConversion.
//
// Reference counting and identity come from qovcom::ComObject / ComAggregatedObject and the
// IDispatch half from qovcom::DualObject; this class supplies InterfaceFor, FinalConstruct and
// FinalRelease.
#pragma once

#include "audio_conversion.h"
#include "qovcom_server/dual_dispatch.h"
#include "qovwmv/audio_converter.h"

namespace qovaudio {

class CAudioConverter : public qovcom::DualObject<IAudioConverter, &IID_IAudioConverter> {
 public:
  CAudioConverter() = default;
  CAudioConverter(const CAudioConverter&) = delete;
  CAudioConverter& operator=(const CAudioConverter&) = delete;

  // IUnknown, IDispatch and IAudioConverter give the same pointer; null for anything else.
  void* InterfaceFor(REFIID iid) { return DualInterfaceFor(iid); }
  // Nothing to acquire: the decoder and resampler are set up by the first block.
  HRESULT FinalConstruct() { return S_OK; }
  // Frees the stream state.
  void FinalRelease();

  // IAudioConverter, in vtable order (edge behaviour: qovwmv/audio_converter.h).
  HRESULT Flush(SAFEARRAY** output) override;
  HRESULT Reset(LONG reason) override;
  HRESULT Convert(SAFEARRAY* input, SAFEARRAY** output) override;
  HRESULT GetOutputFormat(LONG* rate, LONG* channels, LONG* bits) override;
  HRESULT GetPendingFrames(LONG* frames) override;
  HRESULT SetOutputFormat(LONG rate, LONG channels, LONG bits, LONG flags) override;

 protected:
  ~CAudioConverter() = default;

 private:
  AudioConversion conversion_;
};

}  // namespace qovaudio
