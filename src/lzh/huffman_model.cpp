/*
 * Builds the initial -lh1- model at compile time and rebuilds it when the root count grows large.
 * MakeInitialModel places the 314 leaves at nodes 0..313 with count 1 and joins pairs upward into
 * nodes 314..626. ResetHuffmanModel copies that image. RebuildModel packs the leaves to the front
 * with halved counts and inserts each new internal node where its count keeps the order, then
 * relinks the parents.
 */
#include "lzh/huffman_model.h"

#include <cstring>

namespace zemp {
namespace {

constexpr HuffmanModel MakeInitialModel() {
  HuffmanModel m{};
  for (unsigned s = 0; s < kSymbolCount; ++s) {
    m.count[s] = 1;
    m.child[s] = static_cast<std::uint16_t>(s + kNodeCount);
    m.parent[s + kNodeCount] = static_cast<std::uint16_t>(s);
  }
  for (unsigned i = 0, j = kSymbolCount; j <= kRootNode; i += 2, ++j) {
    m.count[j] = static_cast<std::uint16_t>(m.count[i] + m.count[i + 1]);
    m.child[j] = static_cast<std::uint16_t>(i);
    m.parent[i] = m.parent[i + 1] = static_cast<std::uint16_t>(j);
  }
  for (unsigned i = kNodeCount; i < sizeof m.count / sizeof m.count[0]; ++i) m.count[i] = 0xFFFF;
  m.parent[kRootNode] = 0;
  return m;
}

constexpr HuffmanModel kInitialModel = MakeInitialModel();

}  // namespace

void ResetHuffmanModel(HuffmanModel& model) { std::memcpy(&model, &kInitialModel, sizeof model); }

void RebuildModel(HuffmanModel& m) {
  // Gather the leaves at the bottom, keeping their order, with halved counts.
  unsigned j = 0;
  for (unsigned i = 0; i < kNodeCount; ++i) {
    if (m.child[i] >= kNodeCount) {
      // Rounding up keeps every leaf count at least 1: 1 stays 1, 5 becomes 3.
      m.count[j] = static_cast<std::uint16_t>((m.count[i] + 1u) / 2);
      m.child[j] = m.child[i];
      ++j;
    }
  }
  // Join pairs into new nodes, each placed after every node of no greater count.
  for (unsigned i = 0, k, jj = kSymbolCount; jj < kNodeCount; i += 2, ++jj) {
    const unsigned f = static_cast<unsigned>(m.count[i]) + m.count[i + 1];
    // The empty loop walks down to the last node whose count is not above f, so the new node goes
    // after nodes of equal count.
    for (k = jj - 1; f < m.count[k]; --k) {
    }
    ++k;
    const unsigned moved = jj - k;
    std::memmove(&m.count[k + 1], &m.count[k], moved * sizeof m.count[0]);
    std::memmove(&m.child[k + 1], &m.child[k], moved * sizeof m.child[0]);
    m.count[k] = static_cast<std::uint16_t>(f);
    m.child[k] = static_cast<std::uint16_t>(i);
  }
  for (unsigned i = 0; i < kNodeCount; ++i) {
    const unsigned k = m.child[i];
    m.parent[k] = static_cast<std::uint16_t>(i);
    // An internal node sets the parent of both children, since the second child is child + 1. A
    // leaf sets parent[symbol + 627].
    if (k < kNodeCount) m.parent[k + 1] = static_cast<std::uint16_t>(i);
  }
}

}  // namespace zemp
