// The renderer's internal entry points, shared by the plain paint, the offscreen picture and the retained
// renderer.
#pragma once

#include "view/layout_tree.h"
#include "view/render_cache.h"

#include <unordered_map>

namespace quorvix {

// Images of repaint boundaries by item with the device pixels they land on, drawn in place of their content
// when composing.
struct PlacedLayer {
  QRect device;
  QImage image;
};
using LayerImages = std::unordered_map<int, PlacedLayer>;

// Text drawn into images ahead, on the main thread, by a key of its look and sub-pixel offset: drawing off
// the main thread takes text from here, since Qt's font engines belong to the thread that prepared the glyphs.
using TextImages = std::unordered_map<quint64, QImage>;

struct PaintSettings {
  RenderCache* cache = nullptr;          // shadows and layers kept across frames; none: drawn afresh
  const LayerImages* layers = nullptr;   // boundaries already rasterised
  const TextImages* texts = nullptr;     // text drawn from these; none: drawn with Qt here
  bool* textMissing = nullptr;           // set when a text had no image (the caller draws the area again)
  int shadowUnder = -1;                  // this shadow node draws its content only; the caller casts it
};

// Draws into `out`, on the main thread, every text that drawing item `root` at `scale` (within `area`, device
// pixels) draws, the content of boundaries in `drawn` excepted (their images are used as they are).
void prepareTexts(const LayoutTree& tree, int root, qreal scale, const LayerImages& drawn, std::optional<QRect> area,
                  RenderCache* cache, TextImages& out);

// Where the image of repaint boundary `item` lands under `deviceTransform`: whole device pixels, the
// content's offset within its first pixel (in 64ths) the image is made for, and the content key.
struct LayerPlacement {
  QRect device;
  int phaseX = 0;
  int phaseY = 0;
  quint64 key = 0;
  bool valid = false;  // false: too large or transformed; the content is drawn directly
};
LayerPlacement layerPlacement(const LayoutTree& tree, int item, const QTransform& deviceTransform);

// The content of repaint boundary `item` drawn into its own image for `placement`.
QImage rasterizeLayer(const LayoutTree& tree, int item, const LayerPlacement& placement, qreal scale,
                      const PaintSettings& settings);

// Draws item `root` into `area` (device pixels) of `target`, clearing that area first; `origin` is the
// logical point at the target's top left. Shaped clips act as rectangles at first; the corners they cut
// are then cleared and drawn again with the exact clip.
void renderArea(const LayoutTree& tree, int root, QImage& target, QPointF origin, const QRect& area,
                const PaintSettings& settings);

}  // namespace quorvix
