/*
 * Draws the onboarding page from the current permission state and keeps that state fresh while the
 * page is shown. OnboardingView::body takes the state once per build, so the rows, the button
 * titles and the footer agree with each other. OnboardingPresence is the other half: showing it
 * asks for the permissions and starts a repeating refresh of the service, whose result the page
 * picks up the next time its body is built. Button actions and timer hold the service weakly, so
 * neither keeps it alive.
 */
#include "app/onboarding_view.h"

namespace quorvix {
namespace {

// The system's semantic colours of the appearance, as the onboarding view uses them.
struct OnboardingColors {
  // The initialisers in of() fill these fields by position, so their order here must match both
  // lists there.
  ViewColor windowBackground;
  ViewColor controlBackground;
  // The two text colours and the separator are partly transparent black or white, so they take on
  // some of whatever background lies beneath.
  ViewColor primary;
  ViewColor secondary;
  ViewColor separator;

  static OnboardingColors of(const ThemeAppearance& appearance) {
    // Only the light scheme is tested for; any other gets the dark set.
    if (appearance.scheme == ColorScheme::light)
      return {ViewColor::rgb255(236, 236, 236), ViewColor::rgb255(255, 255, 255), ViewColor::rgb255(0, 0, 0, 0.85),
              ViewColor::rgb255(0, 0, 0, 0.5), ViewColor::rgb255(0, 0, 0, 0.1)};
    return {ViewColor::rgb255(50, 50, 50), ViewColor::rgb255(30, 30, 30), ViewColor::rgb255(255, 255, 255, 0.85),
            ViewColor::rgb255(255, 255, 255, 0.55), ViewColor::rgb255(255, 255, 255, 0.1)};
  }
};

// These three accents stay outside OnboardingColors because they are the same in both appearances.
const ViewColor kBlue = ViewColor::rgb255(0, 122, 255);
const ViewColor kGreen = ViewColor::rgb255(52, 199, 89);
const ViewColor kRed = ViewColor::rgb255(255, 59, 48);

// One permission's line on the page. The caller decides the wording and the action, while
// isGranted alone picks the symbol, its colour and whether the button responds.
struct PermissionRow {
  QString title;
  QString description;
  bool isGranted = false;
  // Not derived from isGranted, so the caller has to pass a title that fits the state.
  QString actionTitle;
  std::function<void()> action;
  // Names the whole row; the button gets the same text with "-button" added, so it must be unique
  // on the page.
  QString tag;

