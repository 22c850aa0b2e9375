// The renderer: one walk over a laid-out tree drawing shapes, text, images and symbols with QPainter, and
// the effects around them (clips, shadows cast from drawn content, group opacity, transforms, layers).
#include "view/layout_tree_internal.h"
#include "view/tree_painter.h"

#include <QLinearGradient>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace quorvix {
namespace {

constexpr int kMaxLayerPixels = 4096 * 4096;
constexpr int kPhases = 64;  // images are made for their content's offset within a device pixel, in 64ths
constexpr int kBandRows = 64;
constexpr qreal kMaxSpritePixels = 1200 * 200;  // shapes up to a row's size are drawn from images
constexpr QPainter::RenderHints kHints =
    QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform;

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

// A device position as the pixel it falls in and its offset within that pixel, in 64ths.
struct SnappedPoint {
  QPoint pixel;
  int phaseX = 0;
  int phaseY = 0;
};
SnappedPoint snapToPixel(QPointF p) {
  SnappedPoint s{QPoint(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())))};
  s.phaseX = static_cast<int>(std::lround((p.x() - s.pixel.x()) * kPhases));
  s.phaseY = static_cast<int>(std::lround((p.y() - s.pixel.y()) * kPhases));
  if (s.phaseX == kPhases) s.phaseX = 0, s.pixel.rx() += 1;
  if (s.phaseY == kPhases) s.phaseY = 0, s.pixel.ry() += 1;
  return s;
}

qreal deviceScale(const QPainter& painter) {
  const qreal det = std::abs(painter.deviceTransform().determinant());
  return std::max<qreal>(0.25, std::sqrt(det));
}

// The rows of a rectangle or rounded rectangle between its corners, where its outline is straight.
bool withinStraightRows(ShapeKind kind, qreal radius, const QRectF& rect, const QRectF& visible) {
  if (kind != ShapeKind::rectangle && kind != ShapeKind::roundedRectangle) return false;
  const qreal corner = kind == ShapeKind::rectangle ? 0 : std::min({radius * 1.28, rect.width() / 2, rect.height() / 2});
  return visible.top() >= rect.top() + corner + 1 && visible.bottom() <= rect.bottom() - corner - 1;
}

// The outline of a shape as far as it shows within `visible`. Qt rasterises a path (to fill, stroke or clip
// with) over its whole extent however little of it the clip shows, so a rounded outline seen through a band or
// a corner square is cut down first: the rectangle is narrowed to `visible` and `room` beyond it, keeping the
// corner extent, so the outline inside `visible` is the same and its cut edges fall outside.
QPainterPath shapeWithin(ShapeKind kind, qreal radius, const QRectF& rect, const QRectF& visible, qreal room = 0) {
  if (kind != ShapeKind::roundedRectangle && kind != ShapeKind::capsule) return shapePath(kind, radius, rect);
  const qreal d = kind == ShapeKind::capsule ? std::min(rect.width(), rect.height()) / 2
                                             : std::min({radius * 1.28, rect.width() / 2, rect.height() / 2});
  const qreal m = d + room + 2;
  return shapePath(kind, radius, rect.intersected(visible.adjusted(-m, -m, m, m)));
}

// Between its corners a filled rectangle or rounded rectangle is a rectangle, its outline two bars.
void drawShape(QPainter& painter, const ShapeData& d, const QRectF& frame, const QRectF& visible) {
  if (d.fill && !d.fill->isClear()) {
    if (d.kind == ShapeKind::rectangle || withinStraightRows(d.kind, d.cornerRadius, frame, visible))
      painter.fillRect(frame.intersected(visible), brushFor(*d.fill, frame));
    else
      painter.fillPath(shapeWithin(d.kind, d.cornerRadius, frame, visible), brushFor(*d.fill, frame));
  }
  if (d.stroke && d.lineWidth > 0 && !d.stroke->isClear()) {
    const qreal half = d.lineWidth / 2;
    const QRectF rect = d.strokeInside ? frame.adjusted(half, half, -half, -half) : frame;
    const qreal radius = d.strokeInside ? std::max<qreal>(0, d.cornerRadius - half) : d.cornerRadius;
    const QBrush brush = brushFor(*d.stroke, frame);
    if (withinStraightRows(d.kind, radius, rect, visible)) {
      for (const qreal x : {rect.left(), rect.right()})
        painter.fillRect(QRectF(x - half, visible.top(), d.lineWidth, visible.height()), brush);
      return;
    }
    painter.strokePath(shapeWithin(d.kind, radius, rect, visible, d.lineWidth), QPen(brush, d.lineWidth));
  }
}

