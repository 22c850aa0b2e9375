// The paint pass: shapes, text, images and symbols with QPainter; shadows and group opacity through layers.
#include "view/layout_tree.h"

#include "view/layout_tree_internal.h"

#include <QLinearGradient>
#include <QStaticText>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace quorvix {
namespace {

constexpr int kMaxLayerPixels = 4096 * 4096;
// Shapes and shadows up to this many device pixels are drawn from cached images.
constexpr qreal kMaxSpritePixels = 512 * 512;

QBrush brushFor(const ViewPaint& paint, const QRectF& rect) {
  if (const ViewColor* c = paint.color()) return QBrush(c->qcolor());
  const LinearGradient& g = *paint.gradient();
  if (g.colors.empty()) return QBrush(Qt::transparent);
  if (g.colors.size() == 1) return QBrush(g.colors.front().qcolor());
  QLinearGradient lg(rect.left() + g.start.x * rect.width(), rect.top() + g.start.y * rect.height(),
                     rect.left() + g.end.x * rect.width(), rect.top() + g.end.y * rect.height());
  const qreal last = qreal(g.colors.size() - 1);
  for (size_t k = 0; k < g.colors.size(); ++k) lg.setColorAt(qreal(k) / last, g.colors[k].qcolor());
  return QBrush(lg);
}

qreal deviceScale(const QPainter& painter) {
  const qreal det = std::abs(painter.deviceTransform().determinant());
  return std::max<qreal>(0.25, std::sqrt(det));
}

// A point moved to the nearest device pixel corner, so that an image of the device's scale is drawn as a
// plain copy rather than resampled.
QPointF snappedToDevicePixels(const QPainter& painter, QPointF p) {
  const QTransform& t = painter.deviceTransform();
  if (t.type() > QTransform::TxScale || t.m11() <= 0 || t.m22() <= 0) return p;
  const QPointF d = t.map(p);
  return {(std::round(d.x()) - t.dx()) / t.m11(), (std::round(d.y()) - t.dy()) / t.m22()};
}

// Qt's raster engine hands fills and image copies taller than about 96 device rows to its thread pool and
// waits for it. Below a few hundred thousand pixels the hand-off costs more than the work, so such draws go
// in bands of 64 device rows instead; larger ones keep the pool's parallel work.
constexpr int kBandRows = 64;
constexpr qreal kBandedPixels = 512 * 512;

void fillRectInBands(QPainter& painter, const QRectF& rect, const QBrush& brush) {
  const QTransform& t = painter.deviceTransform();
  if (t.type() > QTransform::TxScale || t.m22() <= 0 || rect.height() * t.m22() <= kBandRows ||
      rect.width() * t.m11() * rect.height() * t.m22() > kBandedPixels) {
    painter.fillRect(rect, brush);
    return;
  }
  // Band edges on device rows, so that neighbouring bands neither overlap nor leave a seam.
  const qreal top = t.map(rect.topLeft()).y(), bottom = t.map(rect.bottomLeft()).y();
  for (qreal y = top; y < bottom; y += kBandRows) {
    const qreal next = std::min(bottom, y + kBandRows);
    painter.fillRect(QRectF(rect.left(), (y - t.dy()) / t.m22(), rect.width(), (next - y) / t.m22()), brush);
  }
}

// An unscaled copy of `image` (of the device's scale) with its top left at `at`.
void drawImageInBands(QPainter& painter, QPointF at, const QImage& image) {
  if (image.height() <= kBandRows || qreal(image.width()) * image.height() > kBandedPixels) {
    painter.drawImage(at, image);
    return;
  }
  const qreal dpr = image.devicePixelRatio();
  for (int y = 0; y < image.height(); y += kBandRows)
    painter.drawImage(QPointF(at.x(), at.y() + y / dpr), image,
                      QRectF(0, y, image.width(), std::min(kBandRows, image.height() - y)));
}

void drawShape(QPainter& painter, const ShapeData& d, const QRectF& frame) {
  if (d.fill && !d.fill->isClear()) {
    if (d.kind == ShapeKind::rectangle && d.fill->color())
      fillRectInBands(painter, frame, d.fill->color()->qcolor());
    else
      painter.fillPath(shapePath(d.kind, d.cornerRadius, frame), brushFor(*d.fill, frame));
  }
  if (d.stroke && d.lineWidth > 0 && !d.stroke->isClear()) {
    const qreal half = d.lineWidth / 2;
    const QRectF rect = d.strokeInside ? frame.adjusted(half, half, -half, -half) : frame;
    const qreal radius = d.strokeInside ? std::max<qreal>(0, d.cornerRadius - half) : d.cornerRadius;
    painter.strokePath(shapePath(d.kind, radius, rect), QPen(brushFor(*d.stroke, frame), d.lineWidth));
  }
}

// The outline of a large rectangle or rounded rectangle: the rows between its corner bands hold only the two
// straight side bars, drawn as plain fills; the path is stroked only in the corner bands' rows. Stroking the
// whole outline rasterises every row of it, which costs milliseconds at the surface's size.
bool strokeInBands(QPainter& painter, const ShapeData& d, const QRectF& frame) {
  if ((d.fill && !d.fill->isClear()) || !d.stroke || !d.stroke->color() || d.lineWidth <= 0) return false;
  if (d.kind != ShapeKind::rectangle && d.kind != ShapeKind::roundedRectangle) return false;
  const QTransform& t = painter.deviceTransform();
  if (t.type() > QTransform::TxScale || t.m22() <= 0) return false;
  const qreal half = d.lineWidth / 2;
  const QRectF rect = d.strokeInside ? frame.adjusted(half, half, -half, -half) : frame;
  const qreal radius = d.strokeInside ? std::max<qreal>(0, d.cornerRadius - half) : d.cornerRadius;
  const qreal corner = d.kind == ShapeKind::rectangle ? 0 : std::min({radius * 1.28, rect.width() / 2, rect.height() / 2});
  const qreal band = corner + half + 1;  // the corner's curve, the stroke's outer half and antialiasing
  const qreal outerTop = t.map(QPointF(0, rect.top() - half - 1)).y();
  const qreal outerBottom = t.map(QPointF(0, rect.bottom() + half + 1)).y();
  const qreal from = std::ceil(t.map(QPointF(0, rect.top() + band)).y());
  const qreal to = std::floor(t.map(QPointF(0, rect.bottom() - band)).y());
  if (to - from < kBandRows) return false;
  auto logicalY = [&](qreal y) { return (y - t.dy()) / t.m22(); };
  const QColor color = d.stroke->color()->qcolor();
  const QRectF middle(QPointF(rect.left() - half, logicalY(from)), QPointF(rect.right() + half, logicalY(to)));
  fillRectInBands(painter, QRectF(middle.left(), middle.top(), d.lineWidth, middle.height()), color);
  fillRectInBands(painter, QRectF(middle.right() - d.lineWidth, middle.top(), d.lineWidth, middle.height()), color);
  const QPainterPath path = shapePath(d.kind, radius, rect);
  const QPen pen(color, d.lineWidth);
  const std::pair<qreal, qreal> bands[] = {{std::floor(outerTop), from}, {to, std::ceil(outerBottom)}};
  for (const auto& [top, bottom] : bands) {
    painter.save();
    painter.setClipRect(QRectF(QPointF(middle.left() - 1, logicalY(top)), QPointF(middle.right() + 1, logicalY(bottom))),
                        Qt::IntersectClip);
    painter.strokePath(path, pen);
    painter.restore();
  }
  return true;
}

// Small shapes are drawn once into a sprite at the device scale and then copied: the antialiased path
// rasteriser costs several times more per shape than the copy. The sprite carries the shape's offset within
// its first device pixel (in eighths), so the copy lands where a direct draw would.
struct SpriteKey {
  ShapeKind kind;
  qreal radius, width, height, lineWidth, scale;
  bool strokeInside;
  int phaseX, phaseY;
  std::optional<ViewPaint> fill, stroke;
  bool operator==(const SpriteKey&) const = default;
};

void hashCombine(size_t& h, size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); }

