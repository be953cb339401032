// Opening and closing real Windows Media files made by ffmpeg: the failure table of OpenFile,
// what opening sets up (streams, converter, frame arrays), what closing puts back, readers
// replaced after a failed opening and after a file that cannot seek, and IsWMVFile.
#include <gtest/gtest.h>

#include <cstring>

#include "wmf_object_counts.h"
#include "wmvfile_fixture.h"
#include "wmvfile_media.h"

namespace {

using qovwmv::CWMVFile;
using wmvfile_test::DirectObject;
using wmvfile_test::Media;
using wmvfile_test::OpenPath;

// The extent of each dimension of an array, first dimension first.
std::vector<LONG> Extents(SAFEARRAY* array) {
  // An array with N dimensions gives N entries. The bounds calls number dimensions from 1, so the
  // loop starts at 1 and includes the last number.
  std::vector<LONG> extents;
  for (UINT d = 1; d <= SafeArrayGetDim(array); ++d) {
    LONG lower = 0, upper = 0;
    SafeArrayGetLBound(array, d, &lower);
    SafeArrayGetUBound(array, d, &upper);
    EXPECT_EQ(lower, 0);
    // Both bounds are inclusive, hence the + 1: bounds 0 to 173 give 174, and an empty dimension
    // with bounds 0 to -1 gives 0.
    extents.push_back(upper - lower + 1);
  }
  return extents;
}

// The references held on an object, the caller's own included.
ULONG References(IUnknown* object) {
  // Release returns the count left after its own drop, so the added reference cancels out and the
  // count ends as it was. The object must be alive on entry.
  object->AddRef();
  return object->Release();
}

// The tests read and overwrite the object's fields through in(), so they can check state that no
// property returns and set up states without the calls that normally lead there.
class WMVFileOpenTest : public wmvfile_test::CreatedFileTest {};

// The width of 174 makes row padding visible: 174 × 3 = 522 is not a multiple of 4, whereas a
// width of 176 would give 528, where padded and unpadded rows are the same.
TEST_F(WMVFileOpenTest, OpeningAPlainFileSetsUpStreamsConverterAndFrameArrays) {
  const std::string path = Require("wmv2_wma_25.wmv");
  ASSERT_EQ(OpenPath(file(), path), S_OK);
  EXPECT_EQ(in().state, qovwmv::kFileReading);
  EXPECT_TRUE(in().file.fileHasAudio && in().file.fileHasVideo && in().file.fileSeekable);
  EXPECT_FALSE(in().file.isMpeg2Video || in().file.isMpeg1Audio);
  ASSERT_TRUE(in().file.audioMediaType.Get() && in().file.videoMediaType.Get());
  EXPECT_NE(in().file.audioStreamNumber, in().file.videoStreamNumber);
  EXPECT_EQ(in().file.sourceWaveFormat.nSamplesPerSec, 44100u);
  EXPECT_EQ(in().file.sourceWaveFormat.nChannels, 2);

  // The array format follows the file.
  EXPECT_EQ(in().arrays.width, 174);
  EXPECT_EQ(in().arrays.height, 142);
  EXPECT_EQ(in().arrays.frameRate, 25.0);
  EXPECT_EQ(in().arrays.audioFrequency, 44100);
  EXPECT_EQ(in().arrays.channelCode, 2);
  EXPECT_EQ(in().video.arrayFrameIndex, 0);
  EXPECT_EQ(in().held.heldEndMs, 0);
  EXPECT_TRUE(in().held.fetchNeeded);
  EXPECT_EQ(in().picture.file.aspectRatioX, 174);
  EXPECT_EQ(in().picture.file.aspectRatioY, 142);
  // The literal does not fit a positive int32_t and is therefore unsigned; the cast keeps the
  // comparison between two signed values. The converter's source side must carry the same value,
  // checked below.
  EXPECT_EQ(in().picture.colorSpace, static_cast<int32_t>(0x80000200));

  // File side: bottom-up BGR with rows padded to 4 bytes; array side: default strides.
  const frameconv::CFrameConverter& converter = *in().frameConverter;
  EXPECT_FALSE(converter.autoStrides);
  EXPECT_EQ(converter.sourceFormat.colorSpace, static_cast<int32_t>(0x80000200));
  EXPECT_EQ(converter.sourceFormat.stride[0], 524);  // 174 × 3 = 522, padded
  EXPECT_EQ(converter.sourceFormat.width, 174);
  EXPECT_EQ(converter.sourceFormat.height, 142);
  EXPECT_EQ(converter.sourceFormat.aspectX, 174);
  EXPECT_EQ(converter.sourceFormat.aspectY, 142);
  EXPECT_EQ(converter.targetFormat.colorSpace, static_cast<int32_t>(0x80000040));
  EXPECT_EQ(converter.targetFormat.stride[0], 174 * 4);
  EXPECT_EQ(converter.targetFormat.width, 174);
  EXPECT_EQ(converter.targetFormat.height, 142);
  // 0 over 1 is also what a closed object holds as its array aspect. The file's 174:142 goes to
  // the source side only and must not appear here.
  EXPECT_EQ(converter.targetFormat.aspectX, 0);
  EXPECT_EQ(converter.targetFormat.aspectY, 1);
  EXPECT_FALSE(converter.deinterlace);

  // First dimension is the 4 bytes of a pixel, then width, then height, in agreement with the
  // target stride of 174 × 4 = 696 bytes.
  const std::vector<LONG> pictureExtents = {4, 174, 142};
  for (SAFEARRAY* array : {in().frames.lastFrame.Get(), in().frames.decodedFrame.Get(), in().frames.repeatCache.Get()}) {
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(Extents(array), pictureExtents);
  }
  // Equal extents would also hold if one array were kept under several names, so the pointers are
  // compared too.
  EXPECT_NE(in().frames.lastFrame.Get(), in().frames.decodedFrame.Get());
  EXPECT_NE(in().frames.decodedFrame.Get(), in().frames.repeatCache.Get());
}

TEST_F(WMVFileOpenTest, OpeningInAWrongStateFailsAndChangesNothing) {
  ASSERT_EQ(OpenPath(file(), Require("wmv2_wma_25.wmv")), S_OK);
  // Kept only to compare addresses: a refused opening must not have replaced the media type of the
  // file that is open.
  WM_MEDIA_TYPE* videoType = in().file.videoMediaType.Get();
  // The second file exists and can be opened, so the refusal comes from the state and not from the
  // file. The state has to be checked before anything of the open file is touched.
  EXPECT_EQ(OpenPath(file(), Require("wmv2_wma_2997.wmv")), WMVFileResult::InvalidOperation);
  EXPECT_EQ(wmvfile_test::TakeErrorDescription(), u"Invalid operation.");
  EXPECT_EQ(in().state, qovwmv::kFileReading);
  EXPECT_EQ(in().file.videoMediaType.Get(), videoType);
  EXPECT_EQ(in().arrays.width, 174);
  ASSERT_EQ(file()->CloseFile(), S_OK);

  // The state is set by hand because the refusal depends on it alone; no writing has been started.
  // It is put back to closed at the end, so that the object is not released while it claims to be
  // writing.
  in().state = qovwmv::kFileWriting;
  EXPECT_EQ(OpenPath(file(), Require("wmv2_wma_25.wmv")), WMVFileResult::InvalidOperation);
  EXPECT_EQ(in().state, qovwmv::kFileWriting);
  in().state = qovwmv::kFileClosed;
}

TEST_F(WMVFileOpenTest, AFileTheReaderCannotOpenIsAFormatErrorAndItsReaderIsReplaced) {
  const std::string notAsf = Require("not_asf.wav");
  struct Case {
    const char* what;
    std::string path;
  };
  const Case cases[] = {
      {"missing file", directory_ + "/no such file.wmv"},
      {"not an ASF file", notAsf},
      {"empty file", wmvfile_test::BytesFile("empty.wmv", "")},
  };
  // The cases share one object without a CloseFile between them. That works because each failed
  // opening leaves the state closed and a usable audio reader in place.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Held here so that a new reader cannot take the old one's address.
    const ComPtr<IWMSyncReader> audioBefore = in().audioReader;
    const ComPtr<IWMSyncReader> videoBefore = in().videoReader;
    EXPECT_EQ(OpenPath(file(), c.path), WMVFileResult::FileFormat);
    EXPECT_EQ(wmvfile_test::TakeErrorDescription(), u"File format error.");
    EXPECT_EQ(in().state, qovwmv::kFileClosed);
    ASSERT_TRUE(in().audioReader);
    EXPECT_NE(in().audioReader.Get(), audioBefore.Get()) << "the reader that failed was replaced";
    // The one reference left is the ComPtr of this test; a count of 2 would mean that the object
    // still holds the failed reader somewhere.
    EXPECT_EQ(References(audioBefore.Get()), 1u) << "and released";
    EXPECT_EQ(in().videoReader.Get(), videoBefore.Get()) << "the video reader was never asked";
  }
  // The object opens the next file with its new reader.
  EXPECT_EQ(OpenPath(file(), Require("wmv2_wma_25.wmv")), S_OK);
}

