// Files written through WMVFile, read back by ffprobe, ffmpeg, GStreamer and the same object:
// frame times and counts of the frame-rate rule, pictures as given (exactly when stored raw,
// within a PSNR bound through WMV2), padded writer rows, the audio length.
#include <cstdlib>

#include "wmvfile_write_fixture.h"
#include "wmvfile_media.h"

namespace wmvfile_test {
namespace {


// Raw RGB24 pictures 100 pixels wide (writer rows of 304 bytes against 300 stored) with PCM:
// every picture and sample comes back exactly, from ffmpeg and from OpenFile on the same object.
// ffmpeg hands stored RGB rows of ASF over as they are stored, bottom row first.
TEST_F(WriteTest, RawPicturesAndPcmComeBackExactly) {
  constexpr int kWidth = 100, kHeight = 48, kPictures = 5, kRate = 44100;
  GiveProfile(RawVideo(kWidth, kHeight, 25), PcmAudio(kRate, 2));
  in().arrays.frameRate = 25;
  const std::string path = dir_.File("raw.wmv");
  ASSERT_EQ(Create(path), S_OK);

  std::vector<int16_t> given;
  for (int i = 0; i < kPictures; ++i) {
    ASSERT_EQ(WritePicture(BgraPicture(kWidth, kHeight, i, false)), S_OK) << i;
    // As long as the pictures, so that the file's duration gives the reader 5 pictures.
    qovcom::SafeArrayOwner block = PcmBlock(i * 1764, 1764, 2, kRate);
    const auto* values = static_cast<const int16_t*>(block.Get()->pvData);
    given.insert(given.end(), values, values + 1764 * 2);
    ASSERT_EQ(WriteSound(block), S_OK) << i;
  }
  EXPECT_EQ(in().frameConverter->targetFormat.stride[0], 304);
  EXPECT_EQ(Property(&IWMVFile::get_videoFramesCount), kPictures);
  EXPECT_EQ(Property(&IWMVFile::get_videoDuration), 200);
  EXPECT_EQ(Property(&IWMVFile::get_audioCurrentSample), 5 * 1764);
  EXPECT_EQ(Property(&IWMVFile::get_audioCurrentTime), 200);
  // The video input is declared at the array frame rate.
  ComPtr<IWMInputMediaProps> props;
  ASSERT_EQ(in().writer->GetInputProps(in().writing.videoInputIndex, props.ReleaseAndGetAddressOf()), S_OK);
  DWORD typeSize = 0;
  ASSERT_EQ(props->GetMediaType(nullptr, &typeSize), S_OK);
  std::vector<uint64_t> typeBlock((typeSize + 7) / 8);
  auto* type = reinterpret_cast<WM_MEDIA_TYPE*>(typeBlock.data());
  ASSERT_EQ(props->GetMediaType(type, &typeSize), S_OK);
  EXPECT_EQ(reinterpret_cast<const VIDEOINFOHEADER*>(type->pbFormat)->AvgTimePerFrame, 400000);
  EXPECT_EQ(type->lSampleSize, static_cast<ULONG>(kWidth * kHeight * 3));
  ASSERT_EQ(file()->CloseFile(), S_OK);

  EXPECT_EQ(VideoPacketTimesMs(path), (std::vector<long long>{0, 40, 80, 120, 160}));
  const std::string decoded = DecodedBgr(path);
  const size_t pictureBytes = kWidth * kHeight * 3;
  ASSERT_EQ(decoded.size(), pictureBytes * kPictures);
  for (int i = 0; i < kPictures; ++i)
    EXPECT_EQ(std::memcmp(decoded.data() + i * pictureBytes, ExpectedBgr(kWidth, kHeight, i, false, true).data(), pictureBytes), 0)
        << "picture " << i;
  EXPECT_EQ(FfmpegPcm(path), given);

  // The same object reads the file back, picture for picture.
  ASSERT_EQ(OpenPath(file(), path), S_OK);
  EXPECT_EQ(Property(&IWMVFile::get_videoFramesCount), kPictures);
  for (int i = 0; i < kPictures; ++i) {
    qovcom::SafeArrayOwner read;
    ASSERT_EQ(file()->ReadVideo(read.Out()), S_OK);
    ASSERT_EQ(read.Get()->cDims, 3u) << i;
    const qovcom::SafeArrayOwner given = BgraPicture(kWidth, kHeight, i, false);
    const auto* got = static_cast<const uint8_t*>(read.Get()->pvData);
    const auto* want = static_cast<const uint8_t*>(given.Get()->pvData);
    for (size_t pixel = 0; pixel < static_cast<size_t>(kWidth) * kHeight; ++pixel)
      ASSERT_EQ(std::memcmp(got + pixel * 4, want + pixel * 4, 3), 0) << "picture " << i << " pixel " << pixel;
  }
  qovcom::SafeArrayOwner sound;
  ASSERT_EQ(file()->ReadAudio(5 * 1764, sound.Out()), S_OK);
  ASSERT_EQ(sound.Get()->rgsabound[0].cElements, given.size());
  EXPECT_EQ(std::memcmp(sound.Get()->pvData, given.data(), given.size() * 2), 0);
}

// WMV2 with WMA: the codecs, size, rate and count in ffprobe and GStreamer, pictures within
// 30 dB PSNR of what was given, the audio's length.
TEST_F(WriteTest, Wmv2AndWmaDecodeCloseToWhatWasGiven) {
  constexpr int kWidth = 160, kHeight = 120, kPictures = 30, kRate = 44100;
  GiveProfile(Wmv2Video(kWidth, kHeight, 30, 1500000), WmaAudio(kRate, 2, 128000));
  const std::string path = dir_.File("wmv2.wmv");
  ASSERT_EQ(Create(path), S_OK);
  for (int i = 0; i < kPictures; ++i) {
    ASSERT_EQ(WritePicture(BgraPicture(kWidth, kHeight, i, true)), S_OK) << i;
    ASSERT_EQ(WriteSound(PcmBlock(i * 1764, 1764, 2, kRate)), S_OK) << i;
  }
  ASSERT_EQ(file()->CloseFile(), S_OK);

  const ProbedFile probed = ProbeFile(path);
  EXPECT_EQ(probed.video.Get("codec_name"), "wmv2");
  EXPECT_EQ(probed.video.Int("width"), kWidth);
  EXPECT_EQ(probed.video.Int("height"), kHeight);
  EXPECT_EQ(probed.video.Get("r_frame_rate"), "30/1");
  EXPECT_EQ(probed.audio.Get("codec_name"), "wmav2");
  EXPECT_EQ(probed.audio.Int("sample_rate"), kRate);
  EXPECT_EQ(probed.audio.Int("channels"), 2);
  EXPECT_EQ(VideoPacketTimesMs(path).size(), static_cast<size_t>(kPictures));
  // Every block is in the file: ffmpeg decodes all the sound written, up to its last sample,
  // with at most the WMA encoder's delay and padding (frames of 2048 samples) besides.
  const double soundFrames = static_cast<double>(FfmpegPcm(path).size()) / 2;
  EXPECT_GE(soundFrames, kPictures * 1764);
  EXPECT_LE(soundFrames, kPictures * 1764 + 2 * 2048);

  const std::string decoded = DecodedBgr(path);
  const size_t pictureBytes = kWidth * kHeight * 3;
  ASSERT_EQ(decoded.size(), pictureBytes * kPictures);
  for (int i = 0; i < kPictures; ++i) {
    const std::vector<uint8_t> want = ExpectedBgr(kWidth, kHeight, i, true);
    EXPECT_GE(Psnr(reinterpret_cast<const uint8_t*>(decoded.data()) + i * pictureBytes, want.data(), pictureBytes), 30.0)
        << "picture " << i;
  }

  // GStreamer's asfdemux takes the file too.
  std::string report;
  ASSERT_EQ(ffmpeg_fixtures::Run({"gst-discoverer-1.0", "-v", path}, &report), 0);
  for (const char* wanted : {"wmvversion=(int)2", "wmaversion=(int)2", "Width: 160", "Height: 120", "Duration: 0:00:01"})
    EXPECT_NE(report.find(wanted), std::string::npos) << wanted << " in\n" << report;
}

// The frame-rate rule when the array rate changes after CreateFile: the file frames each
// picture gives, with their times, and which picture each frame shows.
TEST_F(WriteTest, ArrayRateChangesRepeatOrDropPictures) {
  struct Case {
    double fileRate, arrayRate;
    int pictures;
    std::vector<long long> timesMs;
    std::vector<int> shows;  // the picture behind each file frame
  };
  const Case cases[] = {
      // Equal rates: one frame a picture.
      {30, 30, 5, {0, 33, 66, 100, 133}, {0, 1, 2, 3, 4}},
      // Slower pictures: picture 1 gives 33 and 66 (copies) and 100; each later one two frames.
      {30, 15, 4, {0, 33, 66, 100, 133, 166, 200, 233}, {0, 1, 1, 1, 2, 2, 3, 3}},
      // Faster pictures: 0 kept, 1 and 2 dropped, then every other one.
      {15, 30, 8, {0, 66, 133, 200}, {0, 3, 5, 7}},
  };
  constexpr int kWidth = 32, kHeight = 16;
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arrayRate);
    GiveProfile(RawVideo(kWidth, kHeight, c.fileRate), std::nullopt);
    in().arrays.frameRate = c.fileRate;
    const std::string path = dir_.File("rate" + std::to_string(number++) + ".wmv");
    ASSERT_EQ(Create(path), S_OK);
    // What changing the array rate does while writing: c := trunc(k / F × new rate), 0 here.
    in().arrays.frameRate = c.arrayRate;
    for (int i = 0; i < c.pictures; ++i) ASSERT_EQ(WritePicture(BgraPicture(kWidth, kHeight, i, false)), S_OK) << i;
    EXPECT_EQ(Property(&IWMVFile::get_videoFramesCount), static_cast<LONG>(c.timesMs.size()));
    ASSERT_EQ(file()->CloseFile(), S_OK);

