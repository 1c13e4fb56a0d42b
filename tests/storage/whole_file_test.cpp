#include <gtest/gtest.h>

#include <string>

#include "storage/whole_file.h"
#include "tests/storage/file_bytes.h"
#include "tests/storage/temp_dir.h"

namespace mirvane {
namespace {

// Read in pieces into a string that doubled as it grew, a 60 MB export
// would hold 128 MB; the file's own size is all it may take.
TEST(WholeFile, HoldsLittleMoreThanTheFile) {
  TempDir dir;
  const std::string bytes(3 * 1000 * 1000 + 7, 'v');
  writeBytes(dir / "big.vcf", bytes);

  std::string read = readWholeFile(dir / "big.vcf");

  EXPECT_EQ(read, bytes);
  EXPECT_LE(read.capacity(), bytes.size() + 64);
}

}  // namespace
}  // namespace mirvane