// Row operations in fixed chunks of 16, a shape the compiler turns into vector code at every optimisation level.
template <typename Op>
void eachOfRow(int n, Op op) {
  int x = 0;
  for (; x + 16 <= n; x += 16)
    for (int j = 0; j < 16; ++j) op(x + j);
  for (; x < n; ++x) op(x);
}
template <typename Sum>
void addRow(Sum* __restrict sum, const std::uint8_t* __restrict s, int n) {
  eachOfRow(n, [=](int x) { sum[x] = Sum(sum[x] + s[x]); });
}
template <typename Sum>
void subtractRow(Sum* __restrict sum, const std::uint8_t* __restrict s, int n) {
  eachOfRow(n, [=](int x) { sum[x] = Sum(sum[x] - s[x]); });
}
template <typename Sum, typename Divide>
void divideRow(std::uint8_t* __restrict d, const Sum* __restrict sum, int n, Divide divide) {
  eachOfRow(n, [=](int x) { d[x] = divide(sum[x]); });
}

// Three box passes approximate a gaussian; zeros lie beyond the buffer. Both passes work on whole rows of
// numbers at once, so that they run in vector registers: the horizontal one adds the window's shifted copies
// of a row, the vertical one keeps one running sum per column and reads the rows in order. `Sum` holds a
// window's total; `divide` is sum / window, done as a multiplication.
template <typename Sum, typename Divide>
void boxPasses(std::vector<std::uint8_t>& a, int w, int h, int radius, Divide divide) {
  std::vector<std::uint8_t> tmp(a.size());
  std::vector<Sum> sums(static_cast<size_t>(w));
  Sum* sum = sums.data();
  auto horizontal = [&](const std::uint8_t* src, std::uint8_t* dst) {
    for (int y = 0; y < h; ++y) {
      const std::uint8_t* s = src + size_t(y) * w;
      std::fill(sums.begin(), sums.end(), 0);
      for (int k = -radius; k <= radius; ++k) {
        const int from = std::max(0, -k), to = std::min(w, w - k);
        if (from < to) addRow(sum + from, s + from + k, to - from);
      }
      divideRow(dst + size_t(y) * w, sum, w, divide);
    }
  };
  auto vertical = [&](const std::uint8_t* src, std::uint8_t* dst) {
    std::fill(sums.begin(), sums.end(), 0);
    for (int k = 0; k < std::min(radius, h); ++k) addRow(sum, src + size_t(k) * w, w);
    for (int y = 0; y < h; ++y) {
      if (y + radius < h) addRow(sum, src + size_t(y + radius) * w, w);
      if (y - radius - 1 >= 0) subtractRow(sum, src + size_t(y - radius - 1) * w, w);
      divideRow(dst + size_t(y) * w, sum, w, divide);
    }
  };
  for (int k = 0; k < 3; ++k) {
    horizontal(a.data(), tmp.data());
    vertical(tmp.data(), a.data());
  }
}

void boxBlur(std::vector<std::uint8_t>& a, int w, int h, int radius) {
  if (radius <= 0) return;
  const int window = 2 * radius + 1;
  // Up to a window of 15 a sum fits in 16 bits and the 16-bit reciprocal divides exactly, with twice the
  // numbers per register.
  if (window <= 15) {
    const std::uint16_t reciprocal = static_cast<std::uint16_t>((65536u + window - 1) / window);  // window >= 3
    return boxPasses<std::uint16_t>(a, w, h, radius, [reciprocal](std::uint16_t sum) {
      return static_cast<std::uint8_t>((std::uint32_t(sum) * reciprocal) >> 16);
    });
  }
  const std::uint32_t reciprocal = ((1u << 24) + window - 1) / window;
  boxPasses<std::uint32_t>(a, w, h, radius, [reciprocal](std::uint32_t sum) {
    return static_cast<std::uint8_t>((sum * reciprocal) >> 24);
  });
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

void addAlphaRow(std::uint16_t* __restrict acc, const QRgb* __restrict row, int n) {
  eachOfRow(n, [=](int x) { acc[x] = std::uint16_t(acc[x] + (row[x] >> 24)); });
}

// The alpha of a rendered layer, averaged down into the mask: each block's rows are added column by column
// (whole rows at a time, in vector registers), then each block's columns.
std::vector<std::uint8_t> layerMask(const QImage& layer, const MaskGeometry& g) {
  std::vector<std::uint8_t> alpha(size_t(g.width) * g.height, 0);
  const int f = g.factor;
  const int lw = layer.width(), lh = layer.height();
  const int columns = (lw + f - 1) / f;
  std::vector<std::uint16_t> acc(size_t(columns) * f);  // a block's sum is at most 8 * 8 * 255
  const std::uint32_t reciprocal = (1u << 16) / std::uint32_t(f * f) + 1;  // sum / area without dividing
  for (int y = 0; y < lh; y += f) {
    std::fill(acc.begin(), acc.end(), 0);
    for (int dy = 0; dy < f && y + dy < lh; ++dy)
      addAlphaRow(acc.data(), reinterpret_cast<const QRgb*>(layer.constScanLine(y + dy)), lw);
    std::uint8_t* out = alpha.data() + size_t(y / f + g.pad) * g.width + g.pad;
    if (f == 1) {
      const std::uint16_t* a = acc.data();
      eachOfRow(lw, [=](int x) { out[x] = static_cast<std::uint8_t>(a[x]); });
      continue;
    }
    for (int column = 0; column < columns; ++column) {
      std::uint32_t sum = 0;
      for (int k = 0; k < f; ++k) sum += acc[size_t(column) * f + k];
      out[column] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (sum * reciprocal) >> 16));
    }
  }
  return alpha;
}

