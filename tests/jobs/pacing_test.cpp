// SPDX-License-Identifier: MIT
// The pacing decision: when the jobs run alone and when the helpers come back.

#include <gtest/gtest.h>

#include <vector>

#include "jobs/pacing.h"

namespace {

// One window of a run: how long the calls took in it and how much processor
// time the process used, both as shares of the window.
struct Window {
  double call_share;
  double cpu_share;
};

struct Case {
  const char* what;
  std::vector<Window> windows;
  std::vector<bool> alone_after;  // after each window's judgement
};

TEST(Pacing, RunsAloneWhileMostlyIdleAndComesBackWhenBusy) {
  const std::vector<Case> cases = {
      {"a busy program keeps its helpers", {{0.9, 3.0}, {0.5, 2.0}, {0.11, 1.0}}, {false, false, false}},
      {"a paced program runs alone", {{0.05, 0.3}, {0.05, 0.05}}, {true, true}},
      {"just under the idle share", {{0.099, 0.2}}, {true}},
      {"alone, then busy again", {{0.02, 0.1}, {0.0, 0.39}, {0.0, 0.41}, {0.5, 1.0}}, {true, true, false, false}},
      {"alone judges by processor time, not calls", {{0.01, 0.5}, {0.9, 0.2}}, {true, true}},
  };
  for (const Case& c : cases) {
    jobs::Pacing pacing;
    double now = 1000.0, cpu = 5.0;
    pacing.judge(now, cpu);  // starts the first window
    EXPECT_FALSE(pacing.alone()) << c.what;
    for (size_t w = 0; w < c.windows.size(); ++w) {
      const double window = jobs::Pacing::kWindowSeconds * 1.5;
      // A judgement inside the window changes nothing.
      pacing.called(c.windows[w].call_share * window);
      pacing.judge(now + window / 2, cpu);
      now += window;
      cpu += c.windows[w].cpu_share * window;
      pacing.judge(now, cpu);
      EXPECT_EQ(pacing.alone(), c.alone_after[w]) << c.what << ", window " << w;
    }
  }
}

TEST(Pacing, AJudgementBeforeTheWindowEndsDecidesNothing) {
  jobs::Pacing pacing;
  pacing.judge(0.0, 0.0);
  pacing.judge(jobs::Pacing::kWindowSeconds * 0.99, 0.0);  // idle, but too soon
  EXPECT_FALSE(pacing.alone());
  pacing.judge(jobs::Pacing::kWindowSeconds * 1.01, 0.0);
  EXPECT_TRUE(pacing.alone());
}

}  // namespace