    EXPECT_EQ(VideoPacketTimesMs(path), c.timesMs);
    const std::string decoded = DecodedBgr(path);
    const size_t pictureBytes = kWidth * kHeight * 3;
    ASSERT_EQ(decoded.size(), pictureBytes * c.shows.size());
    for (size_t frame = 0; frame < c.shows.size(); ++frame)
      EXPECT_EQ(std::memcmp(decoded.data() + frame * pictureBytes,
                            ExpectedBgr(kWidth, kHeight, c.shows[frame], false, true).data(), pictureBytes),
                0)
          << "frame " << frame;
  }
}

// A picture of another size than the array format is scaled to the profile's size; the array
// format keeps its values.
TEST_F(WriteTest, PictureOfAnotherSizeIsScaled) {
  GiveProfile(RawVideo(64, 48, 30), std::nullopt);
  const std::string path = dir_.File("scaled.wmv");
  ASSERT_EQ(Create(path), S_OK);
  // A flat picture stays flat whatever the scaling.
  qovcom::SafeArrayOwner picture = BgraPicture(128, 96, 0, true);
  auto* bytes = static_cast<uint8_t*>(picture.Get()->pvData);
  for (size_t pixel = 0; pixel < 128 * 96; ++pixel) std::memcpy(bytes + pixel * 4, "\x20\x80\xC0\xFF", 4);
  ASSERT_EQ(WritePicture(picture), S_OK);
  EXPECT_EQ(in().frameConverter->sourceFormat.width, 128);
  EXPECT_EQ(in().arrays.width, 320);
  EXPECT_EQ(in().arrays.height, 240);
  ASSERT_EQ(file()->CloseFile(), S_OK);
  const std::string decoded = DecodedBgr(path);
  ASSERT_EQ(decoded.size(), 64u * 48 * 3);
  for (size_t pixel = 0; pixel < 64 * 48; ++pixel) ASSERT_EQ(decoded.compare(pixel * 3, 3, "\x20\x80\xC0"), 0) << pixel;
}

}  // namespace
}  // namespace wmvfile_test