// Blurs the mask and tints it with the shadow colour.
QImage tintedShadow(std::vector<std::uint8_t>& alpha, const MaskGeometry& g, const ViewColor& color) {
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
  return out;
}

// Puts the shadow of everything drawn in `image` under it. `scale`: device pixels per point where the shadow is.
void castShadowUnder(QImage& image, const ShadowData& d, qreal scale) {
  const MaskGeometry g = maskGeometry(image.size(), d.radius * scale);
  std::vector<std::uint8_t> alpha = layerMask(image, g);
  const QImage shadow = tintedShadow(alpha, g, d.color);
  const qreal dpr = image.devicePixelRatio();
  QPainter p(&image);
  p.setRenderHints(QPainter::SmoothPixmapTransform);
  p.setTransform(QTransform::fromScale(1 / dpr, 1 / dpr));  // device pixels
  p.setCompositionMode(QPainter::CompositionMode_DestinationOver);
  p.drawImage(QRectF(d.x * scale - g.pad * g.factor, d.y * scale - g.pad * g.factor, qreal(shadow.width()) * g.factor,
                     qreal(shadow.height()) * g.factor),
              shadow);
}

bool castsShadow(const ShadowData& d) { return !d.color.isClear() && (d.radius > 0 || d.x != 0 || d.y != 0); }

quint64 hashReal(qreal v) { return quint64(std::llround(v * 64)); }  // 1/64 point is below a device pixel

void hashColor(quint64& h, const ViewColor& c) { hashCombine(h, quint64(c.qcolor().rgba64())); }

void hashPaint(quint64& h, const std::optional<ViewPaint>& paint) {
  if (!paint) return hashCombine(h, 1);
  if (const ViewColor* c = paint->color()) return hashColor(h, *c);
  const LinearGradient& g = *paint->gradient();
  for (const ViewColor& c : g.colors) hashColor(h, c);
  for (qreal v : {g.start.x, g.start.y, g.end.x, g.end.y}) hashCombine(h, hashReal(v));
}

quint64 shapeKey(const ShapeData& d) {
  quint64 h = 0x51a9e;
  hashCombine(h, size_t(d.kind) | size_t(d.strokeInside) << 4);
  hashCombine(h, hashReal(d.cornerRadius));
  hashCombine(h, hashReal(d.lineWidth));
  hashPaint(h, d.fill);
  hashPaint(h, d.stroke);
  return h;
}

// Where a shaped clip cuts differently from its bounding rectangle: the corner squares of a rounded
// rectangle or capsule, grown by a pixel of antialiasing; all of a circle.
void clipCorners(ShapeKind kind, qreal radius, const QRectF& frame, const QTransform& device, std::vector<QRect>& out) {
  if (kind == ShapeKind::rectangle) return;
  if (kind == ShapeKind::circle) {
    out.push_back(device.mapRect(frame).toAlignedRect().adjusted(-1, -1, 1, 1));
    return;
  }
  const qreal d = kind == ShapeKind::capsule ? std::min(frame.width(), frame.height()) / 2
                                             : std::min({radius * 1.28, frame.width() / 2, frame.height() / 2});
  const QSizeF box(d, d);
  for (const QPointF& corner : {frame.topLeft(), QPointF(frame.right() - d, frame.top()),
                                QPointF(frame.left(), frame.bottom() - d), QPointF(frame.right() - d, frame.bottom() - d)})
    out.push_back(device.mapRect(QRectF(corner, box)).toAlignedRect().adjusted(-1, -1, 1, 1));
}

// What a transform node does to its content: scales it about its frame's centre, then moves it.
QTransform transformOf(const LayoutTree::Item& it) {
  const TransformData& t = it.node->as<TransformData>();
  const QPointF c = it.frame.center();
  return QTransform::fromTranslate(-c.x(), -c.y()) * QTransform::fromScale(t.scale, t.scale) *
         QTransform::fromTranslate(c.x() + t.dx, c.y() + t.dy);
}

}  // namespace

static void drawArea(const LayoutTree& tree, int root, QImage& target, const QTransform& toDevice, const QRect& area,
                     const PaintSettings& settings);

// One walk of a tree onto one painter. `exactClips` false: shaped clips are set as their bounding
// rectangles and their corners recorded for a second, exact walk over just those pixels.
class TreePainter {
 public:
  TreePainter(const LayoutTree& tree, QPainter& painter, const PaintSettings& settings, bool exactClips,
              std::optional<QRect> cull)
      : t_(tree), p_(painter), s_(settings), exact_(exactClips), cull_(cull) {}

