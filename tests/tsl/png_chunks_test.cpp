// Reading a PNG costs about its pixels, whatever ancillary chunks it carries: text and other
// chunks are skipped, not kept, so a small file of compressed text cannot take gigabytes.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tsl/png_codec.h"
#include "tsl_fixture.h"

namespace tesselo::tsl::test {
namespace {

constexpr size_t kSignature = 8;
constexpr size_t kIhdrChunk = 12 + 13;

void PutBig(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

std::vector<uint8_t> Chunk(const std::string& type, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> chunk;
  PutBig(chunk, static_cast<uint32_t>(data.size()));
  chunk.insert(chunk.end(), type.begin(), type.end());
  chunk.insert(chunk.end(), data.begin(), data.end());
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4);
  crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
  PutBig(chunk, static_cast<uint32_t>(crc));
  return chunk;
}

// A zTXt chunk whose text inflates to `bytes` letters.
std::vector<uint8_t> TextBomb(size_t bytes) {
  const std::vector<uint8_t> text(bytes, 'A');
  uLongf packed_size = compressBound(static_cast<uLong>(text.size()));
  std::vector<uint8_t> packed(packed_size);
  EXPECT_EQ(compress2(packed.data(), &packed_size, text.data(), text.size(), 9), Z_OK);
  packed.resize(packed_size);
  // The keyword, its end, and compression method 0 (deflate).
  static constexpr char kHead[] = "Comment\0";
  std::vector<uint8_t> data(kHead, kHead + sizeof kHead);
  data.resize(data.size() + packed.size());
  std::copy(packed.begin(), packed.end(), data.end() - static_cast<long>(packed.size()));
  return Chunk("zTXt", data);
}

// A 16 x 16 indexed PNG of tsl's own writer with `extra` put in after its header.
std::vector<uint8_t> WithChunks(const std::vector<uint8_t>& extra, std::vector<uint8_t>& indices) {
  Palette palette{};
  for (size_t i = 0; i < palette.size(); ++i) {
    palette[i] = Rgb{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7};
  }
  indices.clear();
  for (int i = 0; i < 16 * 16; ++i) indices.push_back(static_cast<uint8_t>(i * 7));
  std::vector<uint8_t> png = EncodeIndexedPng(16, 16, indices, palette, std::nullopt);
  png.insert(png.begin() + kSignature + kIhdrChunk, extra.begin(), extra.end());
  return png;
}

// The most memory the process has held since the mark was set, in kB; nullopt where the system
// cannot tell (it is read from /proc, which Linux alone has).
class PeakMemory {
 public:
  PeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";  // resets the peak to what is held now
    clear.flush();
    ok_ = static_cast<bool>(clear);
    start_ = Peak();
  }
  std::optional<long> Growth() const {
    const std::optional<long> now = Peak();
    if (!ok_ || !now || !start_) return std::nullopt;
    return *now - *start_;
  }

 private:
  static std::optional<long> Peak() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
      if (key == "VmHWM:" && status >> value) return value;
    }
    return std::nullopt;
  }
  bool ok_ = false;
  std::optional<long> start_;
};

// Forty zTXt chunks of 4 MB each in a file of some 160 kB: libpng left to its defaults keeps
// all 160 MB.
TEST(PngChunksTest, ATextBombCostsNoMoreThanItsPixels) {
  const std::vector<uint8_t> bomb = TextBomb(4 << 20);
  std::vector<uint8_t> extra;
  for (int i = 0; i < 40; ++i) extra.insert(extra.end(), bomb.begin(), bomb.end());
  std::vector<uint8_t> indices;
  const std::vector<uint8_t> png = WithChunks(extra, indices);
  ASSERT_LT(png.size(), size_t{1} << 20);

  const PeakMemory peak;
  const Picture picture = DecodePng(png, "bomb.png", 16);
  const std::optional<long> growth_kb = peak.Growth();
  EXPECT_EQ(picture.width, 16);
  EXPECT_TRUE(picture.indexed);
  EXPECT_EQ(picture.indices, indices);
  if (!growth_kb) GTEST_SKIP() << "this system does not tell a process its peak memory";
  EXPECT_LT(*growth_kb, 16 << 10) << "reading it took " << *growth_kb << " kB";
}

// What a drawing program adds, an ICC profile or a long comment of any size the file limit
// allows, is read past.
TEST(PngChunksTest, LargeAncillaryChunksAreReadPast) {
  std::vector<uint8_t> extra = Chunk("tEXt", std::vector<uint8_t>(9 << 20, 'c'));
  const std::vector<uint8_t> unknown = Chunk("prVt", std::vector<uint8_t>(100000, 1));
  extra.insert(extra.end(), unknown.begin(), unknown.end());
  std::vector<uint8_t> indices;
  const Picture picture = DecodePng(WithChunks(extra, indices), "art.png", 16);
  EXPECT_EQ(picture.indices, indices);
}

// A file is read as libpng goes, never held whole: a file of 12 MB of text costs no 12 MB.
TEST_F(TslTest, ImportReadsAFileAsItGoes) {
  std::vector<uint8_t> indices;
  dir.Write("long.png", WithChunks(Chunk("tEXt", std::vector<uint8_t>(12 << 20, 'c')), indices));
  const PeakMemory peak;
  const TslRun run = Run({"import", "long.png", "-o", "long.tsl"});
  const std::optional<long> growth_kb = peak.Growth();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(dir.Exists("long.tsl"));
  if (!growth_kb) GTEST_SKIP() << "this system does not tell a process its peak memory";
  EXPECT_LT(*growth_kb, 4 << 10) << "reading it took " << *growth_kb << " kB";
}

// Past the read limit the file is refused as too large, however little of it is pixels.
TEST_F(TslTest, ImportRefusesAFileBeyondTheLimit) {
  std::vector<uint8_t> indices;
  dir.Write("huge.png",
            WithChunks(Chunk("tEXt", std::vector<uint8_t>(kPngReadLimit, 'c')), indices));
  const TslRun run = Run({"import", "huge.png", "-o", "huge.tsl"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tsl: huge.png: a PNG of more than 16 MB is too large\n");
  EXPECT_FALSE(dir.Exists("huge.tsl"));
}

TEST_F(TslTest, ImportOfATextBombGivesTheTile) {
  std::vector<uint8_t> indices;
  dir.Write("bomb.png", WithChunks(TextBomb(1 << 20), indices));
  const TslRun run = Run({"import", "bomb.png", "-o", "bomb.tsl"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(dir.Exists("bomb.tsl"));
}

}  // namespace
}  // namespace tesselo::tsl::test
