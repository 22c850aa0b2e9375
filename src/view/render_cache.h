// Rendered images kept between frames (layers of repaint boundaries, shadows, shapes, text), keyed by a hash
// of what they draw. One per host; bounded in bytes, least recently used first out; safe to use from the
// workers.
#pragma once

#include <QImage>

#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace quorvix {

class RenderCache {
 public:
  explicit RenderCache(qint64 maxBytes = qint64(64) << 20) : maxBytes_(maxBytes) {}
  RenderCache(const RenderCache&) = delete;
  RenderCache& operator=(const RenderCache&) = delete;

  // A shared copy of the image (no pixels copied), and marks it recently used.
  std::optional<QImage> find(quint64 key);
  // Keeps the image, evicting the least recently used ones past the budget. An image larger than the
  // whole budget is not kept.
  void insert(quint64 key, const QImage& image);
  void clear();

  qint64 bytes() const;
  qint64 maxBytes() const { return maxBytes_; }
  int count() const;

 private:
  struct Entry {
    quint64 key;
    QImage image;
  };
  mutable std::mutex mutex_;
  std::list<Entry> order_;  // most recently used first
  std::unordered_map<quint64, std::list<Entry>::iterator> entries_;
  qint64 bytes_ = 0;
  qint64 maxBytes_;
};

}  // namespace quorvix