void hashPaint(size_t& h, const std::optional<ViewPaint>& paint) {
  if (!paint) return hashCombine(h, 1);
  if (const ViewColor* c = paint->color()) return hashCombine(h, size_t(c->qcolor().rgba64()));
  const LinearGradient& g = *paint->gradient();
  for (const ViewColor& c : g.colors) hashCombine(h, size_t(c.qcolor().rgba64()));
  hashCombine(h, std::hash<qreal>()(g.start.x + 3 * g.start.y + 7 * g.end.x + 13 * g.end.y));
}

struct SpriteKeyHash {
  size_t operator()(const SpriteKey& k) const {
    size_t h = size_t(k.kind);
    for (qreal v : {k.radius, k.width, k.height, k.lineWidth, k.scale}) hashCombine(h, std::hash<qreal>()(v));
    hashCombine(h, size_t(k.strokeInside) | size_t(k.phaseX) << 1 | size_t(k.phaseY) << 5);
    hashPaint(h, k.fill);
    hashPaint(h, k.stroke);
    return h;
  }
};

constexpr int kSpritePhases = 8;

// Draws the shape through its cached sprite; false when the shape is too large or the painter rotates.
bool drawShapeSprite(QPainter& painter, const ShapeData& d, const QRectF& frame) {
  const QTransform& t = painter.deviceTransform();
  if (t.type() > QTransform::TxScale || t.m11() <= 0 || t.m11() != t.m22()) return false;
  const qreal scale = t.m11();
  const qreal grow = (d.stroke && !d.strokeInside ? d.lineWidth / 2 : 0) + 1;
  const QRectF device = t.mapRect(frame.adjusted(-grow, -grow, grow, grow));
  if (device.width() * device.height() > kMaxSpritePixels) return false;
  qreal x = std::floor(device.left()), y = std::floor(device.top());
  int phaseX = static_cast<int>(std::lround((device.left() - x) * kSpritePhases));
  int phaseY = static_cast<int>(std::lround((device.top() - y) * kSpritePhases));
  if (phaseX == kSpritePhases) x += 1, phaseX = 0;
  if (phaseY == kSpritePhases) y += 1, phaseY = 0;
  const SpriteKey key{d.kind, d.cornerRadius, frame.width(), frame.height(), d.lineWidth, scale, d.strokeInside,
                      phaseX, phaseY, d.fill, d.stroke};

  static std::unordered_map<SpriteKey, QImage, SpriteKeyHash> cache;
  auto it = cache.find(key);
  if (it == cache.end()) {
    if (cache.size() >= 2048) cache.clear();  // a simple bound; the next frames refill what is still shown
    QImage sprite(static_cast<int>(std::ceil(device.width())) + 2, static_cast<int>(std::ceil(device.height())) + 2,
                  QImage::Format_ARGB32_Premultiplied);
    sprite.fill(Qt::transparent);
    sprite.setDevicePixelRatio(scale);
    {
      QPainter sp(&sprite);
      sp.setRenderHints(QPainter::Antialiasing);
      const QPointF origin(grow + qreal(phaseX) / kSpritePhases / scale, grow + qreal(phaseY) / kSpritePhases / scale);
      drawShape(sp, d, QRectF(origin, frame.size()));
    }
    it = cache.emplace(key, std::move(sprite)).first;
  }
  drawImageInBands(painter, QPointF((x - t.dx()) / scale, (y - t.dy()) / scale), it->second);
  return true;
}

// Three box passes approximate a gaussian; zeros lie beyond the buffer.
void boxBlur(std::vector<std::uint8_t>& a, int w, int h, int radius) {
  if (radius <= 0) return;
  std::vector<std::uint8_t> tmp(a.size());
  const int window = 2 * radius + 1;
  const std::uint32_t reciprocal = ((1u << 24) + window - 1) / window;  // sum / window without dividing
  auto pass = [&](const std::uint8_t* src, std::uint8_t* dst, int count, int lines, int step, int lineStep) {
    for (int l = 0; l < lines; ++l) {
      const std::uint8_t* s = src + l * lineStep;
      std::uint8_t* d = dst + l * lineStep;
      int sum = 0;
      for (int k = 0; k < std::min(radius, count); ++k) sum += s[k * step];
      for (int x = 0; x < count; ++x) {
        if (x + radius < count) sum += s[(x + radius) * step];
        if (x - radius - 1 >= 0) sum -= s[(x - radius - 1) * step];
        d[x * step] = static_cast<std::uint8_t>((std::uint32_t(sum) * reciprocal) >> 24);
      }
    }
  };
  for (int k = 0; k < 3; ++k) {
    pass(a.data(), tmp.data(), w, h, 1, w);
    pass(tmp.data(), a.data(), h, w, w, 1);
  }
}

