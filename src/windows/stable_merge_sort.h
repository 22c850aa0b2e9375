// A stable merge sort that is well defined for any "comes before" test, also one that is not a strict
// weak order (the window orders with an area tolerance are not): an element moves ahead of an earlier one
// only when the test says it comes before it.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace quorvix {

namespace detail {

template <class T, class Before>
void mergeSortRange(T* items, T* scratch, std::size_t count, Before& before) {
  if (count < 2) return;
  if (count <= 8) {  // insertion sort: same rule, fewer moves on short runs
    for (std::size_t i = 1; i < count; ++i) {
      std::size_t j = i;
      while (j > 0 && before(items[i], items[j - 1])) --j;
      if (j == i) continue;
      T moving = std::move(items[i]);
      for (std::size_t k = i; k > j; --k) items[k] = std::move(items[k - 1]);
      items[j] = std::move(moving);
    }
    return;
  }
  const std::size_t half = count / 2;
  mergeSortRange(items, scratch, half, before);
  mergeSortRange(items + half, scratch, count - half, before);
  if (!before(items[half], items[half - 1])) return;  // already in order
  for (std::size_t i = 0; i < half; ++i) scratch[i] = std::move(items[i]);
  std::size_t left = 0, right = half, out = 0;
  while (left < half && right < count) {
    if (before(items[right], scratch[left]))
      items[out++] = std::move(items[right++]);
    else
      items[out++] = std::move(scratch[left++]);
  }
  while (left < half) items[out++] = std::move(scratch[left++]);
}

}  // namespace detail

// O(n log n) comparisons; `list` is any contiguous container (std::vector, QList).
template <class List, class Before>
void stableMergeSort(List& list, Before before) {
  using T = typename List::value_type;
  const std::size_t count = static_cast<std::size_t>(list.size());
  if (count < 2) return;
  std::vector<T> scratch(count / 2);
  detail::mergeSortRange(list.data(), scratch.data(), count, before);
}

}  // namespace quorvix
