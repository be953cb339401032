// A client's first job with the WMVFile class, through its public interface only:
//   wmv_roundtrip OUTPUT_DIRECTORY
// registers the modules into a registry of its own in OUTPUT_DIRECTORY, writes three seconds of
// a moving picture with a tone into roundtrip.wmv with a system profile, opens the file again,
// reads every picture and all the sound, saves the middle picture as picture.png and prints
// what it wrote and read.
#include <dlfcn.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "qovcom/com_ptr.h"
#include "qovcom/combase.h"
#include "qovcom/oleauto.h"
#include "qovwmv/qovwmvfile.h"

namespace {

constexpr LONG kProfile = 4;  // the system list's "Video for LAN (384 Kbps)": WMV, 320x240, WMA
constexpr LONG kWidth = 320, kHeight = 240;
constexpr double kFrameRate = 25;
constexpr int kSeconds = 3;
constexpr LONG kSoundRate = 44100, kChannels = 2;

int Fail(const char* step, HRESULT hr) {
  std::fprintf(stderr, "wmv_roundtrip: %s failed (0x%08X)\n", step, static_cast<unsigned>(hr));
  return 1;
}

// COM on this thread for the lifetime of main.
struct ComSession {
  HRESULT status = CoInitialize(nullptr);
  ~ComSession() {
    // Each successful CoInitialize needs one matching CoUninitialize, also when it reports that
    // COM was already initialised; a failed one must not be matched.
    if (SUCCEEDED(status)) CoUninitialize();
  }
};

struct OwnedBstr {
  BSTR text;
  // SysFreeString accepts null, so a string that was never filled in needs no check.
  ~OwnedBstr() { SysFreeString(text); }
};

struct OwnedArray {
  SAFEARRAY* array = nullptr;
  ~OwnedArray() {
    if (array) SafeArrayDestroy(array);
  }
  // Multiplies the sizes of all dimensions: {4, 320, 240} gives 307200. Without an array the
  // result is 0, which the reading loops treat as nothing delivered.
  size_t elements() const {
    size_t count = array ? 1 : 0;
    for (UINT dimension = 0; array && dimension < array->cDims; ++dimension) count *= array->rgsabound[dimension].cElements;
    return count;
  }
};

// A module registers itself (its classes under the registry QOVCOM_REGISTRY names).
HRESULT Register(const char* modulePath) {
  void* module = dlopen(modulePath, RTLD_NOW | RTLD_LOCAL);
  // Every module exports its entry under the same name, so the lookup goes through this module's
  // own handle. A module that doesn't load and one without the entry both end as E_FAIL.
  auto* entry = module ? reinterpret_cast<HRESULT (*)()>(dlsym(module, "DllRegisterServer")) : nullptr;
  return entry ? entry() : E_FAIL;
}

// Picture `frame` as the default array wants it: {4, width, height} bytes of bottom-up BGRA, a
// colour wave drifting right with a bright bar moving down.
OwnedArray Picture(int frame) {
  // The first SAFEARRAY dimension varies fastest in memory, so the four bytes of a pixel lie
  // together, then the pixels of a row, then the rows. That lets the loops below treat the data as
  // a plain picture buffer.
  const SAFEARRAYBOUND bounds[3] = {{4, 0}, {kWidth, 0}, {kHeight, 0}};
  OwnedArray picture{SafeArrayCreate(VT_UI1, 3, bounds)};
  auto* bytes = static_cast<uint8_t*>(picture.array->pvData);
  // The bar moves 4 rows per picture and starts again at the top after 60 pictures: picture 61 has
  // it at 244 % 240 = 4.
  const int bar = frame * 4 % kHeight;
  for (int row = 0; row < kHeight; ++row) {
    // Counts from the top of the shown picture, while row counts in memory order from the bottom.
    const int y = kHeight - 1 - row;
    for (int x = 0; x < kWidth; ++x) {
      uint8_t* pixel = bytes + (static_cast<size_t>(row) * kWidth + x) * 4;
      const bool onBar = y >= bar && y < bar + 12;
      pixel[0] = onBar ? 240 : static_cast<uint8_t>(128 + 100 * std::sin((x + 5 * frame) / 20.0));
      pixel[1] = onBar ? 240 : static_cast<uint8_t>(128 + 100 * std::sin(y / 15.0));
      pixel[2] = onBar ? 240 : static_cast<uint8_t>(128 + 80 * std::sin((x + y) / 30.0));
      pixel[3] = 255;
    }
  }
  return picture;
}

// `frames` stereo 16-bit sample frames of a 440 Hz tone from sample frame `first` on.
OwnedArray Tone(long first, int frames) {
  OwnedArray block{SafeArrayCreateVector(VT_I2, 0, static_cast<ULONG>(frames * kChannels))};
  auto* values = static_cast<int16_t*>(block.array->pvData);
  // The integer division gives both channels of a sample frame the same value: i = 0 and 1 use
  // first, i = 2 and 3 use first + 1. Counting on from first keeps the wave unbroken from one
  // block to the next.
  for (int i = 0; i < frames * kChannels; ++i)
    values[i] = static_cast<int16_t>(6000 * std::sin(2 * M_PI * 440 * double(first + i / kChannels) / kSoundRate));
  return block;
}

// Saves a bottom-up BGRA picture as PNG through libavcodec's encoder.
bool SavePng(const uint8_t* bgra, const std::string& path) {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PNG);
  AVCodecContext* context = codec ? avcodec_alloc_context3(codec) : nullptr;
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  bool saved = false;
  if (context && frame && packet) {
    context->width = kWidth;
    context->height = kHeight;
    context->pix_fmt = AV_PIX_FMT_RGB24;
    context->time_base = AVRational{1, 25};
    frame->format = AV_PIX_FMT_RGB24;
    frame->width = kWidth;
    frame->height = kHeight;
    // Size and pixel format must be set before these calls, since the encoder is opened and the
    // frame's buffer is sized from them.
    if (avcodec_open2(context, codec, nullptr) >= 0 && av_frame_get_buffer(frame, 0) >= 0) {
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
          const uint8_t* from = bgra + (static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4;
          // A frame's lines may be padded, so the step is linesize and not width * 3.
          uint8_t* to = frame->data[0] + y * frame->linesize[0] + x * 3;
          to[0] = from[2], to[1] = from[1], to[2] = from[0];
        }
      // The PNG encoder delivers a packet for each picture without delay, so one send and one
      // receive are enough and no flush follows.
      if (avcodec_send_frame(context, frame) >= 0 && avcodec_receive_packet(context, packet) >= 0) {
        if (FILE* out = std::fopen(path.c_str(), "wb")) {
          saved = std::fwrite(packet->data, 1, static_cast<size_t>(packet->size), out) == static_cast<size_t>(packet->size);
          // The close stands first in the condition so that it runs even after a short write.
          saved = std::fclose(out) == 0 && saved;
        }
      }
    }
  }
  // These functions accept pointers to null, so this one exit serves every failure above.
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&context);
  return saved;
}