  // A walk that draws nothing and puts the images of the texts it passes into `out`.
  struct Prepare {
    TextImages* out;
    const LayerImages* drawn;
    RenderCache* cache;
  };
  TreePainter(const LayoutTree& tree, QPainter& painter, const Prepare& prepare, std::optional<QRect> cull)
      : t_(tree), p_(painter), s_(kNoSettings), exact_(true), cull_(cull), prepare_(prepare) {}

  void paint(int i);
  std::vector<QRect> corners;

  // The walk's area (untransformed painter coordinates) is to be cleared before anything is drawn into it;
  // the first image that covers it all is copied in instead.
  void clearFirst(const QRectF& area) {
    fresh_ = true;
    freshArea_ = area;
  }
  void touch();  // clears the area now if nothing has been drawn yet

 private:
  using Item = LayoutTree::Item;
  const Item& item(int i) const { return t_.items_[i]; }
  void paintChildren(int i) {
    for (int c = LayoutTree::firstChild(i); c < item(i).end; c = t_.nextSibling(c)) paint(c);
  }
  void paintLeaf(int i);
  void paintShape(int i);
  void paintText(int i);
  void prepareWalk(int i);
  quint64 textKey(int i, const QTransform& device, QPoint* at, QRectF* box) const;
  QImage makeTextImage(int i, const QTransform& device, const QPoint& at, const QRectF& box) const;
  // The cull rectangle in the painter's coordinates (everything when there is none).
  QRectF cullLogical() const {
    if (!cull_) return QRectF(-1e9, -1e9, 2e9, 2e9);
    return p_.deviceTransform().inverted().mapRect(QRectF(*cull_));
  }
  void paintClip(int i);
  void paintShadow(int i);
  void paintOpacity(int i);
  bool opacityNeedsImage(int i) const;
  void paintTransform(int i);
  void paintLayer(int i);
  // The device pixels the content may touch, and the content drawn into an image over them exactly as it would
  // land there, so that the image is copied back rather than resampled.
  QRect deviceBounds(int content) const { return p_.deviceTransform().mapRect(t_.bounds_[content]).toAlignedRect(); }
  QImage contentImage(int content, const QRect& device);
  void drawInDevicePixels(const QRect& device, const QImage& image);

  const LayoutTree& t_;
  QPainter& p_;
  const PaintSettings& s_;
  bool exact_;
  std::optional<QRect> cull_;
  std::optional<Prepare> prepare_;
  bool fresh_ = false;
  QRectF freshArea_;
  int shapedClips_ = 0;  // path clips in force
  static inline const PaintSettings kNoSettings{};
};

void TreePainter::paint(int i) {
  const Item& it = item(i);
  const QRectF& bounds = t_.bounds_[i];
  if (bounds.isNull()) return;
  if (cull_ && !p_.deviceTransform().mapRect(bounds).intersects(*cull_)) return;
  if (prepare_) return prepareWalk(i);
  const ViewNode& node = *it.node;
  switch (node.kind) {
    case NodeKind::background: {
      const int content = LayoutTree::firstChild(i);
      paint(t_.nextSibling(content));
      paint(content);
      return;
    }
    case NodeKind::clip: return paintClip(i);
    case NodeKind::shadow: return paintShadow(i);
    case NodeKind::opacity: return paintOpacity(i);
    case NodeKind::transform: return paintTransform(i);
    case NodeKind::rasterized: return paintLayer(i);
    default:
      if (traitsOf(node.kind).draws) return paintLeaf(i);
      return paintChildren(i);  // stacks, overlays (content first) and pass-through modifiers
  }
}

void TreePainter::paintLeaf(int i) {
  const Item& it = item(i);
  const ViewNode& node = *it.node;
  const LayoutTree::Environment& env = t_.envs_[it.env];
  switch (node.kind) {
    case NodeKind::divider:
      touch();
      p_.fillRect(it.frame, QColor(128, 128, 128, 64));
      return;
    case NodeKind::shape: return paintShape(i);
    case NodeKind::image: {
      const QImage& image = node.as<ImageData>().image;
      if (image.isNull() || it.frame.isEmpty()) return;
      touch();
      p_.drawImage(it.frame, image);
      return;
    }
    case NodeKind::text:
    case NodeKind::symbol: {
      if (it.text < 0) return;
      if (s_.texts) return paintText(i);
      touch();
      p_.setPen(env.foreground.qcolor());
      drawShapedText(p_, *t_.texts_[it.text], fonts::resolve(env.font), it.frame);
      return;
    }
    default: return;
  }
}