// Geometry of a shadow's alpha mask: the layer is worked on `factor` times smaller, with `pad` pixels of room
// on each side for the blur to spread into.
struct MaskGeometry {
  int factor = 1;
  int pad = 0;
  int box = 0;  // box blur radius, in mask pixels
  int width = 0;
  int height = 0;
};

MaskGeometry maskGeometry(QSize layerPx, qreal radiusPx) {
  MaskGeometry g;
  const qreal sigma = radiusPx / 2;
  // A blur this soft loses nothing when worked out at a lower resolution.
  g.factor = std::clamp(static_cast<int>(sigma / 1.5), 1, 8);
  const qreal smallSigma = sigma / g.factor;
  g.pad = static_cast<int>(std::ceil(3 * smallSigma)) + 1;
  g.box = static_cast<int>(std::lround((std::sqrt(4 * smallSigma * smallSigma + 1) - 1) / 2));
  g.width = (layerPx.width() + g.factor - 1) / g.factor + 2 * g.pad;
  g.height = (layerPx.height() + g.factor - 1) / g.factor + 2 * g.pad;
  return g;
}

// The alpha of a rendered layer, averaged down into the mask.
std::vector<std::uint8_t> layerMask(const QImage& layer, const MaskGeometry& g) {
  std::vector<std::uint8_t> alpha(size_t(g.width) * g.height, 0);
  std::vector<int> sums(size_t(g.width), 0);
  const int area = g.factor * g.factor;
  const int lw = layer.width(), lh = layer.height();
  for (int y = 0; y < lh; y += g.factor) {
    std::fill(sums.begin(), sums.end(), 0);
    for (int dy = 0; dy < g.factor && y + dy < lh; ++dy) {
      const QRgb* row = reinterpret_cast<const QRgb*>(layer.constScanLine(y + dy));
      for (int x = 0; x < lw; ++x) sums[size_t(x / g.factor)] += qAlpha(row[x]);
    }
    std::uint8_t* out = alpha.data() + size_t(y / g.factor + g.pad) * g.width + g.pad;
    for (int x = 0; x < (lw + g.factor - 1) / g.factor; ++x) out[x] = static_cast<std::uint8_t>(sums[size_t(x)] / area);
  }
  return alpha;
}

// The alpha of a filled shape drawn straight into the mask.
std::vector<std::uint8_t> shapeMask(ShapeKind kind, qreal radius, QSizeF size, qreal scale, qreal opacity,
                                    const MaskGeometry& g) {
  QImage image(g.width, g.height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(g.pad, g.pad);
    p.scale(scale / g.factor, scale / g.factor);
    p.fillPath(shapePath(kind, radius, QRectF(QPointF(0, 0), size)), QColor(0, 0, 0, qBound(0, int(opacity * 255), 255)));
  }
  std::vector<std::uint8_t> alpha(size_t(g.width) * g.height);
  for (int y = 0; y < g.height; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < g.width; ++x) alpha[size_t(y) * g.width + x] = static_cast<std::uint8_t>(qAlpha(row[x]));
  }
  return alpha;
}

// Blurs the mask and tints it with the shadow colour; `margin` returns the logical overhang.
QImage tintedShadow(std::vector<std::uint8_t>& alpha, const MaskGeometry& g, const ViewColor& color, qreal scale,
                    qreal* margin) {
  boxBlur(alpha, g.width, g.height, g.box);
  QImage out(g.width, g.height, QImage::Format_ARGB32_Premultiplied);
  const QColor c = color.qcolor();
  const int ca = c.alpha(), cr = c.red(), cg = c.green(), cb = c.blue();
  QRgb tint[256];
  for (int v = 0; v < 256; ++v) {
    const int a = v * ca / 255;
    tint[v] = qRgba(cr * a / 255, cg * a / 255, cb * a / 255, a);
  }
  for (int y = 0; y < g.height; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    const std::uint8_t* src = alpha.data() + size_t(y) * g.width;
    for (int x = 0; x < g.width; ++x) row[x] = tint[src[x]];
  }
  out.setDevicePixelRatio(scale / g.factor);
  *margin = g.pad * g.factor / scale;
  return out;
}

// Shadows of equal shapes are made once and reused across frames. Rectangles are made on a small proxy and
// stretched by nine slices: corners as made, edges along their length, the flat middle as a plain fill.
struct ShapeShadowKey {
  ShapeKind kind;
  qreal radius, width, height, blur, scale, opacity;
  QRgb color;
  bool operator==(const ShapeShadowKey&) const = default;
};

struct ShapeShadow {
  ShapeShadowKey key;
  QImage image;
  qreal margin = 0;
  qreal edge = 0;  // logical size of a corner slice; 0 when the image is drawn whole
  quint64 lastUse = 0;
  // The proxy's flat middle column (row) repeated to the last drawn edge length: a stretched draw of a large
  // image resamples every pixel, a copy of the same pixels does not.
  mutable QImage across, down;
};

// The strip `length` device pixels long made of the image's middle column (`horizontal`) or row.
const QImage& edgeStrip(const ShapeShadow& shadow, int length, bool horizontal) {
  QImage& strip = horizontal ? shadow.across : shadow.down;
  const QImage& image = shadow.image;
  const QSize size = horizontal ? QSize(length, image.height()) : QSize(image.width(), length);
  if (strip.size() == size) return strip;
  strip = QImage(size, QImage::Format_ARGB32_Premultiplied);
  strip.setDevicePixelRatio(image.devicePixelRatio());
  if (horizontal) {
    const int mid = image.width() / 2;
    for (int y = 0; y < size.height(); ++y) {
      const QRgb v = reinterpret_cast<const QRgb*>(image.constScanLine(y))[mid];
      std::fill_n(reinterpret_cast<QRgb*>(strip.scanLine(y)), length, v);
    }
  } else {
    const uchar* mid = image.constScanLine(image.height() / 2);
    for (int y = 0; y < length; ++y) std::copy_n(mid, image.bytesPerLine(), strip.scanLine(y));
  }
  return strip;
}

