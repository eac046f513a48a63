// The autopilot's steering choice: the best sideways move for what it sees ahead. It runs on every
// steering tick, so the scores are added four candidates at a time where SSE2 is there (the plain
// loops elsewhere, the web page's among them): the same float operations, in the same order, for
// every candidate, so both forms pick the same move bit for bit.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "app/autopilot/Autopilot.h"

namespace cr {
namespace {

// Half the runner's width, added to what it has to hit or miss.
constexpr float kRunnerHalfWidth = 1.2f;
// How much a thing counts, by how far ahead it is: the next gate matters more than the one after.
float Nearness(float ahead) { return 1.0f / (1.0f + ahead / 25.0f); }

// Candidate moves from -36 to 36 in steps of 0.5, with what each scores when nothing is in reach
// (all else equal, stay): the same every tick, so worked out once. The tables run on past the last
// candidate to a whole number of four-wide blocks, so a block that starts at any candidate can be
// loaded and stored whole; the extra entries are never tried as moves.
constexpr float kFirstMove = -36, kMoveStep = 0.5f;
constexpr int kCandidates = 145;
constexpr int kStayMove = 72;  // the candidate that does not move
constexpr int kPaddedCandidates = kCandidates + 3;
struct MoveCandidates {
  alignas(16) float move[kPaddedCandidates];
  alignas(16) float size[kPaddedCandidates];  // |move|
  alignas(16) float stay[kPaddedCandidates];
  MoveCandidates() {
    for (int k = 0; k < kPaddedCandidates; ++k) {
      move[k] = kFirstMove + kMoveStep * static_cast<float>(k);
      size[k] = std::abs(move[k]);
      stay[k] = -0.02f * size[k];
    }
  }
};
const MoveCandidates& AllMoves() {
  static const MoveCandidates c;
  return c;
}

// The candidates just outside a thing's span [lo, hi] are at least half a step beyond its reach.
// Where the float sums are good to far better than that, a span may run a little further and a
// block of four over either end: the candidates out of reach add nothing.
inline bool MoveSpanHasMargin(float lateral, float reach) { return std::abs(lateral) < 1e5f && std::abs(reach) < 1e5f; }

// The candidates [lo, hi] one thing reaches (lo > hi: none).
struct MoveSpan {
  int lo, hi;
};

// What one thing adds to the scores of the candidates in [lo, hi]: a good thing `pull` less up to
// 30 % toward the edge of its reach, a bad one `pull` anywhere within it (an offset that is not a
// number counts as within reach, as "not beyond it"). The four-wide form does the same float
// operations per candidate as the plain one and leaves the others' scores as they were.
#if defined(__SSE2__)
// What a candidate whose lane is off adds is +0, which leaves its score as it was (a score of -0
// may become +0, which compares the same and is never given out).
inline __m128 MoveOffsets(const MoveCandidates& moves, int k, __m128 lateral) {
  return _mm_and_ps(_mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)), _mm_sub_ps(lateral, _mm_loadu_ps(moves.move + k)));
}
// The lanes of a last block of 1 to 3 candidates.
inline __m128 MoveTailLanes(int count) {
  return _mm_castsi128_ps(_mm_cmplt_epi32(_mm_setr_epi32(0, 1, 2, 3), _mm_set1_epi32(count)));
}
template <bool kTail>
inline void AddGoodBlock(float* score, const MoveCandidates& moves, int k, __m128 lateral, __m128 reach, __m128 pull,
                         __m128 lanes) {
  const __m128 off = MoveOffsets(moves, k, lateral);
  __m128 in = _mm_cmpnge_ps(off, reach);
  if (kTail) in = _mm_and_ps(in, lanes);
  const __m128 add =
      _mm_mul_ps(pull, _mm_sub_ps(_mm_set1_ps(1.0f), _mm_div_ps(_mm_mul_ps(_mm_set1_ps(0.3f), off), reach)));
  _mm_storeu_ps(score + k, _mm_add_ps(_mm_loadu_ps(score + k), _mm_and_ps(in, add)));
}
template <bool kTail>
inline void AddBadBlock(float* score, const MoveCandidates& moves, int k, __m128 lateral, __m128 reach, __m128 pull,
                        __m128 lanes) {
  __m128 in = _mm_cmpnge_ps(MoveOffsets(moves, k, lateral), reach);
  if (kTail) in = _mm_and_ps(in, lanes);
  _mm_storeu_ps(score + k, _mm_add_ps(_mm_loadu_ps(score + k), _mm_and_ps(in, pull)));
}
void AddGoodThing(float* score, const MoveCandidates& moves, int lo, int hi, float lateral, float reach, float pull,
                  bool margin) {
  const __m128 lat = _mm_set1_ps(lateral), r = _mm_set1_ps(reach), p = _mm_set1_ps(pull);
  if (margin) {
    for (int k = lo & ~3; k <= hi; k += 4) AddGoodBlock<false>(score, moves, k, lat, r, p, lat);
    return;
  }
  int k = lo;
  for (; k + 3 <= hi; k += 4) AddGoodBlock<false>(score, moves, k, lat, r, p, lat);
  if (k <= hi) AddGoodBlock<true>(score, moves, k, lat, r, p, MoveTailLanes(hi - k + 1));
}
void AddBadThing(float* score, const MoveCandidates& moves, int lo, int hi, float lateral, float reach, float pull,
                 bool margin) {
  const __m128 lat = _mm_set1_ps(lateral), r = _mm_set1_ps(reach), p = _mm_set1_ps(pull);
  if (margin) {
    for (int k = lo & ~3; k <= hi; k += 4) AddBadBlock<false>(score, moves, k, lat, r, p, lat);
    return;
  }
  int k = lo;
  for (; k + 3 <= hi; k += 4) AddBadBlock<false>(score, moves, k, lat, r, p, lat);
  if (k <= hi) AddBadBlock<true>(score, moves, k, lat, r, p, MoveTailLanes(hi - k + 1));
}
#else
void AddGoodThing(float* score, const MoveCandidates& moves, int lo, int hi, float lateral, float reach, float pull,
                  bool /*margin*/) {
  for (int k = lo; k <= hi; ++k) {
    const float off = std::abs(lateral - moves.move[k]);
    if (off >= reach) continue;
    score[k] += pull * (1.0f - 0.3f * off / reach);
  }
}
void AddBadThing(float* score, const MoveCandidates& moves, int lo, int hi, float lateral, float reach, float pull,
                 bool /*margin*/) {
  for (int k = lo; k <= hi; ++k)
    if (!(std::abs(lateral - moves.move[k]) >= reach)) score[k] += pull;
}
#endif