TEST_F(WMVFileOpenTest, AudioOnlyAndVideoOnlyFilesLeaveTheOtherSideEmpty) {
  ASSERT_EQ(OpenPath(file(), Require("audio_only.wma")), S_OK);
  EXPECT_TRUE(in().file.fileHasAudio);
  EXPECT_FALSE(in().file.fileHasVideo);
  EXPECT_EQ(in().arrays.width, 0);
  EXPECT_EQ(in().arrays.height, 0);
  EXPECT_EQ(in().file.videoFrameCount, 0);
  EXPECT_EQ(in().file.videoMediaType.Get(), nullptr);
  // Frame arrays are made even without video. The 4 bytes per pixel stay and only width and height
  // are 0, so code that uses the arrays finds an empty array instead of a null pointer.
  const std::vector<LONG> empty = {4, 0, 0};
  ASSERT_NE(in().frames.lastFrame.Get(), nullptr);
  EXPECT_EQ(Extents(in().frames.lastFrame.Get()), empty);
  EXPECT_EQ(in().arrays.audioFrequency, 44100);
  // Needed before the next opening, which would otherwise be refused as an invalid operation
  // because the state is still reading.
  ASSERT_EQ(file()->CloseFile(), S_OK);

  ASSERT_EQ(OpenPath(file(), Require("video_only.wmv")), S_OK);
  EXPECT_FALSE(in().file.fileHasAudio);
  EXPECT_TRUE(in().file.fileHasVideo);
  EXPECT_EQ(in().arrays.audioFrequency, 0);
  EXPECT_EQ(in().arrays.channelCode, 0);
  EXPECT_EQ(in().file.audioMediaType.Get(), nullptr);
  EXPECT_EQ(in().arrays.width, 176);
  EXPECT_EQ(in().arrays.frameRate, 25.0);
}