const ShapeShadow& cachedShapeShadow(ShapeShadowKey key) {
  static std::vector<ShapeShadow> cache;
  static quint64 clock = 0;
  ++clock;
  const qreal sigma = key.blur / 2;
  const qreal extent = std::max(key.radius * 1.28, std::ceil(3 * sigma) + 1) + 2;
  // Small shadows are kept whole at full resolution so that drawing one is a plain pixel-aligned copy; only
  // large ones are sliced.
  const bool sliced = (key.kind == ShapeKind::rectangle || key.kind == ShapeKind::roundedRectangle) &&
                      key.width >= 2 * extent && key.height >= 2 * extent &&
                      key.width * key.height * key.scale * key.scale > kMaxSpritePixels;
  if (sliced) key.width = key.height = 2 * extent;
  for (ShapeShadow& s : cache)
    if (s.key == key) {
      s.lastUse = clock;
      return s;
    }
  const QSize px(static_cast<int>(std::ceil(key.width * key.scale)), static_cast<int>(std::ceil(key.height * key.scale)));
  MaskGeometry g;  // full resolution: the result is drawn unscaled, and a proxy keeps its corners crisp
  const qreal deviceSigma = sigma * key.scale;
  g.pad = static_cast<int>(std::ceil(3 * deviceSigma)) + 1;
  g.box = static_cast<int>(std::lround((std::sqrt(4 * deviceSigma * deviceSigma + 1) - 1) / 2));
  g.width = px.width() + 2 * g.pad;
  g.height = px.height() + 2 * g.pad;
  std::vector<std::uint8_t> alpha = shapeMask(key.kind, key.radius, QSizeF(key.width, key.height), key.scale,
                                              key.opacity, g);
  ShapeShadow made{key, {}, 0, 0, clock};
  made.image = tintedShadow(alpha, g, ViewColor(QColor::fromRgba(key.color)), key.scale, &made.margin);
  if (sliced) made.edge = made.margin + extent - 1;
  constexpr size_t kCapacity = 256;
  if (cache.size() < kCapacity) {
    cache.push_back(std::move(made));
    return cache.back();
  }
  auto oldest = std::min_element(cache.begin(), cache.end(),
                                 [](const ShapeShadow& a, const ShapeShadow& b) { return a.lastUse < b.lastUse; });
  *oldest = std::move(made);
  return *oldest;
}

// Draws a cached shape shadow over `target` (the shape's frame moved by the offset, grown by the margin).
void drawShapeShadow(QPainter& painter, const ShapeShadow& shadow, const QRectF& target) {
  if (shadow.edge <= 0) {
    drawImageInBands(painter, snappedToDevicePixels(painter, target.topLeft()), shadow.image);
    return;
  }
  const qreal dpr = shadow.image.devicePixelRatio();
  const qreal e = shadow.edge;
  const qreal iw = shadow.image.width() / dpr, ih = shadow.image.height() / dpr;
  const qreal xs[4] = {0, e, iw - e, iw}, ys[4] = {0, e, ih - e, ih};
  const qreal xt[4] = {target.left(), target.left() + e, target.right() - e, target.right()};
  const qreal yt[4] = {target.top(), target.top() + e, target.bottom() - e, target.bottom()};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      const QRectF to(QPointF(xt[c], yt[r]), QPointF(xt[c + 1], yt[r + 1]));
      if (r == 1 && c == 1) {
        // The flat middle: the colour at the proxy's centre.
        fillRectInBands(painter, to, shadow.image.pixelColor(shadow.image.width() / 2, shadow.image.height() / 2));
        continue;
      }
      const QRectF from(QPointF(xs[c] * dpr, ys[r] * dpr), QPointF(xs[c + 1] * dpr, ys[r + 1] * dpr));
      if (r == 1 || c == 1) {
        // An edge: its pixels are the same all along, so a strip of the target's length is copied unscaled.
        const bool horizontal = c == 1;
        const qreal length = (horizontal ? to.width() : to.height()) * dpr;
        const QImage& strip = edgeStrip(shadow, static_cast<int>(std::ceil(length)), horizontal);
        const QRectF part = horizontal ? QRectF(0, from.top(), length, from.height())
                                       : QRectF(from.left(), 0, from.width(), length);
        painter.drawImage(to, strip, part);
        continue;
      }
      painter.drawImage(to, shadow.image, from);
    }
}

qreal paintAlpha(const ViewPaint& paint) {
  if (const ViewColor* c = paint.color()) return c->qcolor().alphaF();
  const LinearGradient& g = *paint.gradient();
  if (g.colors.empty()) return 0;
  qreal sum = 0;
  for (const ViewColor& c : g.colors) sum += c.qcolor().alphaF();
  return sum / qreal(g.colors.size());
}

}  // namespace

void LayoutTree::paint(QPainter& painter) const {
  if (items_.empty()) return;
  painter.save();
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
  paintItem(0, painter);
  painter.restore();
}

void LayoutTree::paintChildren(int i, QPainter& painter) const {
  for (int c = firstChild(i); c < items_[i].end; c = nextSibling(c)) paintItem(c, painter);
}

void LayoutTree::paintItem(int i, QPainter& painter) const {
  const Item& it = items_[i];
  const ViewNode& node = *it.node;
  switch (node.kind) {
    case NodeKind::empty:
    case NodeKind::spacer: return;
    case NodeKind::divider:
    case NodeKind::shape:
    case NodeKind::text:
    case NodeKind::image:
    case NodeKind::symbol: paintLeaf(i, painter); return;
    case NodeKind::background: {
      const int content = firstChild(i);
      paintItem(nextSibling(content), painter);
      paintItem(content, painter);
      return;
    }
    case NodeKind::overlay: {
      const int content = firstChild(i);
      paintItem(content, painter);
      paintItem(nextSibling(content), painter);
      return;
    }
    case NodeKind::clip: {
      // A path clip sends every later draw through Qt's slow clipping. A rectangle clip serves everywhere but
      // in the corners, so the path is set only around the draws that reach them (see guardCorners).
      const ClipData& d = node.as<ClipData>();
      painter.save();
      painter.setClipRect(it.frame, Qt::IntersectClip);
      const bool shaped = d.kind != ShapeKind::rectangle;
      if (shaped) pushShapedClip(painter, d.kind, d.cornerRadius, it.frame);
      paintItem(firstChild(i), painter);
      if (shaped) shapedClips_.pop_back();
      painter.restore();
      return;
    }
    case NodeKind::shadow: paintShadowed(i, painter); return;
    case NodeKind::rasterized: paintRasterized(i, painter); return;
    case NodeKind::opacity: {
      const double v = node.as<OpacityData>().value;
      if (v <= 0) return;
      if (v >= 1)
        paintItem(firstChild(i), painter);
      else
        paintGroupOpacity(i, painter);
      return;
    }
    case NodeKind::transform: {
      const TransformData& t = node.as<TransformData>();
      painter.save();
      const QPointF c = it.frame.center();
      painter.translate(c.x() + t.dx, c.y() + t.dy);
      painter.scale(t.scale, t.scale);
      painter.translate(-c.x(), -c.y());
      paintItem(firstChild(i), painter);
      painter.restore();
      return;
    }
    default: paintChildren(i, painter); return;
  }
}

