#include <benchmark/benchmark.h>

#include <string_view>

#include "bench/full_book.h"

namespace mirvane {
namespace {

// A typed name with blanks at both ends, one character too long for the
// field: the storing rule trims and cuts it.
void store_field(benchmark::State& state) {
  PhoneBook book = fullBook();
  constexpr std::string_view kTyped = "  Konstantinopolsky \t";
  int slot = 1;
  for (auto _ : state) {
    storeField(book, slot, Field::Name, kTyped);
    benchmark::DoNotOptimize(book);
    slot = slot % kSlotCount + 1;
  }
}
BENCHMARK(store_field)->Unit(benchmark::kNanosecond)->Repetitions(15)->ReportAggregatesOnly();

}  // namespace
}  // namespace mirvane
