// Fixture of the WMVFile reading tests: the registry fixture with both outside components
// registered, and one WMVFile made straight from the linked class. A test opens either a real
// file made by ffmpeg or a FakeMedia through readers of the tests' own, put in the object's
// reader fields before OpenFile.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fake_sync_reader.h"
#include "wmf_results.h"
#include "wmvfile.h"
#include "wmvfile_fixture.h"

namespace wmvfile_test {

using qovwmv::CWMVFile;

// A SAFEARRAY destroyed at the end of the scope.
class Array {
 public:
  Array() = default;
  explicit Array(SAFEARRAY* array) : array_(array) {}
  ~Array() { Reset(); }
  Array(const Array&) = delete;
  Array& operator=(const Array&) = delete;
  Array(Array&& other) noexcept : array_(std::exchange(other.array_, nullptr)) {}
  void Reset() {
    if (array_) SafeArrayDestroy(array_);
    array_ = nullptr;
  }
  SAFEARRAY** Out() {
    Reset();
    return &array_;
  }
  SAFEARRAY* get() const { return array_; }
  // Elements of the first dimension (the only one of audio arrays).
  size_t Count() const {
    return array_ && array_->cDims >= 1 ? array_->rgsabound[array_->cDims - 1].cElements : 0;
  }
  // Elements over every dimension.
  size_t Total() const {
    size_t total = array_ ? 1 : 0;
    for (USHORT d = 0; array_ && d < array_->cDims; ++d) total *= array_->rgsabound[d].cElements;
    return total;
  }
  const uint8_t* bytes() const { return array_ ? static_cast<const uint8_t*>(array_->pvData) : nullptr; }
  const int16_t* samples() const { return array_ ? static_cast<const int16_t*>(array_->pvData) : nullptr; }
  std::vector<int16_t> Samples() const { return std::vector<int16_t>(samples(), samples() + Count()); }

 private:
  SAFEARRAY* array_ = nullptr;
};

class WMVFileReadTest : public DirectObjectTest {
 protected:
  void SetUp() override {
    DirectObjectTest::SetUp();
    RegisterComponents();
    ASSERT_EQ(Create(&made_), S_OK);
    file_ = made_.file;
    object_ = made_.object();
  }

  void TearDown() override {
    file_ = nullptr;
    made_.file = nullptr;
    object_ = nullptr;
    EXPECT_EQ(counts_.Objects(), 0);
    EXPECT_EQ(fake_wmf::LiveFakeObjects(), 0) << "a fake reader outlived its object";
    DirectObjectTest::TearDown();
  }

  // Opens `media` through two fake readers.
  HRESULT OpenFake(std::shared_ptr<const fake_wmf::FakeMedia> media) {
    in().audioReader = fake_wmf::CreateFakeReader(media);
    in().videoReader = fake_wmf::CreateFakeReader(media);
    return OpenPath(file_.Get(), "fake.wmv");
  }

  // The array frame rate `rate` at the file's picture size, before the first picture.
  void SetArrayRate(double rate) {
    HRESULT hr = file_->SetVideoArrayFormat(in().arrays.width, in().arrays.height, rate);
    // Until the array-format setter exists, the rate alone is set: the frame arrays keep
    // their size, so they stay valid.
    if (hr == E_NOTIMPL) {
      in().arrays.frameRate = rate;
      hr = S_OK;
    }
    ASSERT_EQ(hr, S_OK);
  }

  void SetInterleavingRate(LONG rate) {
    HRESULT hr = file_->put_InterleavingRate(rate);
    if (hr == E_NOTIMPL) {
      in().settings.interleavingRate = rate;
      hr = S_OK;
    }
    ASSERT_EQ(hr, S_OK);
  }

  // The index carried by each picture ReadVideo delivers, until it delivers an empty array or
  // `limit` pictures were taken.
  std::vector<int> DeliveredIndexes(size_t limit) {
    std::vector<int> indexes;
    while (indexes.size() < limit) {
      Array picture;
      EXPECT_EQ(file_->ReadVideo(picture.Out()), S_OK);
      if (!picture.get() || picture.get()->cDims != 3) break;
      indexes.push_back(fake_wmf::PictureIndex(picture.bytes()));
    }
    return indexes;
  }

  // Every sample ReadAudio delivers with requests of `frames` frames, until an empty array.
  std::vector<int16_t> ReadAllAudio(LONG frames) {
    std::vector<int16_t> all;
    for (;;) {
      Array block;
      const HRESULT hr = file_->ReadAudio(frames, block.Out());
      EXPECT_EQ(hr, S_OK);
      if (FAILED(hr) || block.Count() == 0) break;
      all.insert(all.end(), block.samples(), block.samples() + block.Count());
    }
    return all;
  }

  qovwmv::WMVFileInternals in() const { return qovwmv::WMVFileTestAccess::Of(*object_); }

  DirectObject made_;
  ComPtr<IWMVFile> file_;
  CWMVFile* object_ = nullptr;
};

}  // namespace wmvfile_test
