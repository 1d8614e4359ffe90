#pragma once
// Data-privacy consent: the stored status, and whether the device is in the European Economic
// Area (where the app asks before it starts).
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace augur {

class UiThread;
class SettingsStore;

enum class ConsentStatus { Unknown, Granted, Revoked };
// Undetermined comes first: a query that fails reads as undetermined.
enum class EeaRegion { Undetermined, InEea, NotInEea };

// "Unknown", "Granted", "Revoked".
const char* ConsentStatusName(ConsentStatus s);
// "undetermined", "in the EEA", "outside the EEA": for log lines.
const char* EeaRegionName(EeaRegion r);

class ConsentService {
 public:
  using RegionReply = std::function<void(EeaRegion)>;
  virtual ~ConsentService() = default;
  virtual ConsentStatus Status() const = 0;
  virtual void Grant() = 0;
  // Answers later, always on the user-interface thread. A reply meant for an instance that has
  // gone away in the meantime is dropped.
  virtual void RequestEeaRegion(RegionReply reply) = 0;
};

// The territory of a POSIX locale name, upper case: "de_DE.UTF-8" -> "DE", "sr_RS@latin" -> "RS".
// "" when the name carries no two-letter country ("C", "POSIX", "en", "es_419").
std::string LocaleTerritory(std::string_view locale);
// The 27 member states of the European Union, Iceland, Liechtenstein and Norway (ISO 3166 codes).
bool IsEeaCountry(std::string_view isoCountry);
// The locale that names the user's messages: LC_ALL, else LC_MESSAGES, else LANG, the first one
// set and not empty; then its territory decides. No locale or no territory: undetermined.
EeaRegion RegionFromLocale(const char* lcAll, const char* lcMessages, const char* lang);

// The desktop consent service. The status lives in the settings store under "ConsentStatus"
// (0 unknown, 1 granted, 2 revoked); the region answer comes from the driver's override, else
// the "ConsentRegion" setting ("eea" or "outside"), else the locale of the environment.
class StoredConsent final : public ConsentService {
 public:
  // `whenUnset`: the status of a store that has none yet (headless runs start granted).
  explicit StoredConsent(ConsentStatus whenUnset = ConsentStatus::Unknown);
  ~StoredConsent() override;

  // The running instance's frame loop and store; nullptr, nullptr between instances.
  void Attach(UiThread* ui, SettingsStore* store);

  ConsentStatus Status() const override;
  void Grant() override;
  void RequestEeaRegion(RegionReply reply) override;

  // The driver's answers: a status stored when the next instance starts, and a region answer
  // that replaces the setting and the locale from then on (nullopt: back to them).
  void SetStatusForNextStart(ConsentStatus s) { nextStatus_ = s; }
  void SetRegionOverride(std::optional<EeaRegion> r) { regionOverride_ = r; }
  int regionQueries() const { return regionQueries_; }

  static constexpr const char* kStatusKey = "ConsentStatus";
  static constexpr const char* kRegionKey = "ConsentRegion";

 private:
  void Store(ConsentStatus s);

  ConsentStatus whenUnset_;
  UiThread* ui_ = nullptr;
  SettingsStore* store_ = nullptr;
  std::optional<ConsentStatus> nextStatus_;
  std::optional<EeaRegion> regionOverride_;
  int regionQueries_ = 0;
};

}  // namespace augur
