// What the object hands the writer, seen through a writer that passes every call on: sample
// times in the runtime's units; and pictures the writer gives no sample for, which still answer
// S_OK, wait in the queue, go out first with the next picture, and are written by CloseFile, so
// that every picture accepted is in the file.
#include <atomic>

#include "wmvfile_write_fixture.h"

namespace wmvfile_test {
namespace {

// A writer that passes every call on to the real one, records the times of the samples it is
// given, and gives no sample while `refuse` is set.
class RefusingWriter : public IWMWriter {
 public:
  explicit RefusingWriter(ComPtr<IWMWriter> inner) : inner_(std::move(inner)) {}

  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IWMWriter) return E_NOINTERFACE;
    AddRef();
    *out = static_cast<IWMWriter*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT SetProfile(IWMProfile* profile) override { return inner_->SetProfile(profile); }
  HRESULT SetOutputFilename(const WCHAR* name) override { return inner_->SetOutputFilename(name); }
  HRESULT GetInputCount(DWORD* count) override { return inner_->GetInputCount(count); }
  HRESULT GetInputProps(DWORD input, IWMInputMediaProps** props) override { return inner_->GetInputProps(input, props); }
  HRESULT SetInputProps(DWORD input, IWMInputMediaProps* props) override { return inner_->SetInputProps(input, props); }
  HRESULT BeginWriting() override { return inner_->BeginWriting(); }
  HRESULT EndWriting() override { return inner_->EndWriting(); }
  HRESULT AllocateSample(DWORD size, INSSBuffer** sample) override {
    return refuse ? E_OUTOFMEMORY : inner_->AllocateSample(size, sample);
  }
  HRESULT WriteSample(DWORD input, QWORD time, DWORD flags, INSSBuffer* sample) override {
    times[input].push_back(time);
    return inner_->WriteSample(input, time, flags, sample);
  }

  bool refuse = false;
  std::vector<QWORD> times[2];  // by input

 private:
  virtual ~RefusingWriter() = default;
  ComPtr<IWMWriter> inner_;
  std::atomic<ULONG> references_{1};
};

// Pictures at 30 frames/s are stamped 0, 33, 66 ms; each PCM block at the audio time reached
// before it (88200 stereo values at 44100 Hz: one second).
TEST_F(WriteTest, SamplesAreStampedInRuntimeUnits) {
  GiveProfile(RawVideo(32, 16, 30), PcmAudio(44100, 2));
  auto* recording = new RefusingWriter(in().writer);
  in().writer.Attach(recording);
  ASSERT_EQ(Create(dir_.File("times.wmv")), S_OK);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(WritePicture(BgraPicture(32, 16, i, false)), S_OK);
  ASSERT_EQ(WriteSound(PcmBlock(0, 44100, 2, 44100)), S_OK);
  EXPECT_EQ(Property(&IWMVFile::get_audioCurrentTime), 1000);
  ASSERT_EQ(WriteSound(PcmBlock(44100, 100, 2, 44100)), S_OK);
  ASSERT_EQ(file()->CloseFile(), S_OK);
  EXPECT_EQ(recording->times[0], (std::vector<QWORD>{0, 330000, 660000}));
  EXPECT_EQ(recording->times[1], (std::vector<QWORD>{0, 10000000}));
}

TEST_F(WriteTest, PicturesTheWriterRefusedAreWrittenLater) {
  GiveProfile(RawVideo(32, 16, 25), std::nullopt);
  in().arrays.frameRate = 25;
  auto* refusing = new RefusingWriter(in().writer);
  in().writer.Attach(refusing);
  const std::string path = dir_.File("refused.wmv");
  ASSERT_EQ(Create(path), S_OK);

  ASSERT_EQ(WritePicture(BgraPicture(32, 16, 0, false)), S_OK);
  refusing->refuse = true;
  EXPECT_EQ(WritePicture(BgraPicture(32, 16, 1, false)), S_OK);
  EXPECT_EQ(in().writing.queue.size(), 1u);
  refusing->refuse = false;
  ASSERT_EQ(WritePicture(BgraPicture(32, 16, 2, false)), S_OK);
  EXPECT_TRUE(in().writing.queue.empty());
  refusing->refuse = true;
  EXPECT_EQ(WritePicture(BgraPicture(32, 16, 3, false)), S_OK);
  refusing->refuse = false;
  ASSERT_EQ(file()->CloseFile(), S_OK);

  EXPECT_EQ(VideoPacketTimesMs(path), (std::vector<long long>{0, 40, 80, 120}));
  const std::string decoded = DecodedBgr(path);
  const size_t pictureBytes = 32 * 16 * 3;
  ASSERT_EQ(decoded.size(), 4 * pictureBytes);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(std::memcmp(decoded.data() + i * pictureBytes, ExpectedBgr(32, 16, i, false, true).data(), pictureBytes), 0)
        << i;
}

}  // namespace
}  // namespace wmvfile_test
