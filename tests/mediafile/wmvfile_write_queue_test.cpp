// Pictures the writer gives no sample for: WriteVideo still answers S_OK, the picture waits in
// the queue, goes out first with the next picture, and CloseFile writes what still waits, so
// that every picture accepted is in the file.
#include <atomic>

#include "wmvfile_write_fixture.h"

namespace wmvfile_test {
namespace {

// A writer that passes every call on to the real one, and gives no sample while `refuse` is set.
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
    return inner_->WriteSample(input, time, flags, sample);
  }

  bool refuse = false;

 private:
  virtual ~RefusingWriter() = default;
  ComPtr<IWMWriter> inner_;
  std::atomic<ULONG> references_{1};
};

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
