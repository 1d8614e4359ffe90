/*
 * Builds horoscope pages from the sky of a given day and serves them over HTTP on a loopback port.
 * The request handler turns the path and the sign number into a day, an option and a sign index,
 * and SourcePage joins the date label, the escaped reading and the frame from Wrap. The handler
 * runs on the server's threads, so the catalogue and the stop flag are shared under one mutex.
 * BuiltInSourceBase keeps one source for the process and returns addresses that carry the day.
 * With faults enabled, the same route can also give broken, slow, oversized or redirecting
 * answers.
 */
#include "horoscope/daily_source.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>

#include "horoscope/daily_text.h"
#include "platform/services/log.h"

namespace augur::horoscope {

namespace {

// The page's date as the site writes it, its year last: "January 2, 2027", "2 de enero de 2027".
std::string DateLabel(Day d, const Catalogue& t = content::English()) {
  // Adding 11 before the remainder turns the month into a zero-based index without going negative:
  // January gives 12 % 12 = 0, December 23 % 12 = 11.
  return FormatText(SourceFillIn(t, "date"),
                    {{"month", SourceFillIn(t, "months", static_cast<size_t>((d.month + 11) % 12))},
                     {"day", std::to_string(d.day)},
                     {"year", std::to_string(d.year)}});
}

// A raw "<" in the reading would end the piece that CutHoroscopeText takes, so it must leave here
// as an entity; DecodeEntities turns it back. Quotes can stay because the text stands between
// tags, not in an attribute.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

// The range is checked against the loaded table, which is empty when it could not be read; each
// sign then gets the "unknownSign" text.
std::string SignName(int sign, const Catalogue& t = content::English()) {
  const auto& signs = Signs();
  return sign >= 0 && sign < static_cast<int>(signs.size()) ? content::Shown(t, "horoscope_daily", signs[sign].name)
                                                            : SourceFillIn(t, "unknownSign");
}

// Uses localtime_r, which fills the caller's own struct, because the handler can call this on
// several server threads at once.
Day Today() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

// Inserts `dated` as markup, unescaped, so the caller must already have escaped any plain text in
// it.
std::string Wrap(const std::string& sign, const std::string& dated, const Catalogue& t = content::English()) {
  const std::string language = t.language().empty() ? "en" : t.language();
  return "<!DOCTYPE html>\n<html lang=\"" + language + "\"><head><meta charset=\"utf-8\"><title>" + sign +
         " horoscope</title></head>\n<body><main class=\"horoscope\"><h1>" + sign + "</h1>\n" + dated +
         "\n<p class=\"note\">" + SourceFillIn(t, "note") + "</p></main></body></html>\n";
}

}  // namespace

std::string SourceText(const std::string& option, int signIndex, Day day, const Catalogue& texts) {
  if (signIndex < 0 || signIndex > 11) return "";
  return SkyReading(option, SkiesFor(DeviceEphemeris(), option, day), signIndex, texts);
}

Ratings SourceRatings(const std::string& option, int signIndex, Day day) {
  if (signIndex < 0 || signIndex > 11) return {};
  return RatingsFor(SkyOn(DeviceEphemeris(), RatingsDay(option, day)), signIndex);
}

std::string SourcePage(const std::string& option, int signIndex, Day day, const Catalogue& texts) {
  // Only the label moves to the next day here; SourceText gets the unshifted day together with the
  // option. Going through the day number carries over month and year ends: January 31 becomes
  // February 1.
  const long n = DayNumber(day);
  const std::string when = option == "Tomorrow" ? DateLabel(FromDayNumber(n + 1), texts)
                           : option == "Future" ? SourceFillIn(texts, "weekOf") + DateLabel(day, texts)
                                                : DateLabel(day, texts);
  return Wrap(SignName(signIndex, texts),
              "<p><strong>" + when + "</strong> - " + Escape(SourceText(option, signIndex, day, texts)) + "</p>",
              texts);
}

// `mutex` guards `stop` as well as `texts`, and `stopping` wakes a handler that is waiting in the
// slow mode.
struct HoroscopeSource::Impl {
  httplib::Server server;
  std::thread thread;
  std::mutex mutex;
  std::condition_variable stopping;
  bool stop = false;
  std::shared_ptr<const Catalogue> texts;  // under `mutex`; null for English
};

// Takes effect from the next request that copies the pointer; a page already being built keeps the
// catalogue it started with.
void HoroscopeSource::UseTexts(std::shared_ptr<const Catalogue> texts) {
  std::lock_guard lock(impl_->mutex);
  impl_->texts = std::move(texts);
}

HoroscopeSource::HoroscopeSource(Options options) : impl_(std::make_unique<Impl>()) {
  // The handler captures the raw pointer and `this`; both stay valid because the destructor joins
  // the server thread before the members go.
  Impl* impl = impl_.get();
  auto handler = [this, impl, options](const httplib::Request& req, httplib::Response& res) {
    // Counts each request that reaches the handler, including those answered 404 below.
    ++requests_;
    const std::string fault = req.matches[2];
    const std::string dayText = req.matches[4];
    const std::string page = req.matches[5];
    const std::string option = page == "daily-today" ? "Today" : page == "daily-tomorrow" ? "Tomorrow" : "Future";
    Day day = Today();
    if (!dayText.empty()) {
      const int v = std::stoi(dayText);
      // Splits YYYYMMDD by division: 20270102 gives 2027, then 202701 % 100 = 1, then 2. A path
      // with month 13 is answered 404.
      day = {v / 10000, v / 100 % 100, v % 100};
      if (day.month < 1 || day.month > 12 || day.day < 1 || day.day > 31) {
        res.status = 404;
        return;
      }
    }
    int sign = -1;
    // The site numbers signs from 1, the code from 0. Text that is not a number reads as 0,
    // becomes -1 and is refused below.
    if (req.has_param("sign")) sign = std::atoi(req.get_param_value("sign").c_str()) - 1;
    if (sign < 0 || sign > 11) {
      res.status = 404;
      res.set_content("No such sign.", "text/plain");
      return;
    }
    if (!fault.empty() && !options.faults) {
      res.status = 404;
      return;
    }
    // The shared pointer is copied under the lock and the page built outside it, so a slow reading
    // does not block UseTexts and a swapped catalogue lives until this page is done.
    std::shared_ptr<const Catalogue> texts;
    {
      std::lock_guard lock(impl->mutex);
      texts = impl->texts;
    }
    const std::string ok = SourcePage(option, sign, day, texts ? *texts : content::English());
    const std::string html = "text/html; charset=utf-8";
    // The same address without its fault part: "/fault/" is 7 characters, so for "redirect" the
    // first 15 are dropped and the path goes on at "/on/" or "/us/".
    const std::string clean =
        std::string(req.path).substr(fault.empty() ? 0 : 7 + fault.size()) + "?sign=" + std::to_string(sign + 1);
    if (fault.empty() || fault == "slowtoday") {
      if (fault == "slowtoday" && option == "Today") {
        // The wait releases the mutex, so other requests go on meanwhile. The predicate lets the
        // destructor end the wait early, even if the stop came before it began.
        std::unique_lock lock(impl->mutex);
        impl->stopping.wait_for(lock, std::chrono::duration<double>(options.slowSeconds),
                                [impl] { return impl->stop; });
      }
      res.set_content(ok, html);
    } else if (fault == "notfound") {
      res.status = 404;
      res.set_content("Not found.", "text/plain");
    } else if (fault == "servererror") {
      res.status = 500;
      res.set_content("Internal error.", "text/plain");
    } else if (fault == "nomarker") {
      // The date stands in <b>, so the "YEAR</strong>" that the cut searches for is missing.
      res.set_content(
          Wrap(SignName(sign), "<p><b>" + DateLabel(day) + "</b> - " + SourceText(option, sign, day) + "</p>"), html);
    } else if (fault == "short") {
      res.set_content("<p><strong>" + DateLabel(day) + "</strong> - " + SourceText(option, sign, day), html);
    } else if (fault == "tiny") {
      // After the year only "/strong>" precedes the next "<": 8 characters, under the 11 of
      // kCutPrefix, so the cut refuses it.
      res.set_content("<p><strong>" + DateLabel(day) + "</strong><p>", html);
    } else if (fault == "empty") {
      res.set_content("", html);
    } else if (fault == "nonascii") {
      res.set_content(
          Wrap(SignName(sign), "<p><strong>" + DateLabel(day) +
                                   "</strong> - Ça va très bien — l&#39;été ☀ &amp; les étoiles ✨ brillent…</p>"),
          html);
    } else if (fault == "notutf") {
      // A page that is not the UTF-8 it claims: a byte-order mark of UTF-16 and a cut sequence.
      res.set_content(Wrap(SignName(sign), "<p><strong>" + DateLabel(day) +
                                               "</strong> - Good news \xFF\xFE arrives \xE2\x98 today</p>"),
                      html);
    } else if (fault == "hugelength") {
      res.set_content(ok + std::string(2 * 1024 * 1024, ' '), html);
    } else if (fault == "huge") {
      // Chunked, so no length announces it: only counting the bytes as they come stops it.
      auto sent = std::make_shared<size_t>(0);
      // The first call sends the real page, later ones 64 KiB of spaces, until more than 3 MiB
      // have gone out or a write fails.
      res.set_chunked_content_provider(html, [ok, sent](size_t, httplib::DataSink& sink) {
        const std::string block = *sent == 0 ? ok : std::string(64 * 1024, ' ');
        if (*sent > 3 * 1024 * 1024 || !sink.write(block.data(), block.size())) {
          sink.done();
          return true;
        }
        *sent += block.size();
        return true;
      });
    } else if (fault == "loop") {
      // The path still holds the fault part, so following the redirect leads back here.
      res.set_redirect(std::string(req.path) + "?sign=" + std::to_string(sign + 1));
    } else if (fault == "redirect") {
      res.set_redirect(clean);
    } else if (fault == "offsite") {
      res.set_redirect("http://192.0.2.1" + clean);
    } else {
      res.status = 404;
    }
  };
  // Group 2 is the fault mode, 4 the eight digits of the day and 5 the page; an optional part that
  // is absent gives an empty string.
  impl->server.Get(
      R"((/fault/([a-z]+))?(/on/(\d{8}))?/us/horoscopes/general/horoscope-general-(daily-today|daily-tomorrow|weekly)\.aspx)",
      handler);
  // Binding here rather than on the thread makes the port known when the constructor returns. On
  // failure it stays 0, which makes running() false and base() empty.
  port_ = impl->server.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) {
    port_ = 0;
    log::Error("The built-in horoscope source could not open a loopback port");
    return;
  }
  impl->thread = std::thread([impl] { impl->server.listen_after_bind(); });
  // A stop before the loop runs would be missed and the join would wait for ever.
  for (int i = 0; i < 2000 && !impl->server.is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The order matters: the flag is set and the waiters woken first, so a slow answer does not hold
// up the join. The thread is not joinable when the port could not be opened.
HoroscopeSource::~HoroscopeSource() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stop = true;
  }
  impl_->stopping.notify_all();
  impl_->server.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

std::string HoroscopeSource::base() const { return running() ? "http://127.0.0.1:" + std::to_string(port_) : ""; }

std::string BuiltInSourceBase(Day day, std::shared_ptr<const Catalogue> texts) {
  // A function-local static is started once even when several threads arrive together. Its
  // language is shared too: the latest call decides it for addresses handed out earlier.
  static HoroscopeSource source;
  if (!source.running()) return "";
  source.UseTexts(std::move(texts));
  char ymd[16];
  // The route accepts exactly eight digits, hence the zero padding: January 2, 2027 becomes
  // 20270102.
  std::snprintf(ymd, sizeof ymd, "%04d%02d%02d", day.year % 10000, day.month % 100, day.day % 100);
  return source.base() + "/on/" + ymd;
}

}  // namespace augur::horoscope