TEST_F(WMVFileOpenTest, WithoutAnAudioConverterAFileWithAudioCannotBeOpened) {
  // Takes away a component that creation insists on, to reach the check that OpenFile makes
  // itself. The check applies only once the file is known to have audio.
  in().audioConverter.Reset();
  EXPECT_EQ(OpenPath(file(), Require("audio_only.wma")), WMVFileResult::NotInstalled);
  EXPECT_EQ(wmvfile_test::TakeErrorDescription(), u"Control not installed.");
  EXPECT_EQ(in().state, qovwmv::kFileClosed);
  ASSERT_EQ(file()->CloseFile(), S_OK);
  // A file without audio does not need it.
  EXPECT_EQ(OpenPath(file(), Require("video_only.wmv")), S_OK);
}

TEST_F(WMVFileOpenTest, AFailedOpeningLeavesNothingThatTheNextOpeningTakesOver) {
  // A state-0 audio format for writing must not become the audio of a file without audio.
  in().file.sourceWaveFormat.nSamplesPerSec = 22050;
  in().file.sourceWaveFormat.nChannels = 2;
  ASSERT_EQ(OpenPath(file(), Require("video_only.wmv")), S_OK);
  EXPECT_EQ(in().arrays.audioFrequency, 0);
  // Starts at -1 so that a getter that returns S_OK without writing its result cannot pass for one
  // that reports 0.
  LONG frequency = -1;
  ASSERT_EQ(file()->get_audioFrequency(&frequency), S_OK);
  EXPECT_EQ(frequency, 0);
  ASSERT_EQ(file()->CloseFile(), S_OK);

  // An opening that failed after reading the stream list leaves that file's audio bitrate
  // behind; a file without audio opened next reports none.
  const ComPtr<IAudioConverter> converter = in().audioConverter;
  // The local ComPtr keeps the converter alive while the object is without it, and the same
  // converter is handed back below.
  in().audioConverter.Reset();
  EXPECT_EQ(OpenPath(file(), Require("wmv2_wma_25.wmv")), WMVFileResult::NotInstalled);
  // Makes sure that the failed opening really left a bitrate behind; without this the final check
  // for 0 would prove nothing.
  EXPECT_EQ(in().file.audioBitrate, 128000);
  in().audioConverter = converter;
  ASSERT_EQ(OpenPath(file(), Require("video_only.wmv")), S_OK);
  LONG audioBitrate = -1;
  ASSERT_EQ(file()->get_audioBitrate(&audioBitrate), S_OK);
  EXPECT_EQ(audioBitrate, 0);
}