// The pick, candidate by candidate from the left: a score more than 1e-4 above the best so far
// wins, and one within 1e-4 of it wins when it moves less.
struct MovePick {
  float best = 0, bestSize = 0;
  float bestScore = -1e9f;
  void Try(const MoveCandidates& moves, const float* score, int k) {
    if (score[k] > bestScore + 1e-4f || (std::abs(score[k] - bestScore) <= 1e-4f && moves.size[k] < bestSize))
      Take(moves, score, k);
  }
  void Take(const MoveCandidates& moves, const float* score, int k) {
    bestScore = score[k];
    best = moves.move[k];
    bestSize = moves.size[k];
  }
  // Candidates [a, b] scored by things.
  void TryAll(const MoveCandidates& moves, const float* score, int a, int b) {
    int k = a;
#if defined(__SSE2__)
    // Four at a time. A block none of which would win against the pick so far leaves it as it is;
    // a block whose first wins and whose others each score more than 1e-4 above the one before
    // ends with its last picked. Any other block goes one by one.
    const __m128 tie = _mm_set1_ps(1e-4f), noSign = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    __m128 score0 = _mm_set1_ps(bestScore), above = _mm_set1_ps(bestScore + 1e-4f), size0 = _mm_set1_ps(bestSize);
    for (; k + 3 <= b; k += 4) {
      const __m128 s = _mm_loadu_ps(score + k);
      const __m128 near = _mm_cmple_ps(_mm_and_ps(noSign, _mm_sub_ps(s, score0)), tie);
      const int wins = _mm_movemask_ps(
          _mm_or_ps(_mm_cmpgt_ps(s, above), _mm_and_ps(near, _mm_cmplt_ps(_mm_loadu_ps(moves.size + k), size0))));
      if (wins == 0) continue;
      const __m128 before = _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(s), 4));  // lane i: score k+i-1
      const int rising = _mm_movemask_ps(_mm_cmpgt_ps(s, _mm_add_ps(before, tie)));
      if ((wins & 1) && (rising & 0xe) == 0xe) {
        Take(moves, score, k + 3);
      } else {
        for (int j = k; j < k + 4; ++j) Try(moves, score, j);
      }
      score0 = _mm_set1_ps(bestScore);
      above = _mm_set1_ps(bestScore + 1e-4f);
      size0 = _mm_set1_ps(bestSize);
    }
