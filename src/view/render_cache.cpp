// Eviction scans for the oldest entry: the cache holds tens to a few hundred images, so a scan costs
// less than keeping an ordered list up to date on every hit from several threads.
#include "view/render_cache.h"

#include <algorithm>

namespace quorvix {

std::optional<QImage> RenderCache::find(quint64 key) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  it->second.lastUse = ++clock_;
  return it->second.image;
}

void RenderCache::insert(quint64 key, const QImage& image) {
  const qint64 size = image.sizeInBytes();
  std::lock_guard lock(mutex_);
  if (auto it = entries_.find(key); it != entries_.end()) {
    bytes_ -= it->second.image.sizeInBytes();
    entries_.erase(it);
  }
  if (size > maxBytes_) return;
  while (bytes_ + size > maxBytes_ && !entries_.empty()) {
    auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                   [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
    bytes_ -= oldest->second.image.sizeInBytes();
    entries_.erase(oldest);
  }
  entries_[key] = Entry{image, ++clock_};
  bytes_ += size;
}

void RenderCache::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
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
