// augur_assets <OUT_DIR> <FONT_DIR> [--po PO_DIR] [--sheet FILE.png]
// Draws every picture of the app into OUT_DIR, and those with words in them also in each
// language of PO_DIR (po/<language>/), into OUT_DIR/<language>/. The optional contact sheet is
// for looking at the whole set at once while working on the drawings.
// augur_assets --icons EMBLEM.png OUT_DIR NAME
// Scales the drawn emblem to the desktop's icon sizes, as OUT_DIR/<N>x<N>/apps/NAME.png.
#include <opencv2/core/utility.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "gfx.h"
#include "jobs.h"
#include "sheet.h"

namespace fs = std::filesystem;

namespace {

int WriteIcons(const fs::path& emblemFile, const fs::path& outDir, const std::string& name) {
  const cv::Mat emblem = cv::imread(emblemFile.string(), cv::IMREAD_UNCHANGED);
  if (emblem.empty()) {
    std::fprintf(stderr, "augur_assets: cannot read %s\n", emblemFile.c_str());
    return 1;
  }
  for (const int size : {32, 48, 64, 128, 256}) {
    const fs::path dir = outDir / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::error_code ec;
    fs::create_directories(dir, ec);
    cv::Mat icon;
    cv::resize(emblem, icon, {size, size}, 0, 0, size < emblem.cols ? cv::INTER_AREA : cv::INTER_CUBIC);
    if (ec || !cv::imwrite((dir / (name + ".png")).string(), icon)) {
      std::fprintf(stderr, "augur_assets: cannot write the %d px icon in %s\n", size, dir.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--icons") return WriteIcons(argv[2], argv[3], argv[4]);
  std::string sheetPath, poDir;
  std::vector<std::string> pos;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--sheet" && i + 1 < argc)
      sheetPath = argv[++i];
    else if (a == "--po" && i + 1 < argc)
      poDir = argv[++i];
    else
      pos.push_back(a);
  }
  if (pos.size() != 2) {
    std::fprintf(stderr, "usage: %s <OUT_DIR> <FONT_DIR> [--po PO_DIR] [--sheet FILE.png]\n", argv[0]);
    return 2;
  }
  const fs::path outDir = pos[0];
  const std::string fontDir = pos[1];
  for (const char* f : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif-Bold.ttf"}) {
    if (!fs::exists(fs::path(fontDir) / f)) {
      std::fprintf(stderr, "augur_assets: missing font %s in %s\n", f, fontDir.c_str());
      return 1;
    }
  }
  art::Languages languages;
  if (!poDir.empty())
    for (const std::string& language : augur::Catalogue::Available(poDir))
      languages.push_back({language, std::make_shared<augur::Catalogue>(poDir, std::vector<std::string>{language})});
  std::error_code ec;
  fs::create_directories(outDir, ec);
  for (const art::Language& language : languages)
    if (!ec) fs::create_directories(outDir / language.folder, ec);
  if (ec) {
    std::fprintf(stderr, "augur_assets: cannot create the folders in %s: %s\n", outDir.c_str(), ec.message().c_str());
    return 1;
  }
  if (!art::fonts::init(fontDir)) {
    std::fprintf(stderr, "augur_assets: font engine failed to start\n");
    return 1;
  }

  const auto t0 = std::chrono::steady_clock::now();
  art::Jobs jobs;
  // Heaviest first so the pool drains evenly.
  art::addSky(jobs);
  art::addFaces(jobs);
  art::addTarot(jobs, languages);
  art::addEmblem(jobs);
  art::addPsychology(jobs);
  art::addTabs(jobs);
  art::addUi(jobs);
  art::addCameraUi(jobs);
  art::addConsent(jobs);
  art::addLoveHoroscope(jobs);
  art::addDailyHoroscope(jobs);
  art::addPalm(jobs, languages);
  art::addJournal(jobs);
  art::addDisplay(jobs);

  // Two jobs of one name would race for one file, and the scene would get whichever wrote last.
  std::set<std::string> names;
  for (const art::Job& j : jobs)
    if (!names.insert(j.name).second) {
      std::fprintf(stderr, "augur_assets: two pictures are named %s\n", j.name.c_str());
      return 1;
    }

  // A variant whose words are no longer translated must not outlive them (a run beside this
  // one removes the same files, so one already gone is no error).
  for (const art::Language& language : languages)
    for (const auto& file : fs::directory_iterator(outDir / language.folder, ec))
      if (file.path().extension() == ".png" && !names.count(language.folder + "/" + file.path().stem().string())) {
        std::error_code gone;
        fs::remove(file.path(), gone);
      }

  // Our own threads do the parallel work; OpenCV's pool would only compete.
  cv::setNumThreads(1);
  std::vector<cv::Mat> done(jobs.size());
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex errMu;
  auto worker = [&] {
    for (size_t i; (i = next.fetch_add(1)) < jobs.size() && !failed;) {
      try {
        cv::Mat img = jobs[i].draw();
        const fs::path file = outDir / (jobs[i].name + ".png");
        if (!cv::imwrite(file.string(), img, {cv::IMWRITE_PNG_COMPRESSION, 6}))
          throw std::runtime_error("cannot write " + file.string());
        if (!sheetPath.empty()) done[i] = std::move(img);
      } catch (const std::exception& e) {
        std::lock_guard<std::mutex> lock(errMu);
        std::fprintf(stderr, "augur_assets: %s: %s\n", jobs[i].name.c_str(), e.what());
        failed = true;
      }
    }
  };
  const unsigned n = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < n; ++t) pool.emplace_back(worker);
  for (std::thread& t : pool) t.join();
  if (failed) {
    art::fonts::shutdown();
    return 1;
  }

  if (!sheetPath.empty()) {
    std::vector<art::SheetItem> items;
    for (size_t i = 0; i < jobs.size(); ++i) items.push_back({jobs[i].name, done[i]});
    if (!art::writeSheet(items, sheetPath)) {
      std::fprintf(stderr, "augur_assets: cannot write sheet %s\n", sheetPath.c_str());
      art::fonts::shutdown();
      return 1;
    }
  }
  art::fonts::shutdown();
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("augur_assets: %zu pictures drawn into %s in %.2f s (%u threads)\n", jobs.size(), outDir.c_str(), secs,
              n);
  return 0;
}