void LayoutTree::pushShapedClip(QPainter& painter, ShapeKind kind, qreal radius, const QRectF& frame) const {
  ShapedClip c{painter.worldTransform(), kind, radius, frame, {}, {}};
  const QTransform& t = painter.deviceTransform();
  if (t.type() <= QTransform::TxScale && kind != ShapeKind::circle) {
    const qreal d = kind == ShapeKind::capsule ? std::min(frame.width(), frame.height()) / 2
                                               : std::min({radius * 1.28, frame.width() / 2, frame.height() / 2});
    c.wide = t.mapRect(frame.adjusted(0, d, 0, -d));
    c.tall = t.mapRect(frame.adjusted(d, 0, -d, 0));
  }
  shapedClips_.push_back(c);
}

bool LayoutTree::withinClipShape(int k, const ShapedClip& c) const {
  while (true) {
    const Item& it = items_[k];
    switch (it.node->kind) {
      case NodeKind::tag:
      case NodeKind::tap:
      case NodeKind::tooltip:
      case NodeKind::environment:
      case NodeKind::hitTesting:
      case NodeKind::priority:
      case NodeKind::rasterized: k = firstChild(k); continue;
      case NodeKind::clip: {
        const ClipData& d = it.node->as<ClipData>();
        return d.kind == c.kind && d.cornerRadius == c.cornerRadius && it.frame == c.frame;
      }
      case NodeKind::shape: {
        const ShapeData& d = it.node->as<ShapeData>();
        const bool inside = !d.stroke || d.strokeInside;
        return inside && d.kind == c.kind && d.cornerRadius == c.cornerRadius && it.frame == c.frame;
      }
      default: return false;
    }
  }
}

bool LayoutTree::guardCorners(QPainter& painter, const QRectF& bounds, int item) const {
  if (shapedClips_.empty()) return false;
  const QRectF device = painter.deviceTransform().mapRect(bounds);
  // Content already cut to the clip's own shape (its own clip, or the very shape filled) needs no path.
  auto reaches = [&](const ShapedClip& c) {
    return !c.wide.contains(device) && !c.tall.contains(device) &&
           !(item >= 0 && painter.worldTransform() == c.world && withinClipShape(item, c));
  };
  bool saved = false;
  const QTransform current = painter.worldTransform();
  for (const ShapedClip& c : shapedClips_) {
    if (!reaches(c)) continue;
    if (!saved) painter.save();
    saved = true;
    painter.setWorldTransform(c.world);
    painter.setClipPath(shapePath(c.kind, c.cornerRadius, c.frame), Qt::IntersectClip);
  }
  if (saved) painter.setWorldTransform(current);
  return saved;
}

bool LayoutTree::fillRectangleInClip(int i, QPainter& painter) const {
  // A filled rectangle reaching the corners of one shaped clip is that clip's shape cut to the rectangle:
  // filled with the rectangle as a plain clip, it needs no path clip (and gets antialiased corners).
  const Item& it = items_[i];
  const ShapeData& d = it.node->as<ShapeData>();
  if (d.kind != ShapeKind::rectangle || !d.fill || d.fill->isClear() || d.stroke || shapedClips_.empty()) return false;
  const QRectF device = painter.deviceTransform().mapRect(it.frame);
  const ShapedClip* reached = nullptr;
  for (const ShapedClip& c : shapedClips_) {
    if (c.wide.contains(device) || c.tall.contains(device)) continue;
    if (reached || c.world != painter.worldTransform()) return false;
    reached = &c;
  }
  if (!reached) return false;
  painter.save();
  painter.setClipRect(it.frame, Qt::IntersectClip);
  const QBrush brush = brushFor(*d.fill, it.frame);
  const QPainterPath path = shapePath(reached->kind, reached->cornerRadius, reached->frame);
  // Device rows wholly between the clip's corner bands are the clip's full width there: a plain fill covers
  // them, and the path (whose rasteriser costs far more per pixel) fills only the rows of the corner bands.
  const qreal from = std::max(std::ceil(reached->wide.top()), std::floor(device.top()));
  const qreal to = std::min(std::floor(reached->wide.bottom()), std::ceil(device.bottom()));
  if (reached->wide.isEmpty() || to - from < kBandRows) {
    painter.fillPath(path, brush);
    painter.restore();
    return true;
  }
  const QTransform& t = painter.deviceTransform();
  auto logicalY = [&](qreal y) { return (y - t.dy()) / t.m22(); };
  const QRectF& f = reached->frame;
  fillRectInBands(painter, QRectF(QPointF(f.left(), logicalY(from)), QPointF(f.right(), logicalY(to))), brush);
  const std::pair<qreal, qreal> bands[] = {{std::floor(device.top()), from}, {to, std::ceil(device.bottom())}};
  for (const auto& [top, bottom] : bands) {
    if (bottom <= top) continue;
    painter.save();
    painter.setClipRect(QRectF(QPointF(f.left() - 1, logicalY(top)), QPointF(f.right() + 1, logicalY(bottom))),
                        Qt::IntersectClip);
    painter.fillPath(path, brush);
    painter.restore();
  }
  painter.restore();
  return true;
}

void LayoutTree::paintLeaf(int i, QPainter& painter) const {
  const Item& it = items_[i];
  const ViewNode& node = *it.node;
  const qreal grow = node.kind == NodeKind::shape ? node.as<ShapeData>().lineWidth / 2 + 1 : 2;
  if (node.kind == NodeKind::shape && fillRectangleInClip(i, painter)) return;
  const bool guarded = guardCorners(painter, it.frame.adjusted(-grow, -grow, grow, grow), i);
  paintLeafContent(i, painter);
  if (guarded) painter.restore();
}

