// Any bytes, as the file chosen in the open dialog, through the open
// command's reading. The table it leaves must keep the invariant, and
// saving it and opening the saved file must give the same table back.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/check.h"
#include "storage/io_error.h"
#include "storage/phonebook_file.h"

namespace mirvane {
namespace {


// The bytes as a file with a path, in memory: the fuzzer must not wait on
// a disk.
std::string asFile(const std::uint8_t* data, std::size_t size) {
  static const int fd = memfd_create("mirvane-fuzz", MFD_CLOEXEC);
  require(fd >= 0, "memfd_create");
  require(ftruncate(fd, 0) == 0, "ftruncate");
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    require(n > 0, "pwrite");
    done += static_cast<std::size_t>(n);
  }
  return "/proc/self/fd/" + std::to_string(fd);
}

void requireSavedReadsBack(const PhoneBook& book) {
  BookImage saved = encodeBook(book);
  require(saved[kCountOffset] == book.NextNo - 1, "the count byte is the record count");
  PhoneBook reread = earlierBook(3);
  reread.SelectedNo = book.SelectedNo;
  openBook(asFile(saved.data(), saved.size()), reread);
  require(sameTable(reread, book), "a saved book opens to the same table");
}

}  // namespace
}  // namespace mirvane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mirvane;
  const PhoneBook before = earlierBook(3);
  PhoneBook book = before;
  try {
    openBook(asFile(data, size), book);
  } catch (const IoError& error) {
    require(error.kind() == IoKind::ReadBeyondEnd, "only a short file fails, as a short read");
    require(size < kBookFileSize, "a whole image is read");
    require(sameTable(book, before), "a failed open leaves the table as it was");
    return 0;
  }
  require(size >= kBookFileSize, "a short file is refused");
  require(book.SelectedNo == before.SelectedNo, "opening leaves SelectedNo");
  requireInvariant(book);
  requireSavedReadsBack(book);

  if (size > kBookFileSize) {
    PhoneBook exact = before;
    openBook(asFile(data, kBookFileSize), exact);
    require(sameTable(exact, book), "bytes after the image are ignored");
  }
  return 0;
}