#endif
    for (; k <= b; ++k) Try(moves, score, k);
  }
  // Candidates [a, b] no thing reaches, which score what staying is worth: 0.01 more with each step
  // toward the middle, far beyond the 1e-4 of a tie. Left of the middle each candidate scores more
  // than the one before, so once one wins every later one does, and the last wins if any does;
  // from the middle on each scores less, so a candidate that does not win is followed by none that
  // does, and only the first can win.
  void TryStaying(const MoveCandidates& moves, const float* score, int a, int b) {
    if (a > b) return;
    if (a < kStayMove) Try(moves, score, std::min(b, kStayMove - 1));
    if (b >= kStayMove) Try(moves, score, std::max(a, kStayMove));
  }
};

}  // namespace

float Autopilot::BestMove(const std::vector<Seen>& seen) {
  // Each thing adds to the candidates within its reach only (the same sums, in the same order, as
  // trying every thing for every candidate).
  const MoveCandidates& moves = AllMoves();
  alignas(16) float score[kPaddedCandidates];
  std::copy(std::begin(moves.stay), std::end(moves.stay), score);
  // The spans reached, kept in order of their start (a handful a tick: sorted by insertion).
  MoveSpan spanStore[32];
  std::vector<MoveSpan> spanOverflow;
  MoveSpan* spans = spanStore;
  if (seen.size() > std::size(spanStore)) {
    spanOverflow.resize(seen.size());
    spans = spanOverflow.data();
  }
  int spanCount = 0;
  for (const Seen& s : seen) {
    const float reach = s.halfWidth + kRunnerHalfWidth;
    const float pull = Nearness(s.ahead) * s.value;
    const bool margin = MoveSpanHasMargin(s.lateral, reach);
    int lo, hi;
    if (margin) {
      // Rounded toward zero: the same first candidate (one left of the track clamps to the first
      // anyway), and a last one step further at most.
      lo = std::max(0, static_cast<int>((s.lateral - reach - kFirstMove) / kMoveStep) - 1);
      hi = std::min(kCandidates - 1, static_cast<int>((s.lateral + reach - kFirstMove) / kMoveStep) + 2);
    } else {
      lo = std::max(0, static_cast<int>(std::floor((s.lateral - reach - kFirstMove) / kMoveStep)) - 1);
      hi = std::min(kCandidates - 1, static_cast<int>(std::ceil((s.lateral + reach - kFirstMove) / kMoveStep)) + 1);
    }
    if (lo > hi) continue;
    if (s.value > 0) {
      // Aim for the middle of good things...
      AddGoodThing(score, moves, lo, hi, s.lateral, reach, pull, margin);
    } else {
      // ...and keep well clear of bad ones.
      AddBadThing(score, moves, lo, hi, s.lateral, reach, pull, margin);
    }
    int i = spanCount++;
    for (; i > 0 && spans[i - 1].lo > lo; --i) spans[i] = spans[i - 1];
    spans[i] = MoveSpan{lo, hi};
  }
  // The same pick as trying all candidates in order, with the stretches no thing reaches taken a
  // step at a time.
  MovePick pick;
  int next = 0;  // the first candidate not yet tried
  for (int i = 0; i < spanCount; ++i) {
    const MoveSpan span = spans[i];
    if (span.hi < next) continue;
    pick.TryStaying(moves, score, next, span.lo - 1);
    // Spans that overlap or touch this one make one stretch of scored candidates.
    int end = span.hi;
    while (i + 1 < spanCount && spans[i + 1].lo <= end + 1) end = std::max(end, spans[++i].hi);
    pick.TryAll(moves, score, std::max(next, span.lo), end);
    next = end + 1;
  }
  pick.TryStaying(moves, score, next, kCandidates - 1);
  return pick.best;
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
