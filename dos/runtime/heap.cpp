// SPDX-License-Identifier: MIT
#include "dos/runtime/heap.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace dos {
namespace {

// A block: its header, then `size` bytes. Blocks tile the heap in address
// order; the next block starts right after this one's bytes.
struct Block {
  size_t size;  // bytes after the header, a multiple of kAlign
  bool free;
  Block* previous;  // null for the first block
};

constexpr size_t kAlign = 16;
constexpr size_t kHeaderBytes = (sizeof(Block) + kAlign - 1) / kAlign * kAlign;

Block* first_block;
uint8_t* heap_end;

uint8_t* bytes_of(Block* block) { return reinterpret_cast<uint8_t*>(block) + kHeaderBytes; }
Block* block_of(void* bytes) { return reinterpret_cast<Block*>(static_cast<uint8_t*>(bytes) - kHeaderBytes); }
Block* next_of(Block* block) {
  uint8_t* next = bytes_of(block) + block->size;
  return next < heap_end ? reinterpret_cast<Block*>(next) : nullptr;
}

// Rounds a request up to whole alignment units; false if it cannot exist.
bool round_size(size_t wanted, size_t& rounded) {
  if (wanted > SIZE_MAX - 2 * kAlign - kHeaderBytes) return false;
  rounded = wanted == 0 ? kAlign : (wanted + kAlign - 1) / kAlign * kAlign;
  return true;
}

// Cuts `block` to `size` bytes when the rest can hold a block of its own.
void split(Block* block, size_t size) {
  if (block->size < size + kHeaderBytes + kAlign) return;
  Block* rest = reinterpret_cast<Block*>(bytes_of(block) + size);
  rest->size = block->size - size - kHeaderBytes;
  rest->free = true;
  rest->previous = block;
  block->size = size;
  if (Block* after = next_of(rest)) after->previous = rest;
}

// Merges `block` with the free block after it, if there is one.
void merge_with_next(Block* block) {
  Block* next = next_of(block);
  if (next == nullptr || !next->free) return;
  block->size += kHeaderBytes + next->size;
  if (Block* after = next_of(block)) after->previous = block;
}

}  // namespace

void start_heap(uint8_t* begin, uint8_t* end) {
  const uintptr_t aligned = (reinterpret_cast<uintptr_t>(begin) + kAlign - 1) / kAlign * kAlign;
  begin = reinterpret_cast<uint8_t*>(aligned);
  heap_end = end;
  if (end < begin + kHeaderBytes + kAlign) return;
  first_block = reinterpret_cast<Block*>(begin);
  first_block->size = static_cast<size_t>(end - begin) - kHeaderBytes;
  first_block->free = true;
  first_block->previous = nullptr;
}

size_t heap_largest_free() {
  size_t largest = 0;
  for (Block* block = first_block; block != nullptr; block = next_of(block)) {
    if (block->free && block->size > largest) largest = block->size;
  }
  return largest;
}

uint64_t heap_bytes_for(uint64_t size) {
  const uint64_t rounded = size == 0 ? kAlign : (size + kAlign - 1) / kAlign * kAlign;
  return kHeaderBytes + rounded;
}

}  // namespace dos

using dos::Block;

extern "C" void* malloc(size_t wanted) {
  size_t size;
  if (!dos::round_size(wanted, size)) return nullptr;
  for (Block* block = dos::first_block; block != nullptr; block = dos::next_of(block)) {
    if (block->free && block->size >= size) {
      dos::split(block, size);
      block->free = false;
      return dos::bytes_of(block);
    }
  }
  return nullptr;
}

extern "C" void free(void* bytes) {
  if (bytes == nullptr) return;
  Block* block = dos::block_of(bytes);
  block->free = true;
  dos::merge_with_next(block);
  if (block->previous != nullptr && block->previous->free) dos::merge_with_next(block->previous);
}

extern "C" void* calloc(size_t count, size_t size) {
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  void* bytes = malloc(count * size);
  if (bytes != nullptr) std::memset(bytes, 0, count * size);
  return bytes;
}

extern "C" void* realloc(void* bytes, size_t wanted) {
  if (bytes == nullptr) return malloc(wanted);
  size_t size;
  if (!dos::round_size(wanted, size)) return nullptr;
  Block* block = dos::block_of(bytes);
  if (block->size >= size) {
    dos::split(block, size);
    if (Block* rest = dos::next_of(block); rest != nullptr && rest->free) dos::merge_with_next(rest);
    return bytes;
  }
  // Grow in place into a free neighbour after it, if that is enough.
  Block* next = dos::next_of(block);
  if (next != nullptr && next->free && block->size + dos::kHeaderBytes + next->size >= size) {
    dos::merge_with_next(block);
    dos::split(block, size);
    return bytes;
  }
  void* moved = malloc(wanted);
  if (moved == nullptr) return nullptr;
  std::memcpy(moved, bytes, block->size);
  free(bytes);
  return moved;
}

void* operator new(size_t size) {
  void* bytes = malloc(size);
  if (bytes == nullptr) abort();
  return bytes;
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* bytes) noexcept { free(bytes); }
void operator delete[](void* bytes) noexcept { free(bytes); }
void operator delete(void* bytes, size_t) noexcept { free(bytes); }
void operator delete[](void* bytes, size_t) noexcept { free(bytes); }