  View body(const OnboardingColors& colors) const {
    // A bordered, small button; a granted row's button is disabled.
    const View button = Text(actionTitle)
                            .font(ViewFont::system(11))
                            .foreground(colors.primary)
                            .padding(EdgeInsets{3, 8, 3, 8})
                            .background(RoundedRectangle(5).fill(colors.controlBackground))
                            .overlay(RoundedRectangle(5).strokeBorder(colors.separator.opacity(3.0), 1))
                            .opacity(isGranted ? 0.45 : 1.0)
                            .onTap(action, !isGranted)
                            .tag(tag + QStringLiteral("-button"));
    // The spacer sits between the texts and the button, which keeps the button at the far edge
    // whatever the length of the description.
    return HStack(VerticalAlignment::center, {},
                  {VStack(HorizontalAlignment::leading, 4,
                          {HStack(VerticalAlignment::center, {},
                                  {SymbolImage(isGranted ? QStringLiteral("checkmark.circle.fill")
                                                         : QStringLiteral("xmark.circle.fill"))
                                       .foreground(isGranted ? kGreen : kRed),
                                   Text(title).fontWeight(FontWeight::medium).foreground(colors.primary)}),
                           Text(description)
                               .font(ViewFont::caption())
                               .foreground(colors.secondary)
                               .fixedSize(false, true)}),
                   Spacer(), button})
        .padding(Edges::vertical, 8)
        .tag(tag);
  }
};

}  // namespace

View OnboardingView::body(const SwitcherViewEnvironment& env) const {
  const OnboardingColors colors = OnboardingColors::of(env.appearance);
  // Without a service the page is still drawn, from a default PermissionState, and the buttons
  // then do nothing because the weak pointer is empty.
  const PermissionState state = permissionService ? permissionService->state() : PermissionState{};
  // The actions live on inside the returned view, so a strong pointer in them would keep the
  // service alive as long as that view.
  const std::weak_ptr<SystemPermissionService> weak = permissionService;

  // The row is filled by position: title, description, granted, button title, action, tag.
  const PermissionRow accessibility{
      QStringLiteral("Accessibility Access"),
      QStringLiteral("Required to inspect apps and bring the selected window to the front."),
      state.hasAccessibilityPermission,
      state.hasAccessibilityPermission ? QStringLiteral("Granted") : QStringLiteral("Open Settings"),
      [weak] {
        // A tap changes nothing in this view. The row turns to granted only when a later build
        // reads a state that says so.
        if (const auto service = weak.lock()) service->openSystemSettings(SystemPermissionService::accessibilitySettingsURLs());
      },
      QStringLiteral("onboarding-row-accessibility")};
  const PermissionRow screenRecording{
      QStringLiteral("Screen Recording"),
      QStringLiteral("Optional. macOS may label this as Screen & System Audio Recording, but Quorvix does not "
                     "record, save, or upload screen or audio contents."),
      state.hasScreenRecordingPermission,
      state.hasScreenRecordingPermission ? QStringLiteral("Granted") : QStringLiteral("Request Access"),
      [weak] {
        // This row asks the service for the permission directly, where the Accessibility row opens
        // the settings.
        if (const auto service = weak.lock()) service->requestScreenRecordingPermission();
      },
      QStringLiteral("onboarding-row-screen-recording")};

  // Capturing by reference is enough, as the lambda is used only while body runs and does not go
  // into the view.
  const auto caption = [&](const QString& text) {
    return Text(text)
        .font(ViewFont::caption())
        .foreground(colors.secondary)
        .multilineTextAlignment(TextAlignment::center)
        .fixedSize(false, true);
  };
  View footer;
  // Accessibility alone chooses the footer. With it granted and Screen Recording not, the granted
  // summary still appears, and only its middle line changes to mention untitled placeholders.
  if (state.hasAccessibilityPermission) {
    footer = VStack(HorizontalAlignment::center, 6,
                    {caption(QStringLiteral("Permissions granted. Press Option+Tab to open the switcher.")),
                     caption(state.hasScreenRecordingPermission
                                 ? QStringLiteral("Screen Recording is enabled, so cross-space and full-screen window "
                                                  "titles can be more complete.")
                                 : QStringLiteral("Screen Recording is optional, but without it some windows may "
                                                  "appear as untitled placeholders."))
                         .tag(QStringLiteral("onboarding-screen-recording-note")),
                     caption(QStringLiteral("Some advanced actions may ask for additional automation access later."))})
                 .tag(QStringLiteral("onboarding-granted-summary"));
  } else {
    footer = caption(QStringLiteral("If you just allowed access, return here after System Settings updates the "
                                    "permission state."))
                 .tag(QStringLiteral("onboarding-pending-hint"));
  }

  // Both rows and the page use the one set of colours picked above, so a single build cannot mix
  // the two appearances.
  return VStack(HorizontalAlignment::center, 20,
                {SymbolImage(QStringLiteral("shield.checkered")).font(ViewFont::system(60)).foreground(kBlue),
                 Text(QStringLiteral("Welcome to Quorvix"))
                     .font(ViewFont::system(26, FontWeight::bold))
                     .foreground(colors.primary),
                 Text(QStringLiteral("Quorvix needs Accessibility permission to control windows. Screen Recording is "
                                     "optional and improves window titles and metadata across Spaces and full-screen "
                                     "apps."))
                     .font(ViewFont::body())
                     .multilineTextAlignment(TextAlignment::center)
                     .foreground(colors.secondary)
                     .fixedSize(false, true),
                 VStack(HorizontalAlignment::leading, 15, {accessibility.body(colors), screenRecording.body(colors)})
                     .padding()
                     .background(colors.controlBackground)
                     .clipShape(RoundedRectangle(10)),
                 footer})
      .padding(30)
      // At least 400 high: with this build's fonts the content needs a little more than that.
      .frame({.width = kWidth, .minHeight = kHeight})
      .background(colors.windowBackground)
      .tag(QStringLiteral("onboarding"));
}

// A service must be given: setShown(true) calls it without a null check, unlike the view, which
// accepts none.
OnboardingPresence::OnboardingPresence(Executor& executor, std::shared_ptr<SystemPermissionService> permissionService)
    : executor_(executor), permissionService_(std::move(permissionService)) {}

// Ends a refresh that is still running; if nothing is shown, the call returns at once.
OnboardingPresence::~OnboardingPresence() { setShown(false); }

void OnboardingPresence::setShown(bool shown) {
  // Repeating the current value does nothing, so a second showing neither asks again nor starts
  // another timer. Hiding uses the timer without a check and so relies on isShown() being true
  // only while there is one.
  if (shown == isShown()) return;
  if (!shown) {
    // Cancelled before the handle is let go, so that stopping the refresh does not depend on what
    // dropping the handle does.
    refreshTimer_->cancel();
    refreshTimer_.reset();
    return;
  }
  // Asked once per showing; the timer below only refreshes and does not ask again.
  permissionService_->requestOnboardingPermissions();
  std::weak_ptr<SystemPermissionService> weak = permissionService_;
  // The callback captures the weak pointer and not this object, so a tick cannot reach a destroyed
  // presence, and one that comes after the service is gone does nothing.
  refreshTimer_ = executor_.repeating(kRefreshInterval, [weak] {
    if (const auto service = weak.lock()) service->refresh(false, false);
  });
}

}  // namespace quorvix
