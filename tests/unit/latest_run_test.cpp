// Which results still count after runs were started again, joined or cancelled.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/latest_run.h"

namespace augur {
namespace {

// Replays short sequences of starts, joins and cancels and checks which of the tickets handed out
// still count. The first test reads a table of scripted steps, keeps each ticket under its name
// and asks them only once all steps are done, so a ticket has to notice what happened to its run
// after it was taken. The second keeps two LatestRun objects side by side to show that a cancel on
// one leaves the other's run current.
TEST(LatestRunTest, OnlyTicketsOfTheRunUnderWayAreCurrent) {
  // Steps: "start X" and "join X" take ticket X, "cancel" ends every run, "always X" takes a
  // ticket outside any run. `current` lists the tickets still current afterwards.
  struct Case {
    const char* what;
    std::vector<std::string> steps;
    // Listed alphabetically, because the tickets sit in a map that is walked by name: the last
    // case expects b before u although u was taken first.
    std::vector<std::string> current;
  };
  const std::vector<Case> cases = {
      {"a single run", {"start a"}, {"a"}},
      {"a later run wins", {"start a", "start b"}, {"b"}},
      {"three runs, only the last", {"start a", "start b", "start c"}, {"c"}},
      {"a cancel ends the run", {"start a", "cancel"}, {}},
      {"a run after a cancel counts", {"start a", "cancel", "start b"}, {"b"}},
      {"a join shares the run's fate", {"start a", "join b"}, {"a", "b"}},
      {"a joined step goes stale with its run", {"start a", "join b", "start c"}, {"c"}},
      {"a join after a cancel counts until the next run", {"start a", "cancel", "join b"}, {"b"}},
      {"a cancelled join", {"start a", "join b", "cancel"}, {}},
      {"a join without a run", {"join a"}, {"a"}},
      {"a join without a run goes with the first start", {"join a", "start b"}, {"b"}},
      {"unconditional work survives everything", {"always u", "start a", "cancel", "start b"}, {"b", "u"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LatestRun runs;
    std::map<std::string, LatestRun::Ticket> tickets;
    for (const std::string& step : c.steps) {
      std::istringstream in(step);
      // A cancel step is a single word, so its name stays empty and no ticket is stored.
      std::string verb, name;
      in >> verb >> name;
      // An unknown verb fails and leaves the test, so a mistyped step cannot pass as a no-op.
      if (verb == "start")
        tickets.insert_or_assign(name, runs.Start());
      else if (verb == "join")
        tickets.insert_or_assign(name, runs.Join());
      else if (verb == "always")
        tickets.insert_or_assign(name, LatestRun::Always());
      else if (verb == "cancel")
        runs.Cancel();
      else
        FAIL() << "unknown step " << step;
    }
    std::vector<std::string> current;
    for (const auto& [name, ticket] : tickets)
      if (ticket.Current()) current.push_back(name);
    EXPECT_EQ(current, c.current);
  }
}

TEST(LatestRunTest, EachOwnerKeepsItsOwnRuns) {
  LatestRun ages, animals;
  const LatestRun::Ticket age = ages.Start();
  const LatestRun::Ticket animal = animals.Start();
  // The ticket of this second run is dropped; the start alone is enough to make `animal` stale.
  animals.Start();
  ages.Cancel();
  EXPECT_FALSE(age.Current());
  EXPECT_FALSE(animal.Current());
  const LatestRun::Ticket again = ages.Start();
  animals.Cancel();
  EXPECT_TRUE(again.Current()) << "another owner's cancel must not touch this run";
}

}  // namespace
}  // namespace augur
