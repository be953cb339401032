// The library's log: with QOVWMV_LOG naming a file, the reader tells where a file is broken and
// why, in the parser's words (which object, which offset).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "asf_file.h"
#include "wmf_test_support.h"

namespace {

using namespace wmf_test;

std::string TextOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The log is read once per process, so one test sets it up before the reader first looks.
TEST(WmfDiagnostics, TheLogTellsWhereAFileIsBrokenAndWhy) {
  ffmpeg_fixtures::TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string log = dir.File("reader.log");
  ASSERT_EQ(setenv("QOVWMV_LOG", log.c_str(), 1), 0);
  const std::string path = Fixture("wmv2_wmav2");
  ASSERT_FALSE(path.empty());
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> good((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(good.size(), 20000u);

  // Cut inside the header: the open fails and the log says with what.
  const std::string cut = dir.File("cut.wmv");
  std::ofstream(cut, std::ios::binary).write(reinterpret_cast<const char*>(good.data()), 100);
  ComPtr<IWMSyncReader> reader;
  ASSERT_EQ(WMCreateSyncReader(nullptr, 0, reader.ReleaseAndGetAddressOf()), S_OK);
  const std::u16string url = Utf16(cut);
  EXPECT_EQ(reader->Open(url.c_str()), NS_E_INVALID_DATA);

  // A packet overwritten in the middle of the data: the reading goes on past it, and the log
  // gives the packet's offset.
  asf::File parsed;
  ASSERT_EQ(parsed.Open(path), asf::Status::kOk);
  const uint64_t packetSize = parsed.layout().packetSize;
  ASSERT_GT(packetSize, 0u);
  const uint64_t packetOffset = parsed.layout().firstPacketOffset + 3 * packetSize;
  std::vector<uint8_t> damaged = good;
  std::fill(damaged.begin() + static_cast<long>(packetOffset),
            damaged.begin() + static_cast<long>(packetOffset + packetSize), uint8_t{0xFF});
  ASSERT_EQ(wmf::CreateSyncReaderOnMemory(damaged, reader.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_GT(ReadAll(reader.Get(), 0).size(), 50u);

  const std::string text = TextOf(log);
  EXPECT_NE(text.find("qovwmv: reader: " + cut + " cannot be opened: the header object's size"), std::string::npos)
      << text;
  EXPECT_NE(text.find("the packet at offset " + std::to_string(packetOffset)), std::string::npos) << text;
  unsetenv("QOVWMV_LOG");
}

}  // namespace
