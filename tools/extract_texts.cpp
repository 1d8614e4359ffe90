// The message templates, po/<domain>.pot: every text the app looks up in its catalogues while it
// starts (the scene documents' texts and picture descriptions, what the controllers set then),
// and every shown text of each content table (po/<table>.pot, looked up when a screen shows it),
// and the `ui` texts the source names (those shown only deep in a flow), sorted, so that a
// template changes only where a text did.
//   augur_extract_texts ASSETS OUT_DIR
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "controllers.h"
#include "driver/driver.h"
#include "platform/host/host.h"
#include "platform/services/catalogue.h"
#include "platform/services/content.h"
#include "platform/services/log.h"
#include "platform/services/text_scan.h"

namespace fs = std::filesystem;

namespace {

// A C string literal as a .po file writes it.
std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else
      out += c;
  }
  return out + "\"";
}

struct Entry {
  std::string context, id, plural;
  auto operator<=>(const Entry&) const = default;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: augur_extract_texts ASSETS OUT_DIR\n";
    return 2;
  }
  std::map<std::string, std::set<Entry>> found;
  augur::Catalogue::ObserveLookups(
      [&](std::string_view domain, std::string_view context, std::string_view id, std::string_view plural) {
        if (!id.empty())
          found[std::string(domain)].insert({std::string(context), std::string(id), std::string(plural)});
      });

  std::string scratch = (fs::temp_directory_path() / "augur-extract-XXXXXX").string();
  if (!mkdtemp(scratch.data())) {
    std::cerr << "augur_extract_texts: no temporary folder\n";
    return 1;
  }
  // English, whatever the machine's language: the templates hold the source texts.
  setenv("LANGUAGE", "en", 1);
  augur::log::SetEcho(false);
  int rc = 0;
  {
    augur::HostOptions o;
    o.assetDir = argv[1];
    o.dataDir = fs::path(scratch) / "data";
    o.configDir = o.dataDir;
    o.seed = 1;
    o.settleWorkEachFrame = true;
    o.clockStart = augur::LocalTime{2026, 12, 23, 9, 0, 0};
    augur::ControllerFactory factory;
    augur::RegisterControllers(factory);
    augur::Host host(o, factory);
    std::ostringstream out, err;
    augur::Driver driver(host, out, err);
    for (const char* line : {"start", "frames 2"}) {
      if (auto ran = driver.Execute(line); !ran) {
        std::cerr << "augur_extract_texts: " << line << ": " << ran.message() << "\n";
        rc = 1;
      }
    }
  }
  fs::remove_all(scratch);
  if (rc != 0) return rc;

  // A table's texts are looked up as its screens show them; its template lists them all. One it
  // was asked for at the start that it does not list is a text shown from outside the list.
  for (const auto& [table, raw] : augur::content::EmbeddedTables()) {
    (void)raw;
    std::set<Entry> listed;
    for (const auto& shown : augur::content::ShownTexts(table)) listed.insert({shown.context, shown.english, ""});
    if (auto asked = found.find(table); asked != found.end())
      for (const Entry& e : asked->second)
        if (!listed.contains(e)) {
          std::cerr << "augur_extract_texts: \"" << e.id << "\" is shown from " << table
                    << " but is not one of its shown texts\n";
          rc = 1;
        }
    if (!listed.empty()) found[table] = std::move(listed);
  }
  if (rc != 0) return rc;

  std::error_code ec;
  for (const auto& f : fs::recursive_directory_iterator(AUGUR_SOURCE_DIR, ec)) {
    const auto ext = f.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream in(f.path(), std::ios::binary);
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto texts = augur::ScanUiTexts(source);
    if (!texts) {
      std::cerr << "augur_extract_texts: " << f.path().string() << ": " << texts.message() << "\n";
      return 1;
    }
    for (auto& t : *texts) found["ui"].insert({std::move(t.context), std::move(t.id), std::move(t.plural)});
  }
  if (ec) {
    std::cerr << "augur_extract_texts: " << AUGUR_SOURCE_DIR << " could not be read: " << ec.message() << "\n";
    return 1;
  }

  fs::create_directories(argv[2]);
  for (const auto& [domain, entries] : found) {
    std::ofstream pot(fs::path(argv[2]) / (domain + ".pot"), std::ios::binary | std::ios::trunc);
    pot << "# The English texts of the " << domain << " domain, made by augur_extract_texts: do not edit.\n"
        << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
    for (const auto& e : entries) {
      pot << "\n";
      if (!e.context.empty()) pot << "msgctxt " << Quote(e.context) << "\n";
      pot << "msgid " << Quote(e.id) << "\n";
      if (!e.plural.empty())
        pot << "msgid_plural " << Quote(e.plural) << "\nmsgstr[0] \"\"\nmsgstr[1] \"\"\n";
      else
        pot << "msgstr \"\"\n";
    }
    if (!pot) {
      std::cerr << "augur_extract_texts: " << domain << ".pot could not be written\n";
      return 1;
    }
  }
  return 0;
}
