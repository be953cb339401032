// What the custom profile's tests share: settings with the streams each case asks for, and a
// temporary registry with the language lookup and the XML document object registered beside
// the catalogue of the runtime's codecs.
#pragma once

#include <memory>

#include "codec_catalog.h"
#include "custom_profile.h"
#include "wmvfile_fixture.h"

#if !defined(QOV_MLANG_PATH) || !defined(QOV_XML_DOM_PATH)
#error "the MLang and XML document modules must be given"
#endif

namespace custom_profile_test {

using qovwmv::EncodingSettings;

// Settings with neither stream; each case adds what it asks for.
inline EncodingSettings NoStreams() {
  EncodingSettings settings;
  settings.hasVideo = VARIANT_FALSE;
  settings.hasAudio = VARIANT_FALSE;
  return settings;
}

inline void UncompressedVideo(EncodingSettings& s, int32_t format, int32_t width, int32_t height, double rate) {
  s.hasVideo = VARIANT_TRUE;
  s.currentVideoCodec = 0;
  s.videoFormat = format;
  s.videoWidth = width;
  s.videoHeight = height;
  s.videoFrameRate = rate;
}

inline void CodecVideo(EncodingSettings& s, int32_t codec, int32_t width, int32_t height, double rate) {
  UncompressedVideo(s, 0, width, height, rate);
  s.currentVideoCodec = codec;
}

inline void Pcm(EncodingSettings& s, int32_t format) {
  s.hasAudio = VARIANT_TRUE;
  s.currentAudioCodec = 0;
  s.currentAudioFormat = format;
}

class CatalogTest : public wmvfile_test::RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    ASSERT_EQ(wmvfile_test::RegisterModule(QOV_MLANG_PATH), S_OK);
    ASSERT_EQ(wmvfile_test::RegisterModule(QOV_XML_DOM_PATH), S_OK);
    catalog_ = std::make_unique<qovwmv::CodecCatalog>();
    ASSERT_GE(catalog_->videoCodecs.size(), 2u);
    ASSERT_GE(catalog_->audioCodecs.size(), 2u);
  }
  void TearDown() override {
    catalog_.reset();
    RegistryTest::TearDown();
  }

  std::unique_ptr<qovwmv::CodecCatalog> catalog_;
};

}  // namespace custom_profile_test