TEST_F(WMVFileOpenTest, ClosingPutsThePerFileStateBackAndKeepsTheSettings) {
  ASSERT_EQ(file()->put_InterleavingRate(12), S_OK);
  // This value is a switch and not a rate: it turns array units on and leaves the rate of 12 set
  // just before. Both are checked after closing.
  ASSERT_EQ(file()->put_InterleavingRate(CWMVFile::kArrayUnitsOn), S_OK);
  ASSERT_EQ(file()->put_ResizingMode(2), S_OK);
  ASSERT_EQ(OpenPath(file(), Require("wmv2_wma_25.wmv")), S_OK);
  // Closing must undo these values, so they are set to something other than the defaults: 16:9 has
  // to return to 0:1, and profile number 5 to 1.
  in().picture.file.arrayAspectRatioX = 16;
  in().picture.file.arrayAspectRatioY = 9;
  in().profileNumber = 5;
  // Holding the readers keeps their addresses taken, so equal pointers after closing mean the same
  // readers and not new ones at the old place.
  const ComPtr<IWMSyncReader> audioReader = in().audioReader;
  const ComPtr<IWMSyncReader> videoReader = in().videoReader;

  ASSERT_EQ(file()->CloseFile(), S_OK);
  EXPECT_EQ(in().state, qovwmv::kFileClosed);
  EXPECT_FALSE(in().file.audioMediaType.Get() || in().file.videoMediaType.Get() || in().frames.lastFrame.Get() || in().frames.decodedFrame.Get() || in().frames.repeatCache.Get());
  // The pointer is checked instead of the size, so that a buffer that was emptied but kept its
  // memory does not pass.
  EXPECT_EQ(in().leftover.samples.data(), nullptr);
  EXPECT_FALSE(in().file.fileHasAudio || in().file.fileHasVideo || in().file.fileSeekable);
  EXPECT_EQ(in().profileNumber, 1);
  EXPECT_EQ(in().file.sourceFrameRate, 0.0);
  EXPECT_EQ(in().file.videoFrameCount, 0);
  EXPECT_EQ(in().picture.file.arrayAspectRatioX, 0);
  EXPECT_EQ(in().picture.file.arrayAspectRatioY, 1);
  EXPECT_EQ(in().picture.file.aspectRatioX, 0);
  EXPECT_EQ(in().picture.file.aspectRatioY, 1);
  // A seekable file keeps its readers.
  EXPECT_EQ(in().audioReader.Get(), audioReader.Get());
  EXPECT_EQ(in().videoReader.Get(), videoReader.Get());
  // What closing leaves alone: the array format, the codec names and the switches.
  EXPECT_EQ(in().arrays.width, 174);
  EXPECT_EQ(in().settings.interleavingRate, 12);
  EXPECT_TRUE(in().settings.arrayUnits);
  EXPECT_EQ(in().settings.resizingMode, 2);
  // The resizing mode is held in two places, the settings and the converter, and closing must
  // leave both at 2.
  EXPECT_EQ(in().frameConverter->resizingMode, 2);

  // Closing a closed object changes nothing.
  in().profileNumber = 7;
  // The 7 serves as a marker: if closing ran its reset in the closed state too, the profile number
  // would be back at 1.
  EXPECT_EQ(file()->CloseFile(), S_OK);
  EXPECT_EQ(in().profileNumber, 7);
}

