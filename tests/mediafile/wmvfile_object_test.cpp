// The WMVFile object itself: the values of a new object, creation failing without the
// AudioConverter, what final release gives up and in which order, and the per-object lock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "qovcom/com_object.h"
#include "recording_components.h"
#include "wmf_object_counts.h"
#include "wmvfile.h"
#include "wmvfile_fixture.h"

namespace {

using qovwmv::CWMVFile;
using wmvfile_test::ReleaseLog;

using wmvfile_test::DirectObject;

class WMVFileObjectTest : public wmvfile_test::DirectObjectTest {};

TEST_F(WMVFileObjectTest, NewObjectHoldsItsCreationValues) {
  RegisterComponents();
  DirectObject made = Created();
  ASSERT_TRUE(made.file);
  const CWMVFile& f = *made.object();

  EXPECT_NE(f.mutex, nullptr);
  EXPECT_TRUE(f.audioConverter && f.audioReader && f.videoReader && f.writer && f.profileManager);
  EXPECT_NE(f.audioReader.Get(), f.videoReader.Get());
  EXPECT_FALSE(f.wmProfile || f.mpeg2Decoder);
  ASSERT_TRUE(f.frameConverter && f.codecCatalog);
  EXPECT_FALSE(f.frameConverter->autoStrides);
  // The catalogue lists "Uncompressed" and the runtime's codecs.
  EXPECT_TRUE(f.codecCatalog->audioCodecs.size() == 2 && f.codecCatalog->videoCodecs.size() == 3);
  EXPECT_EQ(BstrToU16(f.videoCodecName), u"Windows Media Video 9");
  EXPECT_EQ(BstrToU16(f.audioCodecName), u"Windows Media Audio 9");
  EXPECT_EQ(f.profileName, nullptr);
  EXPECT_FALSE(f.audioMediaType || f.videoMediaType || f.lastFrame || f.decodedFrame || f.repeatCache);
  EXPECT_EQ(f.audioLeftover.samples, nullptr);
  EXPECT_TRUE(f.decodedQueue.empty() && f.writeQueue.empty());

  struct IntField {
    const char* name;
    int64_t value;
    int64_t expected;
  };
  const qovwmv::ExtraParameters& p = f.extraParams;
  const IntField ints[] = {
      {"state", f.state, 0},
      {"lastResult", f.lastResult, S_OK},
      {"profileNumber", f.profileNumber, 1},
      {"profileCount", f.profileCount, 0},
      {"arrayWidth", f.arrayWidth, 320},
      {"arrayHeight", f.arrayHeight, 240},
      {"interleavingRate", f.interleavingRate, 0},
      {"arrayUnits", f.arrayUnits, 0},
      {"resizingMode", f.resizingMode, 0},
      {"audioAfterSeek", f.audioAfterSeek, 1},
      {"isMpeg2Video", f.isMpeg2Video, 0},
      {"isMpeg1Audio", f.isMpeg1Audio, 0},
      {"fileHasAudio", f.fileHasAudio, VARIANT_FALSE},
      {"fileSeekable", f.fileSeekable, VARIANT_FALSE},
      {"videoFrameCount", f.videoFrameCount, 0},
      {"sourceFrameIndex", f.sourceFrameIndex, 0},
      {"ColorSpace", p.colorSpace, static_cast<int32_t>(0x80000040)},
      {"ArrayColorSpace", p.arrayColorSpace, static_cast<int32_t>(0x80000040)},
      {"AspectRatioExist", p.aspectRatioExist, VARIANT_FALSE},
      {"AspectRatioX", p.aspectRatioX, 0},
      {"AspectRatioY", p.aspectRatioY, 1},
      {"ArrayAspectRatioX", p.arrayAspectRatioX, 0},
      {"ArrayAspectRatioY", p.arrayAspectRatioY, 1},
      {"BorderGrayScale", p.borderGrayScale, 0},
      {"CropScale", p.cropScale, 0},
      {"DeinterlaceEnabled", p.deinterlaceEnabled, VARIANT_FALSE},
      {"CurrentVideoCodec", p.currentVideoCodec, -1},
      {"CurrentAudioCodec", p.currentAudioCodec, -1},
      {"CurrentAudioFormat", p.currentAudioFormat, -1},
      {"HasVideo", p.hasVideo, VARIANT_TRUE},
      {"HasAudio", p.hasAudio, VARIANT_TRUE},
      {"VideoBufferWindow", p.videoBufferWindow, 3000},
      {"AudioBufferWindow", p.audioBufferWindow, 3000},
      {"VideoBitrate", p.videoBitrate, 100000},
      {"VideoQuality", p.videoQuality, 100},
      {"VideoMaxBitrate", p.videoMaxBitrate, 1000000},
      {"VideoMaxBuffer", p.videoMaxBuffer, 10000},
      {"videoWidth", p.videoWidth, 320},
      {"videoHeight", p.videoHeight, 240},
      {"VideoKeyInterval", p.videoKeyInterval, 8},
      {"VideoLanguage", p.videoLanguage, 1033},
      {"AudioLanguage", p.audioLanguage, 1033},
  };
  for (const IntField& field : ints) EXPECT_EQ(field.value, field.expected) << field.name;
  EXPECT_EQ(f.arrayFrameRate, 30.0);
  EXPECT_EQ(p.videoFrameRate, 30.0);
  EXPECT_EQ(f.sourceFrameRate, 0.0);

  // The same through the vtable, in state 0.
  LONG value = -7;
  ASSERT_EQ(made.file->GetWMVProfileNum(&value), S_OK);
  EXPECT_EQ(value, 1);
  BSTR name = nullptr;
  ASSERT_EQ(made.file->get_videoCodecName(&name), S_OK);
  EXPECT_EQ(BstrToU16(name), u"Windows Media Video 9");
  EXPECT_NE(name, f.videoCodecName) << "a copy, not the object's own string";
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
  EXPECT_EQ(Create(&made), static_cast<HRESULT>(0x80040300));
  EXPECT_FALSE(made.file);
  EXPECT_EQ(wmvfile_test::TakeErrorDescription(), u"Unexpected error.");
  EXPECT_EQ(wmf::ObjectCounts().Objects(), runtimeObjects);
  EXPECT_EQ(counts_.Objects(), 0);
}

TEST_F(WMVFileObjectTest, FinalReleaseGivesUpEverythingInOrderWithoutEndingTheWriting) {
  RegisterComponents();
  const long runtimeObjects = wmf::ObjectCounts().Objects();
  DirectObject made = Created();
  ASSERT_TRUE(made.file);
  CWMVFile& f = *made.object();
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
  made.object()->audioReader.Attach(
      new wmvfile_test::HookReader("audioReader", nullptr, [&] { nested = file->get_InterleavingRate(&rate); }));
  BSTR name = SysAllocString(u"anything.wmv");
  EXPECT_EQ(file->OpenFile(name), static_cast<HRESULT>(0x80040304));
  SysFreeString(name);
  EXPECT_EQ(nested, S_OK);
  EXPECT_EQ(rate, 0);
  // The reader that failed was replaced by a real one.
  EXPECT_TRUE(made.object()->audioReader);
}

TEST_F(WMVFileLockTest, ASecondThreadWaitsUntilTheFirstHasReturnedButAnotherObjectDoesNot) {
  RegisterComponents();
  DirectObject first = Created();
  DirectObject second = Created();
  ASSERT_TRUE(first.file && second.file);
  std::promise<void> inside;
  std::promise<void> letGo;
  std::shared_future<void> letGoSignal = letGo.get_future().share();
  first.object()->audioReader.Attach(new wmvfile_test::HookReader("audioReader", nullptr, [&] {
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
