// Font files are registered from the Debian font folders once; resolved fonts are cached by style.
#include "view/view_font.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QStringList>

#include <cmath>
#include <memory>
#include <unordered_map>

namespace quorvix {

// Turns a font description into a QFont with its measurements taken. The family getters and both
// resolve functions call ensureLoaded first, which fills one process-wide registry with three
// family names; resolve and resolveSymbol then look in the registry's cache and build an entry
// only on a miss. Text and symbol fonts share that cache, told apart by the low bits of the key.
// The registry has no lock, so calls must stay on one thread.
ViewFont ViewFont::custom(const QString& name, qreal size) {
  const bool mono = name.compare(QLatin1String("Menlo"), Qt::CaseInsensitive) == 0 ||
                    name.compare(QLatin1String("DejaVu Sans Mono"), Qt::CaseInsensitive) == 0;
  return system(size, FontWeight::regular, mono ? FontDesign::monospaced : FontDesign::standard);
}

namespace fonts {
namespace {

// Entries are not erased, and each font sits behind its own pointer, so a reference handed out by
// resolve() stays valid while the map grows.
struct Registry {
  bool loaded = false;
  QString system;
  QString mono;
  QString symbols;
  std::unordered_map<quint64, std::unique_ptr<ResolvedFont>> cache;
};

Registry& registry() {
  static Registry r;
  return r;
}

// First family the files register, or empty when none of them could be read.
QString registerFiles(const QString& folder, const QStringList& names) {
  QString family;
  for (const QString& name : names) {
    const QString path = QDir(folder).filePath(name);
    if (!QFile::exists(path)) continue;
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0) continue;
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    // The first family name is the one kept, but the loop goes on because the remaining files
    // still have to be registered.
    if (family.isEmpty() && !families.isEmpty()) family = families.first();
  }
  return family;
}

// An empty result means that neither the files nor the font database supplied the family; baseFont
// then takes the application's default family.
QString installedOr(const QString& family, const QString& fallback) {
  if (!family.isEmpty()) return family;
  return QFontDatabase::hasFamily(fallback) ? fallback : QString();
}

QFont::Weight qtWeight(FontWeight w) {
  switch (w) {
    case FontWeight::ultraLight: return QFont::ExtraLight;
    case FontWeight::thin: return QFont::Thin;
    case FontWeight::light: return QFont::Light;
    case FontWeight::regular: return QFont::Normal;
    case FontWeight::medium: return QFont::Medium;
    case FontWeight::semibold: return QFont::DemiBold;
    case FontWeight::bold: return QFont::Bold;
    case FontWeight::heavy: return QFont::ExtraBold;
    case FontWeight::black: return QFont::Black;
  }
  return QFont::Normal;
}

std::unique_ptr<ResolvedFont> makeResolved(const QFont& font) {
  auto r = std::make_unique<ResolvedFont>(ResolvedFont{font, QFontMetricsF(font)});
  r->ascent = r->metrics.ascent();
  r->descent = r->metrics.descent();
  // A negative leading counts as zero: height 16 with leading 2 gives 18, with leading -1 it stays
  // 16.
  r->lineHeight = r->metrics.height() + std::max<qreal>(0, r->metrics.leading());
  r->ellipsisWidth = r->metrics.horizontalAdvance(QString(QChar(0x2026)));
  return r;
}

QFont baseFont(const QString& family, int pixelSize) {
  QFont f(family.isEmpty() ? QFont().family() : family);
  f.setPixelSize(std::max(1, pixelSize));
  // Unhinted outlines keep measured widths the same at every device pixel ratio.
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

}  // namespace

void ensureLoaded() {
  Registry& r = registry();
  if (r.loaded) return;
  // Set before the files are read and not reset on failure, so missing fonts are not searched for
  // again on each call.
  r.loaded = true;
  const QString inter = QStringLiteral("/usr/share/fonts/opentype/inter");
  r.system = installedOr(registerFiles(inter, {"Inter-Regular.otf", "Inter-Thin.otf", "Inter-ExtraLight.otf",
                                               "Inter-Light.otf", "Inter-Medium.otf", "Inter-SemiBold.otf",
                                               "Inter-Bold.otf", "Inter-ExtraBold.otf", "Inter-Black.otf"}),
                         QStringLiteral("Inter"));
  r.mono = installedOr(registerFiles(QStringLiteral("/usr/share/fonts/truetype/dejavu"),
                                     {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf"}),
                       QStringLiteral("DejaVu Sans Mono"));
  r.symbols = installedOr(registerFiles(QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont"),
                                        {"MaterialIcons-Regular.ttf"}),
                          QStringLiteral("Material Icons"));
}

QString systemFamily() {
  ensureLoaded();
  return registry().system;
}

QString monospacedFamily() {
  ensureLoaded();
  return registry().mono;
}

QString symbolFamily() {
  ensureLoaded();
  return registry().symbols;
}

// Pixel size starts at bit 16 and the weight at bit 2; bit 0 marks monospaced. Semibold (5)
// monospaced at 13 gives 13 * 65536 + 20 + 1 = 851989. resolve() must round the size and pick the
// face by the same rules, or one key would stand for two different fonts.
quint64 cacheKey(const ViewFont& font) {
  const int pixelSize = static_cast<int>(std::lround(font.size()));
  const bool mono = font.design() == FontDesign::monospaced;
  return (quint64(pixelSize) << 16) | (quint64(font.fontWeight()) << 2) | (mono ? 1u : 0u);
}

const ResolvedFont& resolve(const ViewFont& font) {
  ensureLoaded();
  Registry& r = registry();
  const int pixelSize = static_cast<int>(std::lround(font.size()));
  const bool mono = font.design() == FontDesign::monospaced;
  const quint64 key = cacheKey(font);
  auto it = r.cache.find(key);
  if (it != r.cache.end()) return *it->second;
  QFont f = baseFont(mono ? r.mono : r.system, pixelSize);
  f.setWeight(qtWeight(font.fontWeight()));
  return *r.cache.emplace(key, makeResolved(f)).first->second;
}

const ResolvedFont& resolveSymbol(int pixelSize) {
  ensureLoaded();
  Registry& r = registry();
  // Bit 1 is left clear by cacheKey, so a symbol font cannot be mistaken for a text font of the
  // same size.
  const quint64 key = (quint64(pixelSize) << 16) | 2u;
  auto it = r.cache.find(key);
  if (it != r.cache.end()) return *it->second;
  return *r.cache.emplace(key, makeResolved(baseFont(r.symbols, pixelSize))).first->second;
}

}  // namespace fonts
}  // namespace quorvix