void LayoutTree::paintLeafContent(int i, QPainter& painter) const {
  const Item& it = items_[i];
  const ViewNode& node = *it.node;
  const Environment& env = envs_[it.env];
  switch (node.kind) {
    case NodeKind::divider: fillRectInBands(painter, it.frame, QColor(128, 128, 128, 64)); return;
    case NodeKind::shape: {
      const ShapeData& d = node.as<ShapeData>();
      const bool fills = d.fill && !d.fill->isClear();
      const bool strokes = d.stroke && d.lineWidth > 0 && !d.stroke->isClear();
      if (!fills && !strokes) return;
      if (it.frame.isEmpty() || (!drawShapeSprite(painter, d, it.frame) && !strokeInBands(painter, d, it.frame)))
        drawShape(painter, d, it.frame);
      return;
    }
    case NodeKind::text: {
      if (it.text < 0) return;
      painter.setPen(env.foreground.qcolor());
      drawShapedText(painter, *texts_[it.text], fonts::resolve(env.font), it.frame);
      return;
    }
    case NodeKind::image: {
      const QImage& image = node.as<ImageData>().image;
      if (!image.isNull() && !it.frame.isEmpty()) painter.drawImage(it.frame, image);
      return;
    }
    case NodeKind::symbol: {
      const std::optional<char32_t>& cp = node.as<SymbolData>().codepoint;
      if (!cp || fonts::symbolFamily().isEmpty()) return;
      const int em = std::max(1, static_cast<int>(std::lround(it.frame.height())));
      const ResolvedFont& rf = fonts::resolveSymbol(em);
      painter.setFont(rf.font);
      painter.setPen(env.foreground.qcolor());
      // drawText lays the string out on every call; a prepared glyph run per symbol and size is drawn directly.
      struct Glyph {
        QStaticText text;
        QSizeF size;
      };
      static std::unordered_map<quint64, Glyph> glyphs;
      const quint64 key = (quint64(*cp) << 20) | quint64(em);
      auto g = glyphs.find(key);
      if (g == glyphs.end()) {
        const char32_t codepoint = *cp;
        Glyph made{QStaticText(QString::fromUcs4(&codepoint, 1)), {}};
        made.text.setTextFormat(Qt::PlainText);
        made.text.setPerformanceHint(QStaticText::AggressiveCaching);
        made.text.prepare(QTransform(), rf.font);
        made.size = QSizeF(made.text.size().width(), rf.ascent + rf.descent);
        g = glyphs.emplace(key, std::move(made)).first;
      }
      painter.drawStaticText(QPointF(it.frame.center().x() - g->second.size.width() / 2,
                                     it.frame.center().y() - g->second.size.height() / 2),
                             g->second.text);
      return;
    }
    default: return;
  }
}

QRectF LayoutTree::paintBounds(int i) const {
  QRectF bounds;
  qreal grow = 1;  // antialiased edges
  for (int k = i; k < items_[i].end; ++k) {
    const Item& it = items_[k];
    switch (it.node->kind) {
      case NodeKind::empty:
      case NodeKind::spacer: continue;
      case NodeKind::shadow: {
        const ShadowData& d = it.node->as<ShadowData>();
        grow = std::max(grow, 2 * d.radius + std::max(std::abs(d.x), std::abs(d.y)) + 1);
        break;
      }
      case NodeKind::shape: grow = std::max(grow, it.node->as<ShapeData>().lineWidth / 2 + 1); break;
      case NodeKind::transform: {
        const TransformData& t = it.node->as<TransformData>();
        const qreal s = std::max<qreal>(0, t.scale - 1) / 2;
        grow = std::max(grow, std::max(it.frame.width(), it.frame.height()) * s + std::max(std::abs(t.dx), std::abs(t.dy)) + 1);
        break;
      }
      default: break;
    }
    if (it.frame.width() > 0 || it.frame.height() > 0) bounds = bounds.isNull() ? it.frame : bounds.united(it.frame);
  }
  return bounds.isNull() ? bounds : bounds.adjusted(-grow, -grow, grow, grow);
}

