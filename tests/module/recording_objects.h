// Objects that implement the module's two interfaces by recording which member a call
// reached. Driving them through the module's type library shows that the library's member
// order matches the vtables of the client header.
#pragma once

#include <string>

#include "qovwmv/qovwmvfile.h"

// What the last call reached; each recorded call returns S_OK.
class CallRecorder {
 public:
  // Empty until a recorded call arrives, and again after Clear.
  const std::string& lastCall() const { return last_; }
  // Null when the last call's member does not record its pointer, so a null here does not prove
  // that the caller passed null.
  const void* lastPointer() const { return pointer_; }
  // Clearing before a call lets a test tell a call that reached no recorded member from one that
  // reached the same member as before.
  void Clear() {
    last_.clear();
    pointer_ = nullptr;
  }

 protected:
  // Overwrites both fields on each call, so only the latest call is known. The default null also
  // wipes a pointer left by an earlier call: after ReadVideoFast and then Seek, lastPointer is
  // null.
  HRESULT Called(const char* name, const void* pointer = nullptr) {
    last_ = name;
    pointer_ = pointer;
    return S_OK;
  }

 private:
  // Holds its own copy of the name, so it does not depend on the lifetime of the text passed to
  // Called.
  std::string last_;
  // Kept as a bare address for comparison. It is neither owned nor read through, so it may outlive
  // the buffer it names.
  const void* pointer_ = nullptr;
};

// The IUnknown and IDispatch slots of a recorder: a plain object on the test's stack.
template <class Interface>
class RecorderBase : public Interface {
 public:
  // Refuses every interface, IUnknown included, so callers have to work with the interface pointer
  // they were given. The result is nulled first, as COM requires of a failing query, and out
  // itself must not be null.
  HRESULT QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The counts are constants because the object's scope decides its lifetime. Release never
  // deletes, so a caller's extra or missing release does no harm to an object on the stack.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  // The dispatch slots are not recorded and answer E_NOTIMPL. A call that lands in one of them by
  // mistake is thus told apart from a recorded member, which returns S_OK.
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // The recorder cannot be driven by its own Invoke. Calls have to come through the vtable, either
  // directly or by way of a type description that knows the slots.
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
};

