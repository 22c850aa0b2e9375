// The display list of a tree is its drawn leaves, effect groups and repaint boundaries, each with a content
// key and the device pixels it may touch. Damage is where the two lists differ; the damaged region is drawn
// again over the retained image, with boundaries placed from their cached layers.
#include "view/retained_renderer.h"

#include "view/layout_tree_internal.h"
#include "view/tree_painter.h"

#include <QThread>

#include <algorithm>
#include <cmath>

namespace quorvix {

namespace {
constexpr int kComposeRows = 64;
// Workers for a frame's rendering: half the cores, at most six, so a frame never takes the whole machine.
int renderWorkers() { return std::clamp(QThread::idealThreadCount() / 2, 1, 6); }
}  // namespace

RetainedRenderer::RetainedRenderer(RenderCache& cache) : cache_(cache), workers_(renderWorkers()) {}

RetainedRenderer::~RetainedRenderer() = default;

void RetainedRenderer::reset() {
  tree_.reset();
  display_.clear();
  image_ = QImage();
}

void RetainedRenderer::collect(const LayoutTree& tree, int i, const QTransform& device, quint64 context,
                               DisplayList& out, std::vector<Boundary>& boundaries) const {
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
      boundaries.push_back({i, at});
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
  std::vector<Boundary> boundaries;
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

  // Layers in the damage come from the cache or are rasterised now; then the damage is composed. The
  // compose's text is drawn ahead while the workers rasterise.
  LayerImages layers;
  std::vector<Job> jobs;
  const QRect damageBounds = frame.damage.boundingRect();
  for (const Boundary& b : boundaries) {
    if (!frame.damage.intersects(b.at.device.intersected(damageBounds))) continue;
    std::optional<QImage> image = cache_.find(b.at.key);
    if (!image) jobs.push_back(Job{b});
    layers.emplace(b.item, PlacedLayer{b.at.device, image.value_or(QImage())});
  }
  const std::vector<QRect> bands = composeBands(frame.damage);
  TextImages composeTexts;
  rasterize(jobs, dpr, [&] {
    if (!bands.empty()) prepareTexts(*tree_, 0, dpr, layers, damageBounds, &cache_, composeTexts);
  });
  for (Job& job : jobs) {
    cache_.insert(job.layer.at.key, job.image);
    layers[job.layer.item].image = std::move(job.image);
  }
  frame.layersRasterized = static_cast<int>(jobs.size());
  compose(frame.damage, bands, layers, composeTexts, dpr);
  return frame;
}

void RetainedRenderer::rasterize(std::vector<Job>& jobs, qreal dpr, const std::function<void()>& meanwhile) {
  const PaintSettings direct{&cache_, nullptr};
  if (jobs.size() < 2 || workers_.threadCount() < 1) {
    for (Job& job : jobs) job.image = rasterizeLayer(*tree_, job.layer.item, job.layer.at, dpr, direct);
    return meanwhile();
  }
  // Each layer goes to a worker as soon as its text is drawn here (drawing text needs this thread), largest
  // first.
  std::vector<Job*> order;
  for (Job& job : jobs) order.push_back(&job);
  std::sort(order.begin(), order.end(), [](const Job* a, const Job* b) {
    return qint64(a->layer.at.device.width()) * a->layer.at.device.height() >
           qint64(b->layer.at.device.width()) * b->layer.at.device.height();
  });
  for (Job* job : order) {
    prepareTexts(*tree_, job->layer.item, dpr, {}, std::nullopt, &cache_, job->texts);
    workers_.start([this, job, dpr] {
      job->image = rasterizeLayer(*tree_, job->layer.item, job->layer.at, dpr,
                                  PaintSettings{&cache_, nullptr, &job->texts, &job->textMissing});
    });
  }
  meanwhile();
  workers_.wait();
  // A text the walk ahead did not reach (its placement came out differently) is drawn here instead.
  for (Job& job : jobs)
    if (job.textMissing) job.image = rasterizeLayer(*tree_, job.layer.item, job.layer.at, dpr, direct);
}

std::vector<QRect> RetainedRenderer::composeBands(const QRegion& damage) const {
  std::vector<QRect> bands;
  if (workers_.threadCount() < 1) return bands;
  for (const QRect& r : damage)
    for (int top = r.top(); top <= r.bottom(); top += kComposeRows)
      bands.emplace_back(r.left(), top, r.width(), std::min(kComposeRows, r.bottom() + 1 - top));
  if (bands.size() < 4) bands.clear();
  return bands;
}

void RetainedRenderer::compose(const QRegion& damage, const std::vector<QRect>& bands, const LayerImages& layers,
                               const TextImages& texts, qreal dpr) {
  const PaintSettings direct{&cache_, &layers};
  if (bands.empty()) {
    for (const QRect& r : damage) renderArea(*tree_, 0, image_, QPointF(0, 0), r, direct);
    return;
  }
  // Bands of rows are drawn at once, each through an image over its own rows of the retained one.
  uchar* bits = image_.bits();
  const qsizetype stride = image_.bytesPerLine();
  std::vector<char> missing(bands.size(), 0);
  workers_.run(bands.size(), [&](size_t k) {
    const QRect& band = bands[k];
    QImage rows(bits + band.top() * stride, image_.width(), band.height(), stride, image_.format());
    rows.setDevicePixelRatio(dpr);
    bool textMissing = false;
    renderArea(*tree_, 0, rows, QPointF(0, band.top() / dpr), QRect(band.left(), 0, band.width(), band.height()),
               PaintSettings{&cache_, &layers, &texts, &textMissing});
    missing[k] = textMissing;
  });
  for (size_t k = 0; k < bands.size(); ++k)
    if (missing[k]) renderArea(*tree_, 0, image_, QPointF(0, 0), bands[k], direct);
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
