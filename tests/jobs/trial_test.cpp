// SPDX-License-Identifier: MIT
// The trial of one thread against the helpers: which the frames run on as
// their times change.

#include <gtest/gtest.h>

#include "jobs/trial.h"

namespace {

// Seconds a frame takes with the helpers and alone, from `from` seconds of
// the run on.
struct Machine {
  double from;
  double shared, alone;
};

struct Case {
  const char* what;
  Machine before, after;  // after.from: when the machine changes
  double seconds;         // of the run
  double most_alone;      // of the last quarter's time, at most alone
  double least_alone;     // and at least
};

TEST(Trial, RunsOnWhicheverGivesTheFasterFrames) {
  const Case cases[] = {
      {"helpers faster", {0, 100e-6, 300e-6}, {1e9, 0, 0}, 12, 0.02, 0},
      {"alone faster, as beside busy loops", {0, 800e-6, 300e-6}, {1e9, 0, 0}, 12, 1, 0.95},
      {"paced: the same either way", {0, 14.3e-3, 14.3e-3}, {1e9, 0, 0}, 12, 0.02, 0},
      {"alone only a little faster", {0, 103e-6, 100e-6}, {1e9, 0, 0}, 12, 0.02, 0},
      {"a big mesh, frames longer than a probe", {0, 4e-3, 31e-3}, {1e9, 0, 0}, 12, 0.012, 0},
      {"busy, then quiet", {0, 800e-6, 300e-6}, {6, 100e-6, 300e-6}, 12, 0.02, 0},
      {"quiet, then busy", {0, 100e-6, 300e-6}, {4, 800e-6, 300e-6}, 12, 1, 0.95},
  };
  for (const Case& c : cases) {
    jobs::Trial trial;
    double now = 50.0;
    const double start = now, last_quarter = start + 0.75 * c.seconds;
    double alone_time = 0, quarter_time = 0;
    while (now < start + c.seconds) {
      trial.called(now);
      const Machine& machine = now - start < c.after.from ? c.before : c.after;
      const double frame = trial.alone() ? machine.alone : machine.shared;
      if (now >= last_quarter) {
        quarter_time += frame;
        if (trial.alone()) alone_time += frame;
      }
      now += frame;
    }
    const double share = alone_time / quarter_time;
    EXPECT_LE(share, c.most_alone) << c.what;
    EXPECT_GE(share, c.least_alone) << c.what;
  }
}

TEST(Trial, StartsWithTheHelpers) {
  jobs::Trial trial;
  EXPECT_FALSE(trial.alone());
  trial.called(0.0);
  EXPECT_FALSE(trial.alone());
  trial.called(jobs::Trial::kFirstSharedSeconds * 0.99);  // the first window has not ended
  EXPECT_FALSE(trial.alone());
  trial.called(jobs::Trial::kFirstSharedSeconds * 1.01);  // it has: a probe alone
  EXPECT_TRUE(trial.alone());
}

}  // namespace
