// Retained rendering of a laid-out tree: the last tree's image and its repaint boundaries' layers are kept,
// a new tree is compared with the last by identity and content key, and only what changed is drawn again.
#pragma once

#include "platform/dispatch/worker_pool.h"
#include "view/layout_tree.h"
#include "view/render_cache.h"
#include "view/tree_painter.h"

#include <QPainter>
#include <QRegion>

#include <functional>
#include <memory>
#include <unordered_map>

namespace quorvix {

class RetainedRenderer {
 public:
  explicit RetainedRenderer(RenderCache& cache);
  ~RetainedRenderer();
  RetainedRenderer(const RetainedRenderer&) = delete;
  RetainedRenderer& operator=(const RetainedRenderer&) = delete;

  struct Frame {
    QRegion damage;          // device pixels drawn again
    int layersRasterized = 0;
  };
  // Makes the retained image show `tree` at `devicePixelRatio`. An unchanged tree damages nothing.
  Frame render(std::shared_ptr<const LayoutTree> tree, qreal devicePixelRatio);
  // Forgets the image, so the next render draws everything (the layers stay in the cache).
  void reset();

  const QImage& image() const { return image_; }
  const std::shared_ptr<const LayoutTree>& tree() const { return tree_; }

 private:
  struct DisplayItem {
    quint64 key = 0;  // what it draws, where, under which clips
    QRect device;
  };
  using DisplayList = std::unordered_map<quint64, DisplayItem>;  // by identity
  struct Boundary {
    int item;
    LayerPlacement at;
  };
  void collect(const LayoutTree& tree, int i, const QTransform& device, quint64 context, DisplayList& out,
               std::vector<Boundary>& boundaries) const;
  struct Job {
    Boundary layer;
    QImage image;
    TextImages texts;  // drawn ahead for this layer
    bool textMissing = false;
  };
  // Rasterises the layers of `jobs`, on the workers when there are several; `meanwhile` runs on this thread
  // while they draw.
  void rasterize(std::vector<Job>& jobs, qreal devicePixelRatio, const std::function<void()>& meanwhile);
  // The bands of rows a large damage is composed in at once; none: it is drawn here in one go.
  std::vector<QRect> composeBands(const QRegion& damage) const;
  // Draws `damage` of the retained image again, by `bands` when there are any (their text drawn in `texts`).
  void compose(const QRegion& damage, const std::vector<QRect>& bands, const LayerImages& layers,
               const TextImages& texts, qreal devicePixelRatio);

  RenderCache& cache_;
  std::shared_ptr<const LayoutTree> tree_;
  DisplayList display_;
  QImage image_;
  WorkerPool workers_;
};

// Copies `device` (pixels of `image`) to the same place on `painter`, in bands of rows short enough that
// Qt's raster engine copies them itself rather than hand them to its thread pool.
void presentRetained(QPainter& painter, const QImage& image, const QRect& device);

}  // namespace quorvix
