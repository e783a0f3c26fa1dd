#pragma once
// The adaptive Huffman code of the -lh1- method over 314 symbols (256 literals and the match
// lengths 3 to 60), shared by coder and decoder. Nodes stand in order of non-decreasing count;
// a node's second child is its first child + 1, so a child's parity is the bit that selects it.
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zemp {

inline constexpr unsigned kSymbolCount = 314;
inline constexpr unsigned kNodeCount = 2 * kSymbolCount - 1;  // 627
inline constexpr unsigned kRootNode = kNodeCount - 1;         // 626
inline constexpr std::uint16_t kRebuildCount = 0x8000;

struct HuffmanModel {
  // count[627] is a 0xFFFF sentinel that ends upward scans; the entries after it are padding of
  // the same value so runs of equal counts can be scanned eight at a time.
  alignas(16) std::uint16_t count[kNodeCount + 13];
  // Internal node: index of its first child. Leaf: symbol + 627.
  std::uint16_t child[kNodeCount];
  // Parent of every node; parent[627 + s] is the leaf node of symbol s; the root's parent is 0.
  std::uint16_t parent[kNodeCount + kSymbolCount];
};

// Puts the model into its initial state (every symbol counted once).
void ResetHuffmanModel(HuffmanModel& model);

// Rebuilds the tree from the leaves with their counts halved (rounding up).
void RebuildModel(HuffmanModel& model);

namespace huffman_detail {

// The highest index l > n with count[n + 1 .. l] all equal to count[n] (caller knows
// count[n + 1] == count[n]).
inline unsigned RunEnd(const std::uint16_t* count, unsigned n) {
#if defined(__SSE2__)
  const __m128i v = _mm_set1_epi16(static_cast<short>(count[n]));
  unsigned i = n + 2;
  for (;;) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(count + i));
    const unsigned differ = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(x, v))) & 0xFFFFu;
    if (differ) return i + (static_cast<unsigned>(__builtin_ctz(differ)) >> 1) - 1;
    i += 8;
  }
#else
  const std::uint16_t v = count[n];
  unsigned l = n + 1;
  while (count[l + 1] == v) ++l;
  return l;
#endif
}

}  // namespace huffman_detail

// Counts symbol c once more, keeping the nodes ordered by count.
inline void UpdateModel(HuffmanModel& m, unsigned c) {
  if (m.count[kRootNode] & kRebuildCount) RebuildModel(m);
  unsigned n = m.parent[c + kNodeCount];
  do {
    if (m.count[n] == m.count[n + 1]) {
      const unsigned l = huffman_detail::RunEnd(m.count, n);
      // Exchange the subtrees of n and l; their counts are equal, so only links move.
      const unsigned a = m.child[n];
      m.parent[a] = static_cast<std::uint16_t>(l);
      if (a < kNodeCount) m.parent[a + 1] = static_cast<std::uint16_t>(l);
      const unsigned b = m.child[l];
      m.child[l] = static_cast<std::uint16_t>(a);
      m.parent[b] = static_cast<std::uint16_t>(n);
      if (b < kNodeCount) m.parent[b + 1] = static_cast<std::uint16_t>(n);
      m.child[n] = static_cast<std::uint16_t>(b);
      n = l;
    }
    ++m.count[n];
    n = m.parent[n];
  } while (n != 0);
}

}  // namespace zemp