namespace {

// Renders into a transparent layer over `bounds`, snapped outwards to the device pixel grid.
template <class PaintFn>
QImage renderLayer(QRectF& bounds, qreal scale, PaintFn&& paintContent) {
  bounds = QRectF(QPointF(std::floor(bounds.left() * scale) / scale, std::floor(bounds.top() * scale) / scale),
                  QPointF(std::ceil(bounds.right() * scale) / scale, std::ceil(bounds.bottom() * scale) / scale));
  const QSize px(static_cast<int>(std::lround(bounds.width() * scale)),
                 static_cast<int>(std::lround(bounds.height() * scale)));
  if (px.isEmpty() || qint64(px.width()) * px.height() > kMaxLayerPixels) return {};
  QImage layer(px, QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  layer.setDevicePixelRatio(scale);
  QPainter lp(&layer);
  lp.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
  lp.translate(-bounds.topLeft());
  paintContent(lp);
  lp.end();
  return layer;
}

}  // namespace

std::optional<LayoutTree::Silhouette> LayoutTree::silhouette(int k, std::optional<Silhouette> clip) const {
  while (true) {
    const ViewNode& node = *items_[k].node;
    switch (node.kind) {
      case NodeKind::tag:
      case NodeKind::tap:
      case NodeKind::tooltip:
      case NodeKind::environment:
      case NodeKind::hitTesting:
      case NodeKind::priority:
      case NodeKind::rasterized:
      case NodeKind::overlay: k = firstChild(k); continue;  // an overlay draws over the content's own area
      case NodeKind::clip: {
        const ClipData& d = node.as<ClipData>();
        const Silhouette mine{d.kind, d.cornerRadius, items_[k].frame, 1};
        if (clip && (clip->kind != mine.kind || clip->cornerRadius != mine.cornerRadius || clip->frame != mine.frame))
          return std::nullopt;
        clip = mine;
        k = firstChild(k);
        continue;
      }
      case NodeKind::background: {
        // The content is taken to lie within its background; the background alone decides the outline.
        const int decoration = nextSibling(firstChild(k));
        if (items_[decoration].frame != items_[k].frame) return std::nullopt;
        k = decoration;
        continue;
      }
      case NodeKind::zstack: {
        // Layers that each cover the whole frame stack up their opacities.
        double transparency = 1;
        std::optional<Silhouette> outline;
        for (int c = firstChild(k); c < items_[k].end; c = nextSibling(c)) {
          std::optional<Silhouette> layer = silhouette(c, clip);
          if (!layer || layer->frame != items_[k].frame) return std::nullopt;
          if (outline && (outline->kind != layer->kind || outline->cornerRadius != layer->cornerRadius))
            return std::nullopt;
          transparency *= 1 - layer->opacity;
          outline = layer;
        }
        if (!outline) return std::nullopt;
        outline->opacity = 1 - transparency;
        return outline;
      }
      case NodeKind::shape: {
        // Only a fill that covers its frame stands for everything drawn there.
        const ShapeData& d = node.as<ShapeData>();
        if (!d.fill || d.fill->isClear()) return std::nullopt;
        Silhouette s = clip ? *clip : Silhouette{d.kind, d.cornerRadius, items_[k].frame, 1};
        if (clip && clip->frame != items_[k].frame) return std::nullopt;
        s.opacity = paintAlpha(*d.fill);
        return s;
      }
      default: return std::nullopt;
    }
  }
}

// Without one covering shape, the content's filled shapes and images stand for it, each casting its own shadow.
void LayoutTree::shapeSilhouettes(int content, std::vector<Silhouette>& out) const {
  // A plain flag rather than std::optional: g++ 12 warns falsely about an optional read here.
  Silhouette clip;
  bool clipped = false;
  int clipEnd = -1;
  for (int k = content; k < items_[content].end; ++k) {
    const Item& it = items_[k];
    if (k >= clipEnd) clipped = false;
    switch (it.node->kind) {
      case NodeKind::clip:
        if (!clipped) {
          const ClipData& d = it.node->as<ClipData>();
          clip = Silhouette{d.kind, d.cornerRadius, it.frame, 1};
          clipped = true;
          clipEnd = it.end;
        }
        break;
      case NodeKind::shadow:
      case NodeKind::opacity:
        k = it.end - 1;  // nested effects keep their own look
        break;
      case NodeKind::shape: {
        const ShapeData& d = it.node->as<ShapeData>();
        if (!d.fill || d.fill->isClear()) break;
        if (clipped && clip.frame == it.frame)
          out.push_back({clip.kind, clip.cornerRadius, it.frame, paintAlpha(*d.fill)});
        else
          out.push_back({d.kind, d.cornerRadius, it.frame, paintAlpha(*d.fill)});
        break;
      }
      case NodeKind::image:
        if (!it.node->as<ImageData>().image.isNull() && !it.frame.isEmpty())
          out.push_back(clipped && clip.frame == it.frame ? clip : Silhouette{ShapeKind::rectangle, 0, it.frame, 1});
        break;
      default: break;
    }
  }
}

void LayoutTree::paintShadowed(int i, QPainter& painter) const {
  const ShadowData& d = items_[i].node->as<ShadowData>();
  const int content = firstChild(i);
  if (d.color.isClear() || (d.radius <= 0 && d.x == 0 && d.y == 0)) {
    paintItem(content, painter);
    return;
  }
  const qreal scale = deviceScale(painter);
  // Content backed by an opaque shape casts that shape's shadow: no layer needed.
  std::vector<Silhouette> shapes;
  if (std::optional<Silhouette> shape = silhouette(content))
    shapes.push_back(*shape);
  else
    shapeSilhouettes(content, shapes);
  if (!shapes.empty()) {
    for (const Silhouette& shape : shapes) {
      const ShapeShadow& cached = cachedShapeShadow({shape.kind, shape.cornerRadius, shape.frame.width(),
                                                     shape.frame.height(), d.radius, scale, shape.opacity,
                                                     d.color.qcolor().rgba()});
      const qreal m = cached.margin;
      const QRectF target = shape.frame.translated(d.x, d.y).adjusted(-m, -m, m, m);
      const bool guarded = guardCorners(painter, target.adjusted(-1, -1, 1, 1));
      drawShapeShadow(painter, cached, target);
      if (guarded) painter.restore();
    }
    paintItem(content, painter);
    return;
  }
  QRectF bounds = paintBounds(content);
  const QImage layer = renderLayer(bounds, scale, [&](QPainter& lp) { paintInLayer(content, lp); });
  if (layer.isNull()) {
    paintItem(content, painter);
    return;
  }
  const MaskGeometry g = maskGeometry(layer.size(), d.radius * scale);
  std::vector<std::uint8_t> alpha = layerMask(layer, g);
  qreal margin = 0;
  const QImage shadow = tintedShadow(alpha, g, d.color, scale, &margin);
  const QRectF reach = bounds.translated(d.x, d.y).adjusted(-margin, -margin, margin, margin).united(bounds);
  const bool guarded = guardCorners(painter, reach);
  painter.drawImage(QPointF(bounds.left() + d.x - margin, bounds.top() + d.y - margin), shadow);
  painter.drawImage(bounds.topLeft(), layer);
  if (guarded) painter.restore();
}

void LayoutTree::paintInLayer(int content, QPainter& layerPainter) const {
  // The layer has its own device space; the clips around it apply when it is drawn.
  std::vector<ShapedClip> outer;
  std::swap(outer, shapedClips_);
  paintItem(content, layerPainter);
  std::swap(outer, shapedClips_);
}

void LayoutTree::paintGroupOpacity(int i, QPainter& painter) const {
  const double v = items_[i].node->as<OpacityData>().value;
  const int content = firstChild(i);
  // A single drawn leaf cannot overlap itself: plain painter opacity is the same as a group.
  int leaves = 0;
  bool layered = false;
  for (int k = content; k < items_[content].end; ++k) {
    switch (items_[k].node->kind) {
      case NodeKind::shape:
      case NodeKind::text:
      case NodeKind::image:
      case NodeKind::symbol:
      case NodeKind::divider: ++leaves; break;
      case NodeKind::shadow:
      case NodeKind::opacity: layered = true; break;
      default: break;
    }
  }
  if (leaves <= 1 && !layered) {
    painter.save();
    painter.setOpacity(painter.opacity() * v);
    paintItem(content, painter);
    painter.restore();
    return;
  }
  QRectF bounds = paintBounds(content);
  const QImage layer = renderLayer(bounds, deviceScale(painter), [&](QPainter& lp) { paintInLayer(content, lp); });
  if (layer.isNull()) return;
  const bool guarded = guardCorners(painter, bounds);
  painter.save();
  painter.setOpacity(painter.opacity() * v);
  painter.drawImage(bounds.topLeft(), layer);
  painter.restore();
  if (guarded) painter.restore();
}

namespace {

quint64 hashReal(qreal v) { return quint64(std::llround(v * 64)); }  // 1/64 point is below a device pixel

void hashColor(size_t& h, const ViewColor& c) { hashCombine(h, size_t(c.qcolor().rgba64())); }

struct RasterEntry {
  QImage image;
  quint64 lastUse = 0;
};

struct RasterCache {
  std::unordered_map<quint64, RasterEntry> entries;
  qint64 bytes = 0;
  quint64 clock = 0;
  static constexpr qint64 kMaxBytes = 96ll << 20;