// Unlike a failed opening, where only the audio reader is replaced, closing such a file replaces
// both, as both had it open. A seekable file's readers are kept.
TEST_F(WMVFileOpenTest, AFileThatCannotSeekGetsBothReadersReplacedAtClosing) {
  ASSERT_EQ(OpenPath(file(), Require("piped.wmv")), S_OK);
  EXPECT_FALSE(in().file.fileSeekable);
  VARIANT_BOOL indexed = VARIANT_TRUE;
  ASSERT_EQ(file()->IsWMVFileIndexed(&indexed), S_OK);
  EXPECT_EQ(indexed, VARIANT_FALSE);
  const ComPtr<IWMSyncReader> audioReader = in().audioReader;
  const ComPtr<IWMSyncReader> videoReader = in().videoReader;
  ASSERT_EQ(file()->CloseFile(), S_OK);
  ASSERT_TRUE(in().audioReader && in().videoReader);
  EXPECT_NE(in().audioReader.Get(), audioReader.Get());
  EXPECT_NE(in().videoReader.Get(), videoReader.Get());
  EXPECT_EQ(References(audioReader.Get()), 1u) << "the old readers were released";
  EXPECT_EQ(References(videoReader.Get()), 1u);
  // The fresh readers open the next file.
  EXPECT_EQ(OpenPath(file(), Require("wmv2_wma_25.wmv")), S_OK);
}

TEST_F(WMVFileOpenTest, AnMpeg2VideoFileIsDecodedThroughTheDecoderAndDeinterlaced) {
  const std::string path = Require("mpeg2.wmv");
  // The expected size and rate come from probing the file separately, so they do not depend on
  // what the object reports.
  const wmvfile_test::ProbedFile probed = wmvfile_test::ProbeFile(path);
  ASSERT_EQ(OpenPath(file(), path), S_OK);
  EXPECT_TRUE(in().file.isMpeg2Video);
  ASSERT_TRUE(in().mpeg2Decoder);
  EXPECT_EQ(BstrToU16(in().videoCodecName.Get()), u"MPEG2 video");
  EXPECT_EQ(in().picture.colorSpace, 2);
  EXPECT_EQ(in().picture.file.deinterlaceEnabled, VARIANT_TRUE);
  EXPECT_TRUE(in().frameConverter->deinterlace);
  EXPECT_EQ(in().file.sourceVideoHeader.biWidth, probed.video.Int("width"));
  EXPECT_EQ(in().file.sourceVideoHeader.biHeight, probed.video.Int("height"));
  EXPECT_NEAR(in().file.sourceFrameRate, wmvfile_test::Rate(probed.video.Get("r_frame_rate")), 1e-9);
  // The decoder gave the display aspect (4:3 for 176 × 144 MPEG-2 written by ffmpeg, or the
  // picture's own ratio: either way what the decoder reported).
  EXPECT_EQ(in().picture.file.aspectRatioExist, VARIANT_TRUE);
  // Only the sign is checked, since 4:3 and the picture's own 176:144, which is 11:9, are both
  // acceptable here.
  EXPECT_GT(in().picture.file.aspectRatioX, 0);
  EXPECT_GT(in().picture.file.aspectRatioY, 0);
  const frameconv::FrameFormat& source = in().frameConverter->sourceFormat;
  EXPECT_EQ(source.colorSpace, 2);
  // Colour space 2 is planar I420: a full-width luma plane of 176 bytes a row, then two chroma
  // planes at half that, 88 each.
  EXPECT_EQ(source.stride[0], 176);
  EXPECT_EQ(source.stride[1], 88);
  EXPECT_EQ(source.stride[2], 88);
  IMpeg2VideoDecoder* decoder = in().mpeg2Decoder.Get();

  ASSERT_EQ(file()->CloseFile(), S_OK);
  EXPECT_EQ(in().picture.file.deinterlaceEnabled, VARIANT_FALSE);
  EXPECT_EQ(in().mpeg2Decoder.Get(), decoder) << "the decoder stays for the object's life";
  // The next MPEG-2 file uses the same decoder.
  ASSERT_EQ(OpenPath(file(), path), S_OK);
  EXPECT_EQ(in().mpeg2Decoder.Get(), decoder);
}

