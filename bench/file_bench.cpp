// Saving, opening and exporting a full book. The "_flush" variants write
// to the build's disk and include its flush; the others write to memory,
// which leaves each command's own work.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>

#include "bench/full_book.h"
#include "bench/temp_folder.h"
#include "storage/phonebook_file.h"
#include "storage/text_export.h"

namespace mirvane {
namespace {

// The disk folder is the one the benchmarks start in: the open command
// moves the current directory.
const std::string kDiskFolder = std::filesystem::current_path();

using FileCommand = std::function<void(const PhoneBook&, const std::string& folder)>;

void saveInto(const PhoneBook& book, const std::string& folder) {
  saveBook(book, folder + "/" + kBookFileName);
}

void exportInto(const PhoneBook& book, const std::string& folder) {
  exportBook(book, folder + "/" + kExportFileName);
}

void run(benchmark::State& state, const FileCommand& command, const std::string& parent) {
  if (parent == kMemoryFolder && !inMemory(parent)) {
    state.SkipWithError("no memory file system at /dev/shm");
    return;
  }
  TempFolder folder(parent);
  PhoneBook book = fullBook();
  for (auto _ : state) command(book, folder.path());
}

void save_full(benchmark::State& state) { run(state, saveInto, kMemoryFolder); }
void save_full_flush(benchmark::State& state) { run(state, saveInto, kDiskFolder); }
void export_full(benchmark::State& state) { run(state, exportInto, kMemoryFolder); }
void export_full_flush(benchmark::State& state) { run(state, exportInto, kDiskFolder); }

// The open command without its dialog and its refresh: read the file, fill
// the table.
void read_full(benchmark::State& state) {
  TempFolder folder(kMemoryFolder);
  const std::string path = folder.file(kBookFileName);
  saveBook(fullBook(), path);
  PhoneBook book;
  for (auto _ : state) {
    openBook(path, book);
    benchmark::DoNotOptimize(book);
  }
}

#define FILE_BENCHMARK(name) \
  BENCHMARK(name)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(15)->ReportAggregatesOnly()

FILE_BENCHMARK(read_full);
FILE_BENCHMARK(save_full);
FILE_BENCHMARK(save_full_flush);
FILE_BENCHMARK(export_full);
FILE_BENCHMARK(export_full_flush);

}  // namespace
}  // namespace mirvane
