/*
 * Keeps the data-privacy consent status and works out whether the device is in the EEA. Attach
 * decides where the status lives: with a store it is read and written there, and without one it
 * waits in nextStatus_ until a store arrives. A region request gathers its inputs from the members
 * first, then hands a self-contained lookup to the UiThread, which runs it on a worker and brings
 * the answer back to the reply.
 */
#include "platform/services/consent.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

#include "platform/services/log.h"
#include "platform/services/settings_store.h"
#include "platform/services/ui_thread.h"

namespace augur {

namespace {

// EU 27 (Greece as ISO "GR"), then Iceland, Liechtenstein and Norway. Sorted for the search.
constexpr std::array<std::string_view, 30> kEeaCountries = {"AT", "BE", "BG", "CY", "CZ", "DE", "DK", "EE", "ES", "FI",
                                                            "FR", "GR", "HR", "HU", "IE", "IS", "IT", "LI", "LT", "LU",
                                                            "LV", "MT", "NL", "NO", "PL", "PT", "RO", "SE", "SI", "SK"};

// An empty variable counts as unset, so LC_ALL="" falls through to the next candidate.
const char* Present(const char* v) { return v && *v ? v : nullptr; }

}  // namespace

const char* ConsentStatusName(ConsentStatus s) {
  switch (s) {
    case ConsentStatus::Granted: return "Granted";
    case ConsentStatus::Revoked: return "Revoked";
    case ConsentStatus::Unknown: break;
  }
  return "Unknown";
}

const char* EeaRegionName(EeaRegion r) {
  switch (r) {
    case EeaRegion::InEea: return "in the EEA";
    case EeaRegion::NotInEea: return "outside the EEA";
    case EeaRegion::Undetermined: break;
  }
  return "undetermined";
}

std::string LocaleTerritory(std::string_view locale) {
  // language[_territory][.codeset][@modifier]
  const size_t end = std::min(locale.find('.'), locale.find('@'));
  // A missing mark gives npos, the largest size_t, so min picks whichever mark comes first and
  // keeps the whole name when there is neither: "de_DE.UTF-8@euro" is cut to "de_DE".
  const std::string_view head = locale.substr(0, end);
  const size_t underscore = head.find('_');
  if (underscore == std::string_view::npos) return "";
  const std::string_view territory = head.substr(underscore + 1);
  // The underscore's position is also the length of the language part, which must be two or three
  // letters. "de_DE" passes; "es_419" fails on its three-character territory.
  if (territory.size() != 2 || underscore < 2 || underscore > 3) return "";
  std::string out;
  for (char c : territory) {
    // The cast matters: isalpha and toupper are undefined for a negative char, which a non-ASCII
    // byte can be.
    if (!std::isalpha(static_cast<unsigned char>(c))) return "";
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  for (char c : head.substr(0, underscore))
    if (!std::isalpha(static_cast<unsigned char>(c))) return "";
  return out;
}

// The match is exact, so the code must already be upper case, as LocaleTerritory returns it.
bool IsEeaCountry(std::string_view isoCountry) {
  return std::binary_search(kEeaCountries.begin(), kEeaCountries.end(), isoCountry);
}

EeaRegion RegionFromLocale(const char* lcAll, const char* lcMessages, const char* lang) {
  // The first variable with a value decides alone. LC_ALL=C gives Undetermined even when LANG is
  // de_DE.UTF-8, because "C" has no territory and the others are not tried.
  const char* locale = Present(lcAll) ? lcAll : Present(lcMessages) ? lcMessages : Present(lang);
  if (!locale) return EeaRegion::Undetermined;
  const std::string country = LocaleTerritory(locale);
  if (country.empty()) return EeaRegion::Undetermined;
  return IsEeaCountry(country) ? EeaRegion::InEea : EeaRegion::NotInEea;
}

StoredConsent::StoredConsent(ConsentStatus whenUnset) : whenUnset_(whenUnset) {}

StoredConsent::~StoredConsent() = default;

// A waiting status overwrites what the new store holds and is then cleared, so a later Attach does
// not write it again. Attaching nullptr leaves it waiting.
void StoredConsent::Attach(UiThread* ui, SettingsStore* store) {
  ui_ = ui;
  store_ = store;
  if (store_ && nextStatus_) {
    Store(*nextStatus_);
    nextStatus_.reset();
  }
}

ConsentStatus StoredConsent::Status() const {
  if (!store_) return nextStatus_.value_or(whenUnset_);
  // An absent key and a stored 0 differ: absent gives whenUnset_, which may be Granted, while 0 or
  // an unexpected number reads as Unknown.
  if (!store_->HasKey(kStatusKey)) return whenUnset_;
  switch (store_->GetInt(kStatusKey)) {
    case 1: return ConsentStatus::Granted;
    case 2: return ConsentStatus::Revoked;
    default: return ConsentStatus::Unknown;
  }
}

void StoredConsent::Store(ConsentStatus s) {
  // These numbers are what Status decodes, and settings already saved hold them, so both places
  // must keep the same meaning.
  store_->SetInt(kStatusKey, s == ConsentStatus::Granted ? 1 : s == ConsentStatus::Revoked ? 2 : 0);
}

void StoredConsent::Grant() {
  if (!store_) {
    nextStatus_ = ConsentStatus::Granted;
    return;
  }
  Store(ConsentStatus::Granted);
  log::Info("Data-privacy consent granted");
}

void StoredConsent::RequestEeaRegion(RegionReply reply) {
  // Counted before the check below, so a request that gets no answer is in the total too.
  ++regionQueries_;
  if (!ui_) {
    log::Error("The EEA question was asked with no running instance to answer");
    return;
  }
  // What decides is read here, on the UI thread; only the environment is read on the worker.
  std::optional<EeaRegion> fixed = regionOverride_;
  std::string source = "the driver";
  // The setting is read only when the driver gave no answer. A value that is not recognised leaves
  // fixed empty, and the locale then decides.
  if (!fixed && store_) {
    const std::string setting = store_->GetString(kRegionKey);
    if (setting == "eea")
      fixed = EeaRegion::InEea;
    else if (setting == "outside")
      fixed = EeaRegion::NotInEea;
    else if (!setting.empty())
      log::Warning("Ignoring the ConsentRegion setting \"" + setting + "\" (eea or outside)");
    source = "the ConsentRegion setting";
  }
  // The captures are copies, because the worker runs this after the function has returned and must
  // not read members that the UI thread may change.
  std::function<EeaRegion()> lookup = [fixed, source] {
    if (fixed) {
      log::Info(std::string("EEA answer: ") + EeaRegionName(*fixed) + " (from " + source + ")");
      return *fixed;
    }
    const EeaRegion r = RegionFromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
    log::Info(std::string("EEA answer: ") + EeaRegionName(r) + " (from the locale)");
    return r;
  };
  // Off the UI thread, then back to it with the answer (undetermined should the lookup fail).
  ui_->OffThread<EeaRegion>(
      this, std::move(lookup),
      [reply = std::move(reply)](Result<EeaRegion> region) { reply(region.ValueOr(EeaRegion::Undetermined)); },
      "ConsentRegion");
}

}  // namespace augur
