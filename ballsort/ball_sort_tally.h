#pragma once
// What the run report reads from the ball-sorting mode, without knowing the mode's classes: the
// balls of the current level and how many of them went to their own side. The mode's spawner
// implements it; the report finds it by type when a level ends.

namespace ballsort {

class BallSortTally {
 public:
  virtual ~BallSortTally() = default;
  virtual int ballsTotal() const = 0;   // balls in the current level's line
  virtual int ballsSorted() const = 0;  // pushed to their own colour's side so far
};

}  // namespace ballsort