// Records which member of IWMVFile a call reached, and the first pointer argument it got.
class RecordingWMVFile final : public RecorderBase<IWMVFile>, public CallRecorder {
 public:
  // Each function takes the vtable slot that IWMVFile gives it, so the order of the overrides here
  // has no effect. The override keyword makes the build fail if a signature in the client header
  // changes, and the recorded text has to be kept equal to the member's name by hand.
  HRESULT OpenFile(BSTR) override { return Called("OpenFile"); }
  HRESULT CreateFile(BSTR) override { return Called("CreateFile"); }
  HRESULT CloseFile() override { return Called("CloseFile"); }
  // Array arguments are neither read nor filled and the pointer is not recorded, so the caller's
  // array stays as it was.
  HRESULT ReadAudio(LONG, SAFEARRAY**) override { return Called("ReadAudio"); }
  HRESULT ReadVideo(SAFEARRAY**) override { return Called("ReadVideo"); }
  // The raw buffer address is recorded so that a test can check that it arrived unchanged. The
  // flag argument is not written, so the caller must not expect a result in it.
  HRESULT ReadVideoFast(BYTE* pVideo, VARIANT_BOOL*) override { return Called("ReadVideoFast", pVideo); }
  HRESULT WriteAudio(SAFEARRAY**) override { return Called("WriteAudio"); }
  HRESULT WriteVideo(SAFEARRAY**) override { return Called("WriteVideo"); }
  // With ReadVideoFast this is the only member here that stores its pointer; all the others leave
  // lastPointer null.
  HRESULT WriteVideoFast(BYTE* pVideo) override { return Called("WriteVideoFast", pVideo); }
  HRESULT Seek(LONG) override { return Called("Seek"); }
  HRESULT SeekToFrame(LONG) override { return Called("SeekToFrame"); }
  HRESULT SeekToSample(LONG) override { return Called("SeekToSample"); }
  HRESULT SetAudioArrayFormat(LONG, LONG) override { return Called("SetAudioArrayFormat"); }
  // The argument values are dropped. What shows is that a call with two integers and a
  // floating-point number reached this slot.
  HRESULT SetVideoArrayFormat(LONG, LONG, double) override { return Called("SetVideoArrayFormat"); }
  HRESULT IsWMVFile(BSTR, VARIANT_BOOL*) override { return Called("IsWMVFile"); }
  HRESULT SkipVideo(LONG) override { return Called("SkipVideo"); }
  HRESULT SkipAudio(LONG) override { return Called("SkipAudio"); }
  // Reading and writing a property are two separate slots, so the prefix is part of the recorded
  // name and tells which of them was reached.
  HRESULT get_hasAudio(VARIANT_BOOL*) override { return Called("get_hasAudio"); }
  HRESULT put_hasAudio(VARIANT_BOOL) override { return Called("put_hasAudio"); }
  HRESULT get_audioFormatTag(LONG*) override { return Called("get_audioFormatTag"); }
  // Many of the getters share the signature LONG*. Two of them swapped in a type library would
  // still be called without any error, and only the recorded name reveals the mix-up.
  HRESULT get_audioChannels(LONG*) override { return Called("get_audioChannels"); }
  HRESULT get_audioFrequency(LONG*) override { return Called("get_audioFrequency"); }
  HRESULT get_audioBitrate(LONG*) override { return Called("get_audioBitrate"); }
  HRESULT get_audioCurrentTime(LONG*) override { return Called("get_audioCurrentTime"); }
  HRESULT get_audioCurrentSample(LONG*) override { return Called("get_audioCurrentSample"); }
  HRESULT get_audioDuration(LONG*) override { return Called("get_audioDuration"); }
  HRESULT get_audioSamplesCount(LONG*) override { return Called("get_audioSamplesCount"); }
  // No string is allocated, so the caller's BSTR keeps its old value and there is nothing to free
  // on the recorder's behalf.
  HRESULT get_audioCodecName(BSTR*) override { return Called("get_audioCodecName"); }
  HRESULT get_hasVideo(VARIANT_BOOL*) override { return Called("get_hasVideo"); }
  HRESULT put_hasVideo(VARIANT_BOOL) override { return Called("put_hasVideo"); }
  HRESULT get_videoDuration(LONG*) override { return Called("get_videoDuration"); }
  HRESULT get_videoFramesCount(LONG*) override { return Called("get_videoFramesCount"); }
  // One of the few getters with a double result, though as a pointer it is passed just like the
  // LONG ones.
  HRESULT get_videoFrameRate(double*) override { return Called("get_videoFrameRate"); }
  HRESULT get_videoWidth(LONG*) override { return Called("get_videoWidth"); }
  HRESULT get_videoHeight(LONG*) override { return Called("get_videoHeight"); }
  HRESULT get_videoCurrentTime(LONG*) override { return Called("get_videoCurrentTime"); }
  HRESULT get_videoCurrentFrame(LONG*) override { return Called("get_videoCurrentFrame"); }
  HRESULT get_videoBitrate(LONG*) override { return Called("get_videoBitrate"); }
  HRESULT get_videoCodecName(BSTR*) override { return Called("get_videoCodecName"); }
  HRESULT LoadWMVProfileFile(BSTR) override { return Called("LoadWMVProfileFile"); }
  HRESULT SetWMVProfileNum(LONG) override { return Called("SetWMVProfileNum"); }
  HRESULT GetWMVProfileNum(LONG*) override { return Called("GetWMVProfileNum"); }
  HRESULT GetWMVProfileCount(LONG*) override { return Called("GetWMVProfileCount"); }
  HRESULT GetWMVProfileName(BSTR*) override { return Called("GetWMVProfileName"); }
  HRESULT IsWMVFileIndexed(VARIANT_BOOL*) override { return Called("IsWMVFileIndexed"); }
  HRESULT get_InterleavingRate(LONG*) override { return Called("get_InterleavingRate"); }
  HRESULT put_InterleavingRate(LONG) override { return Called("put_InterleavingRate"); }
  HRESULT get_ResizingMode(LONG*) override { return Called("get_ResizingMode"); }
  HRESULT put_ResizingMode(LONG) override { return Called("put_ResizingMode"); }
  HRESULT GetKeyFrameCount(LONG*) override { return Called("GetKeyFrameCount"); }
  // The output pointer follows a plain index and is not recorded, so lastPointer is null here too.
  HRESULT GetKeyFrameNum(LONG, LONG*) override { return Called("GetKeyFrameNum"); }
  HRESULT IsKeyFrame(LONG, VARIANT_BOOL*) override { return Called("IsKeyFrame"); }
  // The VARIANT comes by value and stays the caller's to clear; the recorder keeps nothing of it.
  HRESULT SetAdditionalParam(BSTR, VARIANT) override { return Called("SetAdditionalParam"); }
  HRESULT GetAdditionalParam(BSTR, VARIANT*) override { return Called("GetAdditionalParam"); }
};