class WMVFileIsWMVFileTest : public WMVFileOpenTest {
 protected:
  HRESULT IsWMV(const std::string& path, VARIANT_BOOL* result) {
    BSTR name = SysAllocStringUtf8(path);
    const HRESULT hr = file()->IsWMVFile(name, result);
    // The name is an input string that stays the caller's, so it is freed here whether the call
    // succeeded or not.
    SysFreeString(name);
    return hr;
  }
};

TEST_F(WMVFileIsWMVFileTest, TellsAFileByItsFirstSixteenBytes) {
  // The length is given because the bytes contain zeros: without it the string would end before
  // the eleventh byte, which is 0.
  const std::string header("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
  struct Case {
    const char* what;
    std::string path;
    VARIANT_BOOL expected;
  };
  // The changed file has the first 15 bytes right and differs only in the last, so a comparison
  // that stops early would accept it. The file of exactly 16 bytes shows that nothing need follow.
  const Case cases[] = {
      {"a file written by ffmpeg", Require("wmv2_wma_25.wmv"), VARIANT_TRUE},
      {"exactly the identifier", wmvfile_test::BytesFile("exact.wmv", header), VARIANT_TRUE},
      {"15 bytes of it", wmvfile_test::BytesFile("short.wmv", header.substr(0, 15)), VARIANT_FALSE},
      {"an empty file", wmvfile_test::BytesFile("empty.wmv", ""), VARIANT_FALSE},
      {"one byte changed", wmvfile_test::BytesFile("changed.wmv", header.substr(0, 15) + "\x6D"), VARIANT_FALSE},
      {"a WAV file", Require("not_asf.wav"), VARIANT_FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 7 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so a result that was never written
    // fails whichever answer is expected.
    VARIANT_BOOL result = 7;
    // A file of another kind, even an empty one, is an answer and not an error: the call succeeds
    // and the result says no.
    ASSERT_EQ(IsWMV(c.path, &result), S_OK);
    EXPECT_EQ(result, c.expected);
  }
}

TEST_F(WMVFileIsWMVFileTest, AFileThatCannotBeOpenedIsAnAccessErrorAndWorksInEveryState) {
  // The second path is the directory itself, which exists but is not a file to read, so it must
  // end in the same error as a missing one.
  for (const std::string& path : {directory_ + "/missing.wmv", directory_}) {
    SCOPED_TRACE(path);
    VARIANT_BOOL result = 7;
    EXPECT_EQ(IsWMV(path, &result), WMVFileResult::FileAccess);
    EXPECT_EQ(wmvfile_test::TakeErrorDescription(), u"File access error.");
    EXPECT_EQ(result, 7) << "Result is not written";
  }
  VARIANT_BOOL result = 7;
  // A null name is reported as an access error as well, not as a bad argument.
  EXPECT_EQ(file()->IsWMVFile(nullptr, &result), WMVFileResult::FileAccess);
  // While a file is open, and without touching it.
  ASSERT_EQ(OpenPath(file(), Require("wmv2_wma_25.wmv")), S_OK);
  // The file asked about has no video, and opening it would set the array width to 0; the 174
  // checked below therefore shows that the open file was left alone.
  ASSERT_EQ(IsWMV(Require("audio_only.wma"), &result), S_OK);
  EXPECT_EQ(result, VARIANT_TRUE);
  EXPECT_EQ(in().state, qovwmv::kFileReading);
  EXPECT_EQ(in().arrays.width, 174);
}

}  // namespace