// What a text leaf draws and where its image goes: `at` the image's first device pixel, `box` the logical
// area the image covers (the text's extent with room for glyphs that reach beyond it).
quint64 TreePainter::textKey(int i, const QTransform& device, QPoint* at, QRectF* box) const {
  const Item& it = item(i);
  const ShapedText& text = *t_.texts_[it.text];
  const QPointF origin = text.symbolEm > 0 && !text.layout
                             ? it.frame.center() - QPointF(text.size.width() / 2, text.size.height() / 2)
                             : it.frame.topLeft();
  const qreal room = 2 + text.size.height() / 3;
  *box = QRectF(origin, text.size).adjusted(-room, -room, room, room);
  if (text.layout) *box = box->united(it.frame.adjusted(-2, 0, 2, 0)).intersected(it.frame.adjusted(-2, -1e6, 2, 1e6));
  const SnappedPoint corner = snapToPixel(device.map(box->topLeft()));
  *at = corner.pixel;
  quint64 key = t_.drawingHash(i, it.frame.topLeft());
  hashCombine(key, qHash(text.display) ^ quint64(text.lines) << 40);
  for (qreal v : {box->width(), box->height(), device.m11() * 1024}) hashCombine(key, hashReal(v));
  hashCombine(key, quint64(corner.phaseX) << 8 | quint64(corner.phaseY));
  return key;
}

