// Reading a catalogue: what the first text of a domain costs the frame that asks for it (the
// file is read then). A catalogue the size of the largest table's, 400 entries of a paragraph.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/services/catalogue.h"

namespace augur {
namespace {

namespace fs = std::filesystem;

std::string LargeCatalogue(int entries) {
  std::string po =
      "msgid \"\"\nmsgstr \"\"\n\"Language: es\\n\"\n\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n";
  const std::string paragraph =
      "The card speaks of a beginning: what you start today has the wind behind it, and the people "
      "around you notice the light you carry.";
  for (int i = 0; i < entries; ++i) {
    po += "#: content/tarot_readings.json\nmsgid \"\"\n\"" + std::to_string(i) + " " + paragraph + "\"\n";
    po += "msgstr \"\"\n\"" + std::to_string(i) +
          " La carta habla de un comienzo: lo que empiezas hoy lleva el viento a favor.\"\n\n";
  }
  return po;
}

void BM_ParseCatalogue(benchmark::State& state) {
  const auto po = LargeCatalogue(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ParsePo(po));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * po.size()));
}
BENCHMARK(BM_ParseCatalogue)->Arg(400)->Unit(benchmark::kMicrosecond);

// The first lookup reads and parses the file; later ones only look up.
void BM_FirstTextOfADomain(benchmark::State& state) {
  std::string pattern = (fs::temp_directory_path() / "augur-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const fs::path dir = pattern;
  fs::create_directories(dir / "es");
  std::ofstream(dir / "es" / "tarot_readings.po") << LargeCatalogue(400);
  for (auto _ : state) {
    Catalogue catalogue(dir, {"es"});
    benchmark::DoNotOptimize(catalogue.Text("tarot_readings", "Draw"));
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_FirstTextOfADomain)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace augur
