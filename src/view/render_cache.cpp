// Entries are kept in order of use, most recent first: a hit moves its entry to the front, eviction takes
// from the back. The cache holds thousands of small images (shapes, text) beside the layers.
#include "view/render_cache.h"


namespace quorvix {

std::optional<QImage> RenderCache::find(quint64 key) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  order_.splice(order_.begin(), order_, it->second);
  return it->second->image;
}

void RenderCache::insert(quint64 key, const QImage& image) {
  const qint64 size = image.sizeInBytes();
  std::lock_guard lock(mutex_);
  if (auto it = entries_.find(key); it != entries_.end()) {
    bytes_ -= it->second->image.sizeInBytes();
    order_.erase(it->second);
    entries_.erase(it);
  }
  if (size > maxBytes_) return;
  while (bytes_ + size > maxBytes_ && !order_.empty()) {
    bytes_ -= order_.back().image.sizeInBytes();
    entries_.erase(order_.back().key);
    order_.pop_back();
  }
  order_.push_front(Entry{key, image});
  entries_.emplace(key, order_.begin());
  bytes_ += size;
}

void RenderCache::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
  order_.clear();
  bytes_ = 0;
}

qint64 RenderCache::bytes() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}

int RenderCache::count() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(entries_.size());
}

}  // namespace quorvix