// Reduces UTF-16 to ASCII for printing: each unit of 128 or above becomes a question mark, and
// null gives an empty string.
std::string Text(BSTR text) {
  std::string out;
  for (const OLECHAR* c = text; c && *c; ++c) out += static_cast<char>(*c < 128 ? *c : '?');
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: wmv_roundtrip OUTPUT_DIRECTORY\n");
    return 2;
  }
  const std::string out = argv[1];
  // Must come before the modules register and before the class is looked up, so that both use the
  // same registry. The last argument replaces a value inherited from the environment.
  setenv("QOVCOM_REGISTRY", (out + "/registry").c_str(), 1);
  for (const char* module : {QOV_WMVFILE_MODULE, QOV_AUDIO_CONVERTER_MODULE, QOV_MPEG2_DECODER_MODULE,
                             QOV_XML_DOM_MODULE, QOV_MLANG_MODULE})
    if (HRESULT hr = Register(module); FAILED(hr)) return Fail(module, hr);

  // Declared before the file pointer: destruction runs in reverse, so the object is released while
  // COM is still initialised.
  ComSession session;
  if (FAILED(session.status)) return Fail("CoInitialize", session.status);
  CLSID classId{};
  HRESULT hr = CLSIDFromProgID(u"QovWMVFile.WMVFile", &classId);
  if (FAILED(hr)) return Fail("CLSIDFromProgID", hr);
  ComPtr<IWMVFile> file;
  hr = CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_IWMVFile,
                        reinterpret_cast<void**>(file.ReleaseAndGetAddressOf()));
  if (FAILED(hr)) return Fail("CoCreateInstance", hr);

  // Writing: the system profile list (an empty name), a profile, the array formats, the file.
  const OwnedBstr systemList{SysAllocStringUtf8("")};
  if (FAILED(hr = file->LoadWMVProfileFile(systemList.text))) return Fail("LoadWMVProfileFile", hr);
  if (FAILED(hr = file->SetWMVProfileNum(kProfile))) return Fail("SetWMVProfileNum", hr);
  OwnedBstr profileName{nullptr};
  // The name only serves the printed summary, so the result of this call doesn't stop the run.
  file->GetWMVProfileName(&profileName.text);
  if (FAILED(hr = file->SetVideoArrayFormat(kWidth, kHeight, kFrameRate))) return Fail("SetVideoArrayFormat", hr);
  if (FAILED(hr = file->SetAudioArrayFormat(kSoundRate, kChannels))) return Fail("SetAudioArrayFormat", hr);
  const std::string path = out + "/roundtrip.wmv";
  const OwnedBstr name{SysAllocStringUtf8(path)};
  if (FAILED(hr = file->CreateFile(name.text))) return Fail("CreateFile", hr);
  const int pictures = static_cast<int>(kSeconds * kFrameRate);
  // 44100 / 25 = 1764 sample frames exactly, so 75 blocks make 132300, or three seconds. With a
  // frame rate that doesn't divide the sound rate, the dropped fraction would leave the sound
  // shorter than the video.
  const int block = static_cast<int>(kSoundRate / kFrameRate);  // a picture's length of sound
  for (int i = 0; i < pictures; ++i) {
    OwnedArray picture = Picture(i);
    if (FAILED(hr = file->WriteVideo(&picture.array))) return Fail("WriteVideo", hr);
    OwnedArray sound = Tone(static_cast<long>(i) * block, block);
    if (FAILED(hr = file->WriteAudio(&sound.array))) return Fail("WriteAudio", hr);
  }
  if (FAILED(hr = file->CloseFile())) return Fail("CloseFile", hr);
  std::printf("wrote %s with profile %ld \"%s\": %d pictures %ldx%ld at %g frames/s, %ld sample frames at %ld Hz\n",
              path.c_str(), static_cast<long>(kProfile), Text(profileName.text).c_str(), pictures,
              static_cast<long>(kWidth), static_cast<long>(kHeight), kFrameRate,
              static_cast<long>(pictures) * block, static_cast<long>(kSoundRate));

  // Reading it back: every picture, then all the sound.
  if (FAILED(hr = file->OpenFile(name.text))) return Fail("OpenFile", hr);
  // The results of the getters below aren't checked, so these start at zero. If frames stays 0, no
  // picture is read or saved, and the run ends with an error.
  LONG frames = 0, duration = 0, width = 0, height = 0, channels = 0, rate = 0;
  double frameRate = 0;
  OwnedBstr videoCodec{nullptr}, audioCodec{nullptr};
  file->get_videoFramesCount(&frames);
  file->get_videoDuration(&duration);
  file->get_videoWidth(&width);
  file->get_videoHeight(&height);
  file->get_videoFrameRate(&frameRate);
  file->get_videoCodecName(&videoCodec.text);
  file->get_audioCodecName(&audioCodec.text);
  file->get_audioChannels(&channels);
  file->get_audioFrequency(&rate);
  int read = 0;
  bool pngSaved = false;
  for (; read < frames; ++read) {
    OwnedArray picture;
    // The size check also protects SavePng, which reads a full 320x240 picture of 4 bytes per
    // pixel whatever the array holds. Leaving early keeps read below frames, which makes the exit
    // code 1.
    if (FAILED(hr = file->ReadVideo(&picture.array)) || picture.elements() != size_t{4} * kWidth * kHeight) break;
    if (read == frames / 2) pngSaved = SavePng(static_cast<const uint8_t*>(picture.array->pvData), out + "/picture.png");
  }
  long soundFrames = 0;
  for (;;) {
    OwnedArray sound;
    // Asks for a tenth of a second, 4410 sample frames. A failure and an empty block both count as
    // the end of the sound.
    if (FAILED(file->ReadAudio(kSoundRate / 10, &sound.array)) || sound.elements() == 0) break;
    // Elements are single values, so a full stereo block of 8820 counts as 4410 sample frames. The
    // fallback to 1 avoids a division by zero.
    soundFrames += static_cast<long>(sound.elements() / static_cast<size_t>(channels > 0 ? channels : 1));
    // A block shorter than requested is taken as the last one, which saves a further read.
    if (sound.elements() < static_cast<size_t>(kSoundRate / 10 * channels)) break;
  }
  file->CloseFile();
  std::printf("read %s: %s %ldx%ld at %g frames/s, %ld frames in %ld ms (%d pictures read); %s %ld Hz %ld channels, "
              "%ld sample frames (%.0f ms)\n",
              path.c_str(), Text(videoCodec.text).c_str(), static_cast<long>(width), static_cast<long>(height), frameRate,
              static_cast<long>(frames), static_cast<long>(duration), read, Text(audioCodec.text).c_str(),
              static_cast<long>(rate), static_cast<long>(channels), soundFrames, soundFrames * 1000.0 / (rate ? rate : 1));
  if (!pngSaved) return Fail("saving picture.png", E_FAIL);
  std::printf("saved picture %d as %s/picture.png\n", frames / 2, out.c_str());
  // Success needs every announced picture and at least some sound; the content of the pictures
  // isn't compared with what was written.
  return read == frames && frames > 0 && soundFrames > 0 ? 0 : 1;
}
