// Palette colours: the opacity product and resolution to drawable colours in either scheme.
#include "themes/theme_color.h"

#include <gtest/gtest.h>

#include <QPalette>

#include "themes/theme_fields.h"

namespace quorvix {
namespace {

// QColor keeps 16 bits per channel.
constexpr double kQColorPrecision = 1e-4;

TEST(ThemeColor, OpacityMultipliesTheOpacityItCarries) {
  struct Case {
    ThemeColor color;
    double expected;
  };
  const Case cases[] = {
      {ThemeColor::srgb(10, 20, 30).opacity(0.5), 0.5},
      {ThemeColor::srgb(10, 20, 30, 0.5).opacity(0.5), 0.25},
      {ThemeColor::white().opacity(0.5).opacity(0.4).opacity(0.5), 0.1},
      {ThemeColor::systemPurple().opacity(0.75).opacity(0.2), 0.15},
      {ThemeColor::clear().opacity(0.5), 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(c.color.alpha(), c.expected) << ::testing::PrintToString(c.color);
    EXPECT_NEAR(c.color.resolved(ColorScheme::dark).alphaF(), c.expected, kQColorPrecision);
  }
  // The factor changes nothing but the opacity.
  EXPECT_EQ(ThemeColor::srgb(1, 2, 3, 0.8).opacity(0.5), ThemeColor::srgb(1, 2, 3, 0.4));
  EXPECT_EQ(ThemeColor::systemAccent().opacity(0.5).kind(), ThemeColor::Kind::systemAccent);
}

TEST(ThemeColor, SrgbResolvesToItsComponentsInEitherScheme) {
  const ThemeColor color = ThemeColor::srgb(255, 128, 0, 0.25);
  for (ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
    const QColor resolved = color.resolved(scheme);
    EXPECT_EQ(resolved, resolved.toRgb());
    EXPECT_EQ(resolved.red(), 255);
    EXPECT_EQ(resolved.green(), 128);
    EXPECT_EQ(resolved.blue(), 0);
    EXPECT_NEAR(resolved.alphaF(), 0.25, kQColorPrecision);
  }
  EXPECT_EQ(ThemeColor::clear().resolved(ColorScheme::light).alpha(), 0);
  // A product above 1 draws opaque rather than as an invalid colour.
  const QColor over = ThemeColor::white().opacity(2).resolved(ColorScheme::dark);
  EXPECT_TRUE(over.isValid());
  EXPECT_EQ(over.alpha(), 255);
}

TEST(ThemeColor, SystemColoursFollowTheAppearance) {
  for (ThemeColor color : {ThemeColor::systemBlue(), ThemeColor::systemPurple(),
                           ThemeColor::systemSecondary(), ThemeColor::systemAccent()}) {
    SCOPED_TRACE(::testing::PrintToString(color));
    EXPECT_TRUE(color.isSystem());
    EXPECT_NE(color.resolved(ColorScheme::dark), color.resolved(ColorScheme::light));
  }
  // Secondary text reads light on dark and dark on light.
  EXPECT_GT(ThemeColor::systemSecondary().resolved(ColorScheme::dark).lightnessF(), 0.5f);
  EXPECT_LT(ThemeColor::systemSecondary().resolved(ColorScheme::light).lightnessF(), 0.5f);
  // A system colour's own opacity multiplies with the factor.
  const double ownAlpha = ThemeColor::systemSecondary().resolved(ColorScheme::dark).alphaF();
  EXPECT_NEAR(ThemeColor::systemSecondary().opacity(0.5).resolved(ColorScheme::dark).alphaF(), ownAlpha * 0.5,
              kQColorPrecision);
}

TEST(ThemeColor, AccentComesFromTheAppearance) {
  const ThemeColor accent = ThemeColor::systemAccent().opacity(0.5);
  // Without a user accent it is the platform blue.
  EXPECT_EQ(ThemeColor::systemAccent().resolved(ColorScheme::dark),
            ThemeColor::systemBlue().resolved(ColorScheme::dark));

  const QColor red = accent.resolved(ThemeAppearance{ColorScheme::light, QColor(255, 0, 0)});
  EXPECT_EQ(red.rgb(), QColor(255, 0, 0).rgb());
  EXPECT_NEAR(red.alphaF(), 0.5, kQColorPrecision);

  QPalette palette;
  palette.setColor(QPalette::Active, QPalette::Highlight, QColor(0, 200, 100));
  const ThemeAppearance appearance = ThemeAppearance::fromPalette(ColorScheme::dark, palette);
  EXPECT_EQ(accent.resolved(appearance).rgb(), QColor(0, 200, 100).rgb());
  // Only the accent takes the palette's colour.
  EXPECT_EQ(ThemeColor::systemBlue().resolved(appearance),
            ThemeColor::systemBlue().resolved(ColorScheme::dark));
}

}  // namespace
}  // namespace quorvix
