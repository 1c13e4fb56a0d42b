// The window's side of the commands on a full book: the refresh of all 700
// data cells, and the open command as the user runs it, from the click on
// its button to the refreshed grid (its dialog answered at once).
#include <benchmark/benchmark.h>

#include <QPushButton>
#include <array>

#include "bench/full_book.h"
#include "bench/temp_folder.h"
#include "storage/phonebook_file.h"
#include "ui/dialogs.h"
#include "ui/string_grid.h"
#include "ui/tform1.h"

namespace mirvane {
namespace {

// Answers the open dialog with the next of its files; any message box is
// a failure, since nothing here should fail.
class ChosenFiles : public Dialogs {
 public:
  bool show(QWidget&, const MessageBox& box) override {
    failure = box.text;
    return false;
  }
  std::optional<QString> chooseFile(QWidget&) override { return files[next++ % files.size()]; }

  std::vector<QString> files;
  std::size_t next = 0;
  QString failure;
};

// Two full books on disk that differ in every field, so that opening them
// in turn rewrites every cell.
struct FullBookFiles {
  TempFolder folder{kMemoryFolder};
  std::array<std::string, 2> paths = {folder.file("a.bin"), folder.file("b.bin")};

  FullBookFiles() {
    saveBook(fullBook('a'), paths[0]);
    saveBook(fullBook('b'), paths[1]);
  }
};

void open_full(benchmark::State& state) {
  FullBookFiles files;
  ChosenFiles dialogs;
  dialogs.files = {QString::fromStdString(files.paths[0]), QString::fromStdString(files.paths[1])};
  TForm1 window(dialogs);
  window.show();
  auto* open = window.findChild<QPushButton*>(QStringLiteral("Button5"));
  for (auto _ : state) open->click();
  if (!dialogs.failure.isEmpty()) state.SkipWithError(dialogs.failure.toStdString().c_str());
}

// The refresh is a private slot of the window; the meta-object reaches it
// as it is, without a seam made for the benchmark. Emptying the cells
// first makes it write every one of them.
void update_string(benchmark::State& state) {
  FullBookFiles files;
  ChosenFiles dialogs;
  dialogs.files = {QString::fromStdString(files.paths[0])};
  TForm1 window(dialogs);
  window.show();
  window.findChild<QPushButton*>(QStringLiteral("Button5"))->click();
  auto* grid = window.findChild<StringGrid*>(QStringLiteral("StringGrid1"));
  for (auto _ : state) {
    state.PauseTiming();
    for (int row = 1; row < StringGrid::kRows; ++row)
      for (int col = 0; col < StringGrid::kColumns; ++col) grid->setCell(col, row, {});
    state.ResumeTiming();
    if (!QMetaObject::invokeMethod(&window, "updateString", Qt::DirectConnection)) {
      state.SkipWithError("the window has no updateString");
      return;
    }
  }
  if (!dialogs.failure.isEmpty()) state.SkipWithError(dialogs.failure.toStdString().c_str());
}

#define WINDOW_BENCHMARK(name) \
  BENCHMARK(name)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(15)->ReportAggregatesOnly()

WINDOW_BENCHMARK(update_string);
WINDOW_BENCHMARK(open_full);

}  // namespace
}  // namespace mirvane
