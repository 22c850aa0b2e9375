// The display list of a tree is its drawn leaves, effect groups and repaint boundaries, each with a content
// key and the device pixels it may touch. Damage is where the two lists differ; the damaged region is drawn
// again over the retained image, with boundaries placed from their cached layers.
#include "view/retained_renderer.h"

#include "view/layout_tree_internal.h"
#include "view/tree_painter.h"

#include <algorithm>
#include <cmath>

namespace quorvix {

RetainedRenderer::RetainedRenderer(RenderCache& cache) : cache_(cache) {}

void RetainedRenderer::reset() {
  tree_.reset();
  display_.clear();
  image_ = QImage();
}

void RetainedRenderer::collect(const LayoutTree& tree, int i, const QTransform& device, quint64 context,
                               DisplayList& out, std::vector<int>& boundaries) const {
  const LayoutTree::Item& it = tree.items_[i];
  const QRectF& bounds = tree.bounds_[i];
  if (bounds.isNull()) return;
  const NodeKind kind = it.node->kind;
  auto add = [&](quint64 key, const QRect& rect) {
    hashCombine(key, context);
    out.emplace(it.identity, DisplayItem{key, rect});
  };
  if (kind == NodeKind::rasterized) {
    if (const LayerPlacement at = layerPlacement(tree, i, device); at.valid) {
      boundaries.push_back(i);
      return add(at.key, at.device);
    }
  }
  if (traitsOf(kind).draws || (traitsOf(kind).effect && kind != NodeKind::clip))
    return add(tree.drawingHash(i, QPointF(0, 0)), device.mapRect(bounds).toAlignedRect());
  if (kind == NodeKind::clip) {  // what is inside looks different when its clip moves
    const ClipData& d = it.node->as<ClipData>();
    hashCombine(context, quint64(d.kind) << 32 ^ quint64(std::llround(d.cornerRadius * 64)));
    for (qreal v : {it.frame.x(), it.frame.y(), it.frame.width(), it.frame.height()})
      hashCombine(context, quint64(std::llround(v * 64)));
  }
  for (int c = LayoutTree::firstChild(i); c < it.end; c = tree.nextSibling(c)) collect(tree, c, device, context, out, boundaries);
}

RetainedRenderer::Frame RetainedRenderer::render(std::shared_ptr<const LayoutTree> tree, qreal dpr) {
  Frame frame;
  const QSize px(static_cast<int>(std::lround(tree->size().width() * dpr)),
                 static_cast<int>(std::lround(tree->size().height() * dpr)));
  const QTransform device = QTransform::fromScale(dpr, dpr);
  DisplayList display;
  std::vector<int> boundaries;
  if (tree->nodeCount() > 0) collect(*tree, 0, device, 0, display, boundaries);

  const bool full = image_.size() != px || image_.devicePixelRatio() != dpr;
  if (full) {
    image_ = QImage(px, QImage::Format_ARGB32_Premultiplied);
    image_.setDevicePixelRatio(dpr);
    frame.damage = QRegion(image_.rect());
  } else {
    for (const auto& [identity, now] : display) {
      auto before = display_.find(identity);
      if (before != display_.end() && before->second.key == now.key && before->second.device == now.device) continue;
      frame.damage += now.device;
      if (before != display_.end()) frame.damage += before->second.device;
    }
    for (const auto& [identity, before] : display_)
      if (!display.contains(identity)) frame.damage += before.device;
    frame.damage &= image_.rect();
  }
  tree_ = std::move(tree);
  display_ = std::move(display);
  if (frame.damage.isEmpty()) return frame;

  // Layers in the damage come from the cache or are rasterised now; then the damage is composed.
  LayerImages layers;
  const QRect damageBounds = frame.damage.boundingRect();
  for (int i : boundaries) {
    const LayerPlacement at = layerPlacement(*tree_, i, device);
    if (!frame.damage.intersects(at.device.intersected(damageBounds))) continue;
    std::optional<QImage> image = cache_.find(at.key);
    if (!image) {
      image = rasterizeLayer(*tree_, i, at, dpr, PaintSettings{&cache_, nullptr});
      cache_.insert(at.key, *image);
      ++frame.layersRasterized;
    }
    layers.emplace(i, PlacedLayer{at.device, std::move(*image)});
  }
  const PaintSettings compose{&cache_, &layers};
  for (const QRect& r : frame.damage) renderArea(*tree_, 0, image_, QPointF(0, 0), r, compose);
  return frame;
}

void presentRetained(QPainter& painter, const QImage& image, const QRect& device) {
  constexpr int kRows = 64;
  const qreal dpr = image.devicePixelRatio();
  for (int top = device.top(); top <= device.bottom(); top += kRows) {
    const QRectF source(device.left(), top, device.width(), std::min(kRows, device.bottom() + 1 - top));
    painter.drawImage(QRectF(source.topLeft() / dpr, source.size() / dpr), image, source);
  }
}

}  // namespace quorvix
