// The autopilot's steering choice: the best sideways move for what it sees ahead. Each candidate
// move scores what staying is worth plus what each thing within its reach adds, in the order the
// things were seen; the pick goes candidate by candidate from the left. A thing is tried only on
// the candidates near its span (the others are beyond its reach and would add nothing), which
// keeps a crowded view cheap without changing a single sum.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "app/autopilot/Autopilot.h"

namespace cr {
namespace {

// Half the runner's width, added to what it has to hit or miss.
constexpr float kRunnerHalfWidth = 1.2f;
// How much a thing counts, by how far ahead it is: the next gate matters more than the one after.
float Nearness(float ahead) { return 1.0f / (1.0f + ahead / 25.0f); }

// Candidate moves from -36 to 36 in steps of 0.5.
constexpr float kFirstMove = -36, kMoveStep = 0.5f;
constexpr int kCandidates = 145;
float MoveOf(int k) { return kFirstMove + kMoveStep * static_cast<float>(k); }

// Each candidate's move, its size and what it scores when nothing is in reach (all else equal,
// stay): the same every tick, so worked out once.
struct MoveTable {
  float move[kCandidates], size[kCandidates], stay[kCandidates];
  MoveTable() {
    for (int k = 0; k < kCandidates; ++k) {
      move[k] = MoveOf(k);
      size[k] = std::abs(move[k]);
      stay[k] = -0.02f * size[k];
    }
  }
};
const MoveTable& Moves() {
  static const MoveTable table;
  return table;
}

// `value` where `keep` is all ones, +0 where it is zero (the page's library has no std::bit_cast).
inline float Masked(float value, std::uint32_t keep) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  bits &= keep;
  float out;
  std::memcpy(&out, &bits, sizeof out);
  return out;
}

// The candidate index at or below x (a float, so any position, however far off, is safe to turn
// into an index): clamped to [-1, kCandidates].
int CandidateAt(float x) {
  const float k = std::floor((x - kFirstMove) / kMoveStep);
  if (!(k > -1)) return -1;
  if (!(k < kCandidates)) return kCandidates;
  return static_cast<int>(k);
}

}  // namespace

float Autopilot::BestMove(const std::vector<Seen>& seen) {
  const MoveTable& moves = Moves();
  float score[kCandidates];
  std::copy(std::begin(moves.stay), std::end(moves.stay), score);
  for (const Seen& s : seen) {
    const float reach = s.halfWidth + kRunnerHalfWidth;
    const float pull = Nearness(s.ahead) * s.value;
    // A step of slack either side of the span: the test below decides, the span only skips the
    // candidates that are certainly out of reach. An offset that is not a number is tried everywhere.
    int lo = 0, hi = kCandidates - 1;
    if (!std::isnan(s.lateral) && !std::isnan(reach)) {
      lo = std::max(0, CandidateAt(s.lateral - std::abs(reach)) - 1);
      hi = std::min(kCandidates - 1, CandidateAt(s.lateral + std::abs(reach)) + 2);
    }
    // A candidate out of reach adds +0, which leaves its score as it was (a -0 may become +0, which
    // compares the same).
    if (s.value > 0) {
      // Aim for the middle of good things: up to 30 % less toward the edge of their reach... In two
      // passes, what it would add and then what is kept (by a mask: a choice between the sum and
      // +0 would keep the compiler from working out several candidates at a time), so that
      // neither pass has a branch.
      float add[kCandidates];
      for (int k = lo; k <= hi; ++k) add[k] = pull * (1.0f - 0.3f * std::abs(s.lateral - moves.move[k]) / reach);
      for (int k = lo; k <= hi; ++k) {
        const std::uint32_t keep = std::abs(s.lateral - moves.move[k]) >= reach ? 0u : ~0u;
        score[k] += Masked(add[k], keep);
      }
    } else {
      // ...and keep well clear of bad ones (an offset that is not a number counts as within reach).
      for (int k = lo; k <= hi; ++k) score[k] += std::abs(s.lateral - moves.move[k]) >= reach ? 0.0f : pull;
    }
  }
  // The pick, candidate by candidate from the left: a score more than 1e-4 above the best so far
  // wins, and one within 1e-4 of it wins when it moves less.
  float best = 0, bestSize = 0, bestScore = -1e9f;
  for (int k = 0; k < kCandidates; ++k) {
    if (score[k] > bestScore + 1e-4f || (std::abs(score[k] - bestScore) <= 1e-4f && moves.size[k] < bestSize)) {
      bestScore = score[k];
      best = moves.move[k];
      bestSize = moves.size[k];
    }
  }
  return best;
}

float Autopilot::MoveMemo::BestMove(const std::vector<Seen>& seen) {
  // The move depends on the view alone, bit for bit.
  if (kept_ && seen.size() == seen_.size() &&
      (seen.empty() || std::memcmp(seen.data(), seen_.data(), seen.size() * sizeof(Seen)) == 0))
    return move_;
  seen_ = seen;
  move_ = Autopilot::BestMove(seen);
  kept_ = true;
  return move_;
}

}  // namespace cr
