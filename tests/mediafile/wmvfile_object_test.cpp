// The WMVFile object itself: the values of a new object, creation failing without the
// AudioConverter or without its mutex, what final release gives up and in which order, and the
// per-object lock.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "qovcom_server/com_object.h"
#include "recording_components.h"
#include "wmf_object_counts.h"
#include "wmvfile.h"
#include "wmvfile_fixture.h"

// The mutex service as this test sees it: the layer's own, unless a test makes it fail. The
// definition here takes the place of the shared layer's for every caller in this program.
std::atomic<bool> mutexCreationFails{false};

HANDLE CreateMutex(void* attributes, BOOL initialOwner, const char* name) {
  using Service = HANDLE (*)(void*, BOOL, const char*);
  static const auto layerService = reinterpret_cast<Service>(dlsym(RTLD_NEXT, "_Z11CreateMutexPviPKc"));
  if (mutexCreationFails) return nullptr;
  return layerService(attributes, initialOwner, name);
}

namespace {

using qovwmv::CWMVFile;
using wmvfile_test::ReleaseLog;

using wmvfile_test::DirectObject;

class WMVFileObjectTest : public wmvfile_test::DirectObjectTest {};

TEST_F(WMVFileObjectTest, NewObjectHoldsItsCreationValues) {
  RegisterComponents();
  DirectObject made = Created();
  ASSERT_TRUE(made.file);
  const qovwmv::WMVFileInternals f = qovwmv::WMVFileTestAccess::Of(*made.object());

  EXPECT_NE(f.mutex, nullptr);
  EXPECT_TRUE(f.audioConverter && f.audioReader && f.videoReader && f.writer && f.profileManager);
  EXPECT_NE(f.audioReader.Get(), f.videoReader.Get());
  EXPECT_FALSE(f.wmProfile || f.mpeg2Decoder);
  ASSERT_TRUE(f.frameConverter && f.codecCatalog);
  EXPECT_FALSE(f.frameConverter->autoStrides);
  // The catalogue lists "Uncompressed" and the runtime's codecs.
  EXPECT_TRUE(f.codecCatalog->audioCodecs.size() == 2 && f.codecCatalog->videoCodecs.size() == 3);
  EXPECT_EQ(BstrToU16(f.videoCodecName.Get()), u"Windows Media Video 9");
  EXPECT_EQ(BstrToU16(f.audioCodecName.Get()), u"Windows Media Audio 9");
  EXPECT_FALSE(f.profileName);
  EXPECT_FALSE(f.file.audioMediaType || f.file.videoMediaType || f.frames.lastFrame || f.frames.decodedFrame ||
               f.frames.repeatCache);
  EXPECT_TRUE(f.leftover.samples.empty());
  EXPECT_TRUE(f.decodedQueue.empty() && f.writing.queue.empty());

  struct IntField {
    const char* name;
    int64_t value;
    int64_t expected;
  };
  const IntField ints[] = {
      {"state", f.state, 0},
      {"lastResult", f.lastResult, S_OK},
      {"profileNumber", f.profileNumber, 1},
      {"profileCount", f.profileTable.count(), 0},
      {"arrayWidth", f.arrays.width, 320},
      {"arrayHeight", f.arrays.height, 240},
      {"interleavingRate", f.settings.interleavingRate, 0},
      {"arrayUnits", f.settings.arrayUnits, 0},
      {"resizingMode", f.settings.resizingMode, 0},
      {"audioAfterSeek", f.audio.audioAfterSeek, 1},
      {"isMpeg2Video", f.file.isMpeg2Video, 0},
      {"isMpeg1Audio", f.file.isMpeg1Audio, 0},
      {"fileHasAudio", f.file.fileHasAudio, VARIANT_FALSE},
      {"fileSeekable", f.file.fileSeekable, VARIANT_FALSE},
      {"videoFrameCount", f.file.videoFrameCount, 0},
      {"sourceFrameIndex", f.video.sourceFrameIndex, 0},
      {"ColorSpace", f.picture.colorSpace, static_cast<int32_t>(0x80000040)},
      {"ArrayColorSpace", f.picture.arrayColorSpace, static_cast<int32_t>(0x80000040)},
      {"AspectRatioExist", f.picture.file.aspectRatioExist, VARIANT_FALSE},
      {"AspectRatioX", f.picture.file.aspectRatioX, 0},
      {"AspectRatioY", f.picture.file.aspectRatioY, 1},
      {"ArrayAspectRatioX", f.picture.file.arrayAspectRatioX, 0},
      {"ArrayAspectRatioY", f.picture.file.arrayAspectRatioY, 1},
      {"BorderGrayScale", f.picture.borderGrayScale, 0},
      {"CropScale", f.picture.cropScale, 0},
      {"DeinterlaceEnabled", f.picture.file.deinterlaceEnabled, VARIANT_FALSE},
      {"CurrentVideoCodec", f.encoding.currentVideoCodec, -1},
      {"CurrentAudioCodec", f.encoding.currentAudioCodec, -1},
      {"CurrentAudioFormat", f.encoding.currentAudioFormat, -1},
      {"HasVideo", f.encoding.hasVideo, VARIANT_TRUE},
      {"HasAudio", f.encoding.hasAudio, VARIANT_TRUE},
      {"VideoBufferWindow", f.encoding.videoBufferWindow, 3000},
      {"AudioBufferWindow", f.encoding.audioBufferWindow, 3000},
      {"VideoBitrate", f.encoding.videoBitrate, 100000},
      {"VideoQuality", f.encoding.videoQuality, 100},
      {"VideoMaxBitrate", f.encoding.videoMaxBitrate, 1000000},
      {"VideoMaxBuffer", f.encoding.videoMaxBuffer, 10000},
      {"videoWidth", f.encoding.videoWidth, 320},
      {"videoHeight", f.encoding.videoHeight, 240},
      {"VideoKeyInterval", f.encoding.videoKeyInterval, 8},
      {"VideoLanguage", f.encoding.videoLanguage, 1033},
      {"AudioLanguage", f.encoding.audioLanguage, 1033},
  };
  for (const IntField& field : ints) EXPECT_EQ(field.value, field.expected) << field.name;
  EXPECT_EQ(f.arrays.frameRate, 30.0);
  EXPECT_EQ(f.encoding.videoFrameRate, 30.0);
  EXPECT_EQ(f.file.sourceFrameRate, 0.0);

  // The same through the vtable, in state 0.
  LONG value = -7;
  ASSERT_EQ(made.file->GetWMVProfileNum(&value), S_OK);
  EXPECT_EQ(value, 1);
  BSTR name = nullptr;
  ASSERT_EQ(made.file->get_videoCodecName(&name), S_OK);
  EXPECT_EQ(BstrToU16(name), u"Windows Media Video 9");
  EXPECT_NE(name, f.videoCodecName.Get()) << "a copy, not the object's own string";
  SysFreeString(name);
  VARIANT_BOOL indexed = VARIANT_TRUE;
  ASSERT_EQ(made.file->IsWMVFileIndexed(&indexed), S_OK);
  EXPECT_EQ(indexed, VARIANT_FALSE);
}

TEST_F(WMVFileObjectTest, CreationFailsWithoutTheAudioConverterAndLeavesNothingBehind) {
  // The MPEG-2 decoder alone is not enough.
  ASSERT_EQ(wmvfile_test::RegisterModule(QOV_MPEG2_DECODER_PATH), S_OK);
  const long runtimeObjects = wmf::ObjectCounts().Objects();
  DirectObject made;
  EXPECT_EQ(Create(&made), WMVFileResult::Unexpected);
  EXPECT_FALSE(made.file);
  EXPECT_EQ(wmvfile_test::TakeErrorDescription(), u"Unexpected error.");
  EXPECT_EQ(wmf::ObjectCounts().Objects(), runtimeObjects);
  EXPECT_EQ(counts_.Objects(), 0);
}

// Without its lock the object would run every method unlocked: it is not made.
TEST_F(WMVFileObjectTest, CreationFailsWhenTheMutexCannotBeMade) {
  RegisterComponents();
  const long runtimeObjects = wmf::ObjectCounts().Objects();
  mutexCreationFails = true;
  DirectObject made;
  const HRESULT created = Create(&made);
  mutexCreationFails = false;
  EXPECT_EQ(created, WMVFileResult::Unexpected);
  EXPECT_FALSE(made.file);
  EXPECT_EQ(wmvfile_test::TakeErrorDescription(), u"Unexpected error.");
  EXPECT_EQ(wmf::ObjectCounts().Objects(), runtimeObjects);
  EXPECT_EQ(counts_.Objects(), 0);
  // The next object gets its mutex again.
  EXPECT_TRUE(Created().file);
}

TEST_F(WMVFileObjectTest, FinalReleaseGivesUpEverythingInOrderWithoutEndingTheWriting) {
  RegisterComponents();
  const long runtimeObjects = wmf::ObjectCounts().Objects();
  DirectObject made = Created();
  ASSERT_TRUE(made.file);
  const qovwmv::WMVFileInternals f = qovwmv::WMVFileTestAccess::Of(*made.object());
  // The object's own objects are swapped for stand-ins that log their release.
  ReleaseLog log;
  int endWritingCalls = 0;
  f.mpeg2Decoder.Attach(new wmvfile_test::FakeMpeg2Decoder(&log));
  f.audioConverter.Attach(new wmvfile_test::FakeAudioConverter(&log));
  f.frameConverter = std::make_unique<wmvfile_test::RecordingConverter>(&log);
  f.videoReader.Attach(new wmvfile_test::HookReader("videoReader", &log));
  f.audioReader.Attach(new wmvfile_test::HookReader("audioReader", &log));
  f.profileManager.Attach(new wmvfile_test::FakeProfileManager(&log));
  f.wmProfile.Attach(new wmvfile_test::FakeProfile(&log));
  f.writer.Attach(new wmvfile_test::FakeWriter(&log, &endWritingCalls));
  // Only the codec catalogue's codec information is left of the runtime's objects.
  EXPECT_EQ(wmf::ObjectCounts().Objects(), runtimeObjects + 1) << "the replaced runtime objects were released";
  // A file being written is not completed by releasing the object.
  f.state = qovwmv::kFileWriting;

  made.file.Reset();
  const ReleaseLog expected = {"mpeg2Decoder", "audioConverter", "frameConverter", "videoReader",
                               "audioReader",  "profileManager", "wmProfile",      "writer"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(endWritingCalls, 0);
  EXPECT_EQ(counts_.Objects(), 0);
}

TEST_F(WMVFileObjectTest, FinalReleaseOfARealObjectReleasesItsRuntimeObjects) {
  RegisterComponents();
  const long runtimeObjects = wmf::ObjectCounts().Objects();
  {
    DirectObject made = Created();
    ASSERT_TRUE(made.file);
    // Two readers, a writer, a profile manager and the codec catalogue's profile manager.
    EXPECT_EQ(wmf::ObjectCounts().Objects(), runtimeObjects + 5);
  }
  EXPECT_EQ(wmf::ObjectCounts().Objects(), runtimeObjects);
}

// The object's lock, seen from inside a method: OpenFile holds it while its audio reader's Open
// runs, and the reader stand-in's hook acts at that moment.
class WMVFileLockTest : public WMVFileObjectTest {};

TEST_F(WMVFileLockTest, ANestedCallOnTheSameThreadDoesNotBlock) {
  RegisterComponents();
  DirectObject made = Created();
  ASSERT_TRUE(made.file);
  IWMVFile* file = made.file.Get();
  HRESULT nested = E_FAIL;
  LONG rate = -1;
  qovwmv::WMVFileTestAccess::Of(*made.object()).audioReader.Attach(
      new wmvfile_test::HookReader("audioReader", nullptr, [&] { nested = file->get_InterleavingRate(&rate); }));
  BSTR name = SysAllocString(u"anything.wmv");
  EXPECT_EQ(file->OpenFile(name), WMVFileResult::FileFormat);
  SysFreeString(name);
  EXPECT_EQ(nested, S_OK);
  EXPECT_EQ(rate, 0);
  // The reader that failed was replaced by a real one.
  EXPECT_TRUE(qovwmv::WMVFileTestAccess::Of(*made.object()).audioReader);
}

TEST_F(WMVFileLockTest, ASecondThreadWaitsUntilTheFirstHasReturnedButAnotherObjectDoesNot) {
  RegisterComponents();
  DirectObject first = Created();
  DirectObject second = Created();
  ASSERT_TRUE(first.file && second.file);
  std::promise<void> inside;
  std::promise<void> letGo;
  std::shared_future<void> letGoSignal = letGo.get_future().share();
  qovwmv::WMVFileTestAccess::Of(*first.object()).audioReader.Attach(new wmvfile_test::HookReader("audioReader", nullptr, [&] {
    inside.set_value();
    letGoSignal.wait();
  }));

  std::thread opener([&] {
    CoInitialize(nullptr);
    BSTR name = SysAllocString(u"anything.wmv");
    first.file->OpenFile(name);
    SysFreeString(name);
    CoUninitialize();
  });
  inside.get_future().wait();

  // The other object has a lock of its own: a call on it returns while the first is held.
  LONG mode = -1;
  EXPECT_EQ(second.file->get_ResizingMode(&mode), S_OK);

  std::atomic<bool> returned{false};
  std::thread reader([&] {
    LONG value = -1;
    first.file->get_ResizingMode(&value);
    returned = true;
  });
  // However long the first call is held, the second cannot get in.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(returned.load());
  letGo.set_value();
  opener.join();
  reader.join();
  EXPECT_TRUE(returned.load());
}

}  // namespace