  const QImage* find(quint64 key) {
    auto it = entries.find(key);
    if (it == entries.end()) return nullptr;
    it->second.lastUse = ++clock;
    return &it->second.image;
  }
  const QImage& insert(quint64 key, QImage image) {
    bytes += image.sizeInBytes();
    while (bytes > kMaxBytes && !entries.empty()) {
      auto oldest = std::min_element(entries.begin(), entries.end(),
                                     [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
      bytes -= oldest->second.image.sizeInBytes();
      entries.erase(oldest);
    }
    RasterEntry& e = entries[key];
    e.image = std::move(image);
    e.lastUse = ++clock;
    return e.image;
  }
};

RasterCache& rasterCache() {
  static RasterCache cache;
  return cache;
}

}  // namespace

quint64 LayoutTree::drawingHash(int i, QPointF origin) const {
  size_t h = 0xcbf29ce484222325ULL;
  {
    const Environment& env = envs_[items_[i].env];  // what the subtree inherits
    hashCombine(h, size_t(fonts::cacheKey(env.font)));
    hashColor(h, env.foreground);
    hashCombine(h, size_t(env.lineLimit) << 4 | size_t(env.textAlignment));
  }
  for (int k = i; k < items_[i].end; ++k) {
    const Item& it = items_[k];
    const ViewNode& node = *it.node;
    hashCombine(h, size_t(node.kind));
    hashCombine(h, hashReal(it.frame.left() - origin.x()));
    hashCombine(h, hashReal(it.frame.top() - origin.y()));
    hashCombine(h, hashReal(it.frame.width()));
    hashCombine(h, hashReal(it.frame.height()));
    switch (node.kind) {
      case NodeKind::shape: {
        const ShapeData& d = node.as<ShapeData>();
        hashCombine(h, size_t(d.kind) | size_t(d.strokeInside) << 4);
        hashCombine(h, hashReal(d.cornerRadius));
        hashCombine(h, hashReal(d.lineWidth));
        hashPaint(h, d.fill);
        hashPaint(h, d.stroke);
        break;
      }
      case NodeKind::text: {
        const Environment& env = envs_[it.env];
        hashCombine(h, qHash(node.as<TextData>().text));
        for (const TextSpan& span : node.as<TextData>().spans) {
          hashCombine(h, size_t(span.text.size()) << 8 | size_t(span.weight ? int(*span.weight) + 1 : 0));
          if (span.color) hashColor(h, *span.color);
        }
        hashCombine(h, size_t(fonts::cacheKey(env.font)));
        hashColor(h, env.foreground);
        hashCombine(h, size_t(env.lineLimit) << 4 | size_t(env.textAlignment));
        break;
      }
      case NodeKind::symbol: {
        const Environment& env = envs_[it.env];
        hashCombine(h, size_t(node.as<SymbolData>().codepoint.value_or(0)));
        hashColor(h, env.foreground);
        break;
      }
      case NodeKind::image: {
        const ImageData& d = node.as<ImageData>();
        hashCombine(h, size_t(d.image.cacheKey()));
        hashCombine(h, size_t(d.resizable) | size_t(d.mode ? int(*d.mode) + 1 : 0) << 1);
        break;
      }
      case NodeKind::clip: {
        const ClipData& d = node.as<ClipData>();
        hashCombine(h, size_t(d.kind));
        hashCombine(h, hashReal(d.cornerRadius));
        break;
      }
      case NodeKind::shadow: {
        const ShadowData& d = node.as<ShadowData>();
        hashColor(h, d.color);
        for (qreal v : {d.radius, d.x, d.y}) hashCombine(h, hashReal(v));
        break;
      }
      case NodeKind::opacity: hashCombine(h, hashReal(node.as<OpacityData>().value * 1024)); break;
      case NodeKind::transform: {
        const TransformData& d = node.as<TransformData>();
        for (qreal v : {d.scale * 1024, d.dx, d.dy}) hashCombine(h, hashReal(v));
        break;
      }
      default: break;  // layout, identity and interaction: their effect shows in the frames or nowhere
    }
  }
  return h;
}

void LayoutTree::paintRasterized(int i, QPainter& painter) const {
  const int content = firstChild(i);
  const QTransform& t = painter.deviceTransform();
  QRectF bounds = paintBounds(content);
  if (bounds.isEmpty() || t.type() > QTransform::TxScale || t.m11() <= 0 || t.m11() != t.m22()) {
    paintItem(content, painter);
    return;
  }
  const qreal scale = t.m11();
  const QRectF device = t.mapRect(bounds);
  if (device.width() * device.height() > kMaxLayerPixels / 4) {
    paintItem(content, painter);
    return;
  }
  // The image is made for the content's offset within its first device pixel, so it is copied unscaled.
  qreal x = std::floor(device.left()), y = std::floor(device.top());
  int phaseX = static_cast<int>(std::lround((device.left() - x) * kSpritePhases));
  int phaseY = static_cast<int>(std::lround((device.top() - y) * kSpritePhases));
  if (phaseX == kSpritePhases) x += 1, phaseX = 0;
  if (phaseY == kSpritePhases) y += 1, phaseY = 0;
  size_t key = drawingHash(content, bounds.topLeft());
  hashCombine(key, hashReal(scale * 1024));
  hashCombine(key, size_t(phaseX) << 8 | size_t(phaseY));

  RasterCache& cache = rasterCache();
  const QImage* image = cache.find(key);
  if (!image) {
    QImage made(static_cast<int>(std::ceil(device.width())) + 2, static_cast<int>(std::ceil(device.height())) + 2,
                QImage::Format_ARGB32_Premultiplied);
    made.fill(Qt::transparent);
    made.setDevicePixelRatio(scale);
    {
      QPainter lp(&made);
      lp.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
      lp.translate(qreal(phaseX) / kSpritePhases / scale - bounds.left(), qreal(phaseY) / kSpritePhases / scale - bounds.top());
      paintInLayer(content, lp);
    }
    image = &cache.insert(key, std::move(made));
  }
  const bool guarded = guardCorners(painter, bounds, content);
  drawImageInBands(painter, QPointF((x - t.dx()) / scale, (y - t.dy()) / scale), *image);
  if (guarded) painter.restore();
}

QImage renderToImage(const View& root, QSizeF size, qreal devicePixelRatio) {
  const LayoutTree tree(root, size);
  const QSize px(static_cast<int>(std::lround(size.width() * devicePixelRatio)),
                 static_cast<int>(std::lround(size.height() * devicePixelRatio)));
  QImage image(px, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(devicePixelRatio);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  tree.paint(painter);
  painter.end();
  return image;
}

}  // namespace quorvix