QImage TreePainter::makeTextImage(int i, const QTransform& device, const QPoint& at, const QRectF& box) const {
  const Item& it = item(i);
  const LayoutTree::Environment& env = t_.envs_[it.env];
  const QRectF extent = device.mapRect(box);
  QImage image(static_cast<int>(std::ceil(extent.right())) - at.x() + 1, static_cast<int>(std::ceil(extent.bottom())) - at.y() + 1,
               QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter q(&image);
  q.setRenderHints(kHints);
  q.setTransform(device * QTransform::fromTranslate(-at.x(), -at.y()));
  q.setPen(env.foreground.qcolor());
  drawShapedText(q, *t_.texts_[it.text], fonts::resolve(env.font), it.frame);
  return image;
}

void TreePainter::paintText(int i) {
  QPoint at;
  QRectF box;
  const QTransform& device = p_.deviceTransform();
  if (device.type() <= QTransform::TxScale) {
    auto found = s_.texts->find(textKey(i, device, &at, &box));
    if (found != s_.texts->end()) return drawInDevicePixels(QRect(at, found->second.size()), found->second);
  }
  if (s_.textMissing) *s_.textMissing = true;
}

// The walk of a prepare: the same transforms and culling as drawing, without drawing; a layer's content is
// walked whole, as it is rasterised whole, unless its image is there already.
void TreePainter::prepareWalk(int i) {
  const Item& it = item(i);
  const NodeKind kind = it.node->kind;
  if (kind == NodeKind::text || kind == NodeKind::symbol) {
    if (it.text < 0) return;
    const QTransform& device = p_.deviceTransform();
    if (device.type() > QTransform::TxScale) return;
    QPoint at;
    QRectF box;
    const quint64 key = textKey(i, device, &at, &box);
    if (prepare_->out->contains(key)) return;
    std::optional<QImage> image = prepare_->cache ? prepare_->cache->find(key) : std::nullopt;
    if (!image) {
      image = makeTextImage(i, device, at, box);
      if (prepare_->cache) prepare_->cache->insert(key, *image);
    }
    prepare_->out->emplace(key, std::move(*image));
    return;
  }
  if (kind == NodeKind::transform) return paintTransform(i);
  if (kind == NodeKind::rasterized) {
    if (prepare_->drawn->contains(i)) return;
    const std::optional<QRect> cull = std::exchange(cull_, std::nullopt);
    paint(LayoutTree::firstChild(i));
    cull_ = cull;
    return;
  }
  if (kind == NodeKind::opacity && it.node->as<OpacityData>().value <= 0) return;
  if (traitsOf(kind).effect) return paint(LayoutTree::firstChild(i));
  if (!traitsOf(kind).draws) paintChildren(i);
}

// A shaped fill or outline is drawn once into an image for its size, look and offset within a device pixel,
// and copied from there after: rows, badges and chips repeat the same few shapes, and a copy costs far less
// than Qt's antialiased path rasteriser. Large or transformed shapes are drawn directly.
void TreePainter::paintShape(int i) {
  const Item& it = item(i);
  const ShapeData& d = it.node->as<ShapeData>();
  if (it.frame.isEmpty()) return;
  const QTransform& t = p_.deviceTransform();
  const bool outline = d.stroke && d.lineWidth > 0 && !d.stroke->isClear();
  const bool plainRect = d.kind == ShapeKind::rectangle && !outline;
  if (!s_.cache || plainRect || t.type() > QTransform::TxScale || t.m11() <= 0 || t.m11() != t.m22()) {
    touch();
    return drawShape(p_, d, it.frame, cullLogical());
  }
  const qreal scale = t.m11();
  const qreal pad = outline ? d.lineWidth / 2 : 0;
  const QRectF device = t.mapRect(it.frame.adjusted(-pad, -pad, pad, pad));
  if (device.width() * device.height() > kMaxSpritePixels) {
    touch();
    return drawShape(p_, d, it.frame, cullLogical());
  }
  // The image starts a pixel out from the outline; the frame sits `origin` into it.
  const SnappedPoint corner = snapToPixel(t.map(it.frame.topLeft()));
  const int margin = static_cast<int>(std::ceil(pad * scale)) + 1;
  const QPointF origin(margin + qreal(corner.phaseX) / kPhases, margin + qreal(corner.phaseY) / kPhases);
  const QPoint first = corner.pixel - QPoint(margin, margin);
  const QRect box(first, QPoint(static_cast<int>(std::ceil(device.right())) + 1, static_cast<int>(std::ceil(device.bottom())) + 1));
  quint64 key = shapeKey(d);
  for (qreal v : {it.frame.width(), it.frame.height(), scale * 1024}) hashCombine(key, hashReal(v));
  hashCombine(key, quint64(corner.phaseX) << 32 | quint64(corner.phaseY));
  hashCombine(key, quint64(box.width()) << 32 | quint64(box.height()));
  std::optional<QImage> sprite = s_.cache->find(key);
  if (!sprite) {
    sprite = QImage(box.size(), QImage::Format_ARGB32_Premultiplied);
    sprite->fill(Qt::transparent);
    QPainter q(&*sprite);
    q.setRenderHints(kHints);
    q.translate(origin);
    q.scale(scale, scale);
    const QRectF local(QPointF(0, 0), it.frame.size());
    drawShape(q, d, local, local.adjusted(-1e6, -1e6, 1e6, 1e6));
    q.end();
    s_.cache->insert(key, *sprite);
  }
  drawInDevicePixels(box, *sprite);
}

void TreePainter::paintClip(int i) {
  const Item& it = item(i);
  const ClipData& d = it.node->as<ClipData>();
  p_.save();
  p_.setClipRect(it.frame, Qt::IntersectClip);
  const bool shaped = d.kind != ShapeKind::rectangle && exact_;
  if (shaped)
    p_.setClipPath(shapeWithin(d.kind, d.cornerRadius, it.frame, cullLogical()), Qt::IntersectClip);
  else if (d.kind != ShapeKind::rectangle)
    clipCorners(d.kind, d.cornerRadius, it.frame, p_.deviceTransform(), corners);
  shapedClips_ += shaped;
  paint(LayoutTree::firstChild(i));
  shapedClips_ -= shaped;
  p_.restore();
}

QImage TreePainter::contentImage(int content, const QRect& device) {
  if (device.isEmpty() || qint64(device.width()) * device.height() > kMaxLayerPixels) return {};
  QImage layer(device.size(), QImage::Format_ARGB32_Premultiplied);
  layer.setDevicePixelRatio(p_.device()->devicePixelRatio());
  PaintSettings inner = s_;
  inner.layers = nullptr;
  drawArea(t_, content, layer, p_.deviceTransform() * QTransform::fromTranslate(-device.left(), -device.top()),
           layer.rect(), inner);
  return layer;
}

void TreePainter::paintShadow(int i) {
  const ShadowData& d = item(i).node->as<ShadowData>();
  const int content = LayoutTree::firstChild(i);
  const QTransform& t = p_.deviceTransform();
  if (!castsShadow(d) || t.type() > QTransform::TxScale || i == s_.shadowUnder) return paint(content);
  // The shadow is cast by the pixels the content draws, text included; made once per look when cached.
  const qreal scale = t.m11();
  const QRect device = deviceBounds(content);
  const QPointF origin = t_.bounds_[content].topLeft(), at = t.map(origin);
  quint64 key = t_.drawingHash(content, origin);
  hashColor(key, d.color);
  for (qreal v : {d.radius, d.x, d.y, scale * 1024, at.x() - device.left(), at.y() - device.top()})
    hashCombine(key, hashReal(v));
  hashCombine(key, quint64(device.width()) << 32 | quint64(device.height()));
  std::optional<QImage> layer, shadow;
  if (s_.cache) {
    layer = s_.cache->find(key);
    shadow = s_.cache->find(key ^ 0x5ad0);
  }
  if (!layer || !shadow) {
    layer = contentImage(content, device);
    if (layer->isNull()) return paint(content);
    const MaskGeometry g = maskGeometry(layer->size(), d.radius * scale);
    std::vector<std::uint8_t> alpha = layerMask(*layer, g);
    shadow = tintedShadow(alpha, g, d.color);
    shadow->setText(QStringLiteral("factor"), QString::number(g.factor));
    shadow->setText(QStringLiteral("margin"), QString::number(g.pad * g.factor));
    if (s_.cache) {
      s_.cache->insert(key, *layer);
      s_.cache->insert(key ^ 0x5ad0, *shadow);
    }
  }
  // The mask's pixels are `factor` device pixels wide; its first lies `margin` device pixels out.
  const int factor = shadow->text(QStringLiteral("factor")).toInt(), margin = shadow->text(QStringLiteral("margin")).toInt();
  const qreal dpr = p_.device()->devicePixelRatio();
  touch();
  p_.save();
  p_.resetTransform();
  p_.drawImage(QRectF((device.left() - margin + d.x * scale) / dpr, (device.top() - margin + d.y * scale) / dpr,
                      qreal(shadow->width()) * factor / dpr, qreal(shadow->height()) * factor / dpr),
               *shadow);
  p_.restore();
  drawInDevicePixels(device, *layer);
}

// A group's opacity needs its content drawn apart unless the content is a single drawn leaf, which cannot
// overlap itself: plain painter opacity is the same as a group there.
bool TreePainter::opacityNeedsImage(int i) const {
  const double v = item(i).node->as<OpacityData>().value;
  if (v <= 0 || v >= 1) return false;
  const int content = LayoutTree::firstChild(i);
  int leaves = 0;
  for (int k = content; k < item(content).end; ++k) {
    const NodeKind kind = item(k).node->kind;
    if (kind == NodeKind::shadow || kind == NodeKind::opacity) return true;
    leaves += traitsOf(kind).draws;
  }
  return leaves > 1;
}

void TreePainter::paintOpacity(int i) {
  const double v = item(i).node->as<OpacityData>().value;
  const int content = LayoutTree::firstChild(i);
  if (v <= 0) return;
  if (v >= 1) return paint(content);
  p_.save();
  p_.setOpacity(p_.opacity() * v);
  if (!opacityNeedsImage(i)) {
    paint(content);
  } else {
    const QRect device = deviceBounds(content);
    const QImage layer = contentImage(content, device);
    if (!layer.isNull()) drawInDevicePixels(device, layer);
  }
  p_.restore();
}

void TreePainter::paintTransform(int i) {
  p_.save();
  p_.setWorldTransform(transformOf(item(i)), true);
  paint(LayoutTree::firstChild(i));
  p_.restore();
}

void TreePainter::drawInDevicePixels(const QRect& device, const QImage& image) {
  const qreal dpr = p_.device()->devicePixelRatio();
  const QRect placed(device.topLeft(), image.size());
  p_.save();
  p_.resetTransform();
  // The first image over the whole of a cleared area is copied in, not blended over the clearing.
  const bool first = fresh_ && shapedClips_ == 0 && placed.contains(*cull_) && p_.opacity() >= 1 &&
                     (p_.clipBoundingRect().adjusted(-0.01, -0.01, 0.01, 0.01).contains(freshArea_) || !p_.hasClipping());
  if (first) {
    fresh_ = false;
    p_.setCompositionMode(QPainter::CompositionMode_Source);
  } else {
    touch();
  }
  p_.drawImage(QRectF(device.x() / dpr, device.y() / dpr, image.width() / dpr, image.height() / dpr), image);
  p_.restore();
}

void TreePainter::touch() {
  if (!fresh_) return;
  fresh_ = false;
  p_.save();
  p_.resetTransform();
  p_.setClipRect(freshArea_, Qt::ReplaceClip);  // the whole area, whatever clip is in force
  p_.setCompositionMode(QPainter::CompositionMode_Source);
  p_.fillRect(freshArea_, Qt::transparent);
  p_.restore();
}

void TreePainter::paintLayer(int i) {
  const int content = LayoutTree::firstChild(i);
  if (s_.layers) {
    // Placed in the whole surface's pixels; the target may be a band of it.
    if (auto found = s_.layers->find(i); found != s_.layers->end())
      return drawInDevicePixels(found->second.device.translated(p_.deviceTransform().map(QPointF(0, 0)).toPoint()),
                                found->second.image);
  }
  if (!s_.cache) return paint(content);
  const LayerPlacement at = layerPlacement(t_, i, p_.deviceTransform());
  if (!at.valid) return paint(content);
  std::optional<QImage> image = s_.cache->find(at.key);
  if (!image) {
    image = rasterizeLayer(t_, i, at, deviceScale(p_), s_);
    s_.cache->insert(at.key, *image);
  }
  drawInDevicePixels(at.device, *image);
}

LayerPlacement layerPlacement(const LayoutTree& tree, int item, const QTransform& t) {
  LayerPlacement at;
  const QRectF bounds = tree.bounds_[LayoutTree::firstChild(item)];
  if (bounds.isEmpty() || t.type() > QTransform::TxScale || t.m11() <= 0 || t.m11() != t.m22()) return at;
  const qreal scale = t.m11();
  const QRectF device = t.mapRect(bounds);
  if (device.width() * device.height() > kMaxLayerPixels / 4) return at;
  const SnappedPoint corner = snapToPixel(device.topLeft());
  at.phaseX = corner.phaseX;
  at.phaseY = corner.phaseY;
  at.device = QRect(corner.pixel, QSize(static_cast<int>(std::ceil(device.width())) + 2,
                                        static_cast<int>(std::ceil(device.height())) + 2));
  at.key = tree.drawingHash(LayoutTree::firstChild(item), bounds.topLeft());
  hashCombine(at.key, hashReal(scale * 1024));
  hashCombine(at.key, quint64(at.phaseX) << 8 | quint64(at.phaseY));
  at.valid = true;
  return at;
}

QImage rasterizeLayer(const LayoutTree& tree, int item, const LayerPlacement& at, qreal scale,
                      const PaintSettings& settings) {
  QImage image(at.device.size(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  // The image's first pixel is exactly where it lands, so the content sits as it would drawn directly.
  const QPointF origin(at.device.left() / scale, at.device.top() / scale);
  PaintSettings inner = settings;
  inner.layers = nullptr;
  // A layer that is one shadowed content (under wrappers that draw nothing themselves) draws the content
  // straight in and then puts the shadow under it, rather than drawing the content apart and both over.
  QTransform device = QTransform::fromTranslate(-origin.x(), -origin.y()) * QTransform::fromScale(scale, scale);
  int shadow = LayoutTree::firstChild(item);
  for (NodeKind kind; (kind = tree.items_[shadow].node->kind) != NodeKind::shadow; shadow = LayoutTree::firstChild(shadow)) {
    if (kind == NodeKind::transform)
      device = transformOf(tree.items_[shadow]) * device;
    else if (!traitsOf(kind).passThrough)
      break;
  }
  const bool underneath = tree.items_[shadow].node->kind == NodeKind::shadow &&
                          castsShadow(tree.items_[shadow].node->as<ShadowData>()) && device.type() <= QTransform::TxScale;
  if (underneath) inner.shadowUnder = shadow;
  renderArea(tree, LayoutTree::firstChild(item), image, origin, image.rect(), inner);
  if (underneath) castShadowUnder(image, tree.items_[shadow].node->as<ShadowData>(), device.m11());
  return image;
}

void drawArea(const LayoutTree& tree, int root, QImage& target, const QTransform& toDevice, const QRect& area,
              const PaintSettings& settings) {
  if (area.isEmpty()) return;
  const qreal dpr = target.devicePixelRatio();
  const auto logical = [dpr](const QRect& r) { return QRectF(r.x() / dpr, r.y() / dpr, r.width() / dpr, r.height() / dpr); };
  const QTransform world = toDevice * QTransform::fromScale(1 / dpr, 1 / dpr);
  QPainter p(&target);
  p.setRenderHints(kHints);
  // One walk per band of rows: Qt's raster engine hands every fill or copy taller than about 96 rows to
  // its thread pool and waits for it, which costs more than the work at these sizes.
  const auto walk = [&](const QRect& r, bool exact) {
    std::vector<QRect> corners;
    for (int top = r.top(); top <= r.bottom(); top += kBandRows) {
      const QRect band(r.left(), top, r.width(), std::min(kBandRows, r.bottom() + 1 - top));
      p.resetTransform();
      p.setClipRect(logical(band));
      p.setTransform(world);
      TreePainter painter(tree, p, settings, exact, band);
      painter.clearFirst(logical(band));
      painter.paint(root);
      painter.touch();
      corners.insert(corners.end(), painter.corners.begin(), painter.corners.end());
    }
    return corners;
  };
  if (tree.nodeCount() == 0) {
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(logical(area), Qt::transparent);
    return;
  }
  QRegion corners;
  for (const QRect& r : walk(area, false)) corners += r;
  for (const QRect& r : corners & area) walk(r, true);
}

void renderArea(const LayoutTree& tree, int root, QImage& target, QPointF origin, const QRect& area,
                const PaintSettings& settings) {
  const qreal dpr = target.devicePixelRatio();
  drawArea(tree, root, target, QTransform::fromTranslate(-origin.x(), -origin.y()) * QTransform::fromScale(dpr, dpr), area,
           settings);
}

void prepareTexts(const LayoutTree& tree, int root, qreal scale, const LayerImages& drawn, std::optional<QRect> area,
                  RenderCache* cache, TextImages& out) {
  if (tree.nodeCount() == 0) return;
  QImage nowhere(1, 1, QImage::Format_ARGB32_Premultiplied);
  nowhere.setDevicePixelRatio(scale);
  QPainter p(&nowhere);
  TreePainter(tree, p, TreePainter::Prepare{&out, &drawn, cache}, area).paint(root);
}

void LayoutTree::paint(QPainter& painter) const {
  if (items_.empty()) return;
  painter.save();
  painter.setRenderHints(kHints);
  TreePainter(*this, painter, PaintSettings{}, true, std::nullopt).paint(0);
  painter.restore();
}

quint64 LayoutTree::drawingHash(int i, QPointF origin) const {
  quint64 h = 0xcbf29ce484222325ULL;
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
        hashCombine(h, shapeKey(node.as<ShapeData>()));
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

QImage renderToImage(const View& root, QSizeF size, qreal devicePixelRatio) {
  const LayoutTree tree(root, size);
  const QSize px(static_cast<int>(std::lround(size.width() * devicePixelRatio)),
                 static_cast<int>(std::lround(size.height() * devicePixelRatio)));
  QImage image(px, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(devicePixelRatio);
  image.fill(Qt::transparent);
  renderArea(tree, 0, image, QPointF(0, 0), image.rect(), PaintSettings{});
  return image;
}

}  // namespace quorvix