// Records which member of IQovProfileManager a call reached, and the first pointer argument it got.
class RecordingProfileManager final : public RecorderBase<IQovProfileManager>, public CallRecorder {
 public:
  // None of the members in this class passes a pointer on, so lastPointer is null after each of
  // them.
  HRESULT LoadProfiles(BSTR) override { return Called("LoadProfiles"); }
  HRESULT SaveProfiles(BSTR) override { return Called("SaveProfiles"); }
  HRESULT AddProfile() override { return Called("AddProfile"); }
  HRESULT DeleteProfile(LONG) override { return Called("DeleteProfile"); }
  HRESULT UpdateProfile(LONG) override { return Called("UpdateProfile"); }
  HRESULT get_profileNum(LONG*) override { return Called("get_profileNum"); }
  // The written value is discarded, so a later get_profileNum does not return it; the recorder
  // models no profile state.
  HRESULT put_profileNum(LONG) override { return Called("put_profileNum"); }
  HRESULT get_profileVersion(LONG*) override { return Called("get_profileVersion"); }
  HRESULT put_profileVersion(LONG) override { return Called("put_profileVersion"); }
  HRESULT get_profileName(BSTR*) override { return Called("get_profileName"); }
  HRESULT put_profileName(BSTR) override { return Called("put_profileName"); }
  HRESULT get_profileCount(LONG*) override { return Called("get_profileCount"); }
  // Several names, this one among them, also occur in RecordingWMVFile. The text alone does not
  // tell the interfaces apart, but each recorder object keeps its own record.
  HRESULT get_videoWidth(LONG*) override { return Called("get_videoWidth"); }
  HRESULT put_videoWidth(LONG) override { return Called("put_videoWidth"); }
  HRESULT get_videoHeight(LONG*) override { return Called("get_videoHeight"); }
  HRESULT put_videoHeight(LONG) override { return Called("put_videoHeight"); }
  HRESULT get_videoFrameRate(double*) override { return Called("get_videoFrameRate"); }
  // Takes the double by value, while its getter takes an address, so a call has to pass the
  // argument in a different way for each of the two slots.
  HRESULT put_videoFrameRate(double) override { return Called("put_videoFrameRate"); }
  HRESULT get_videoBitrate(LONG*) override { return Called("get_videoBitrate"); }
  HRESULT put_videoBitrate(LONG) override { return Called("put_videoBitrate"); }
  HRESULT get_videoSecPerKey(LONG*) override { return Called("get_videoSecPerKey"); }
  HRESULT put_videoSecPerKey(LONG) override { return Called("put_videoSecPerKey"); }
  HRESULT get_hasVideo(VARIANT_BOOL*) override { return Called("get_hasVideo"); }
  HRESULT put_hasVideo(VARIANT_BOOL) override { return Called("put_hasVideo"); }
  HRESULT get_audioFrequency(LONG*) override { return Called("get_audioFrequency"); }
  HRESULT put_audioFrequency(LONG) override { return Called("put_audioFrequency"); }
  HRESULT get_audioChannels(LONG*) override { return Called("get_audioChannels"); }
  HRESULT put_audioChannels(LONG) override { return Called("put_audioChannels"); }
  HRESULT get_audioBitrate(LONG*) override { return Called("get_audioBitrate"); }
  HRESULT put_audioBitrate(LONG) override { return Called("put_audioBitrate"); }
  HRESULT get_hasAudio(VARIANT_BOOL*) override { return Called("get_hasAudio"); }
  HRESULT put_hasAudio(VARIANT_BOOL) override { return Called("put_hasAudio"); }
};
