// The simulated Accessibility interface.
#include "platform/sim/sim_accessibility.h"

namespace quorvix::sim {
namespace {

const QString kRole = QStringLiteral("AXRole");
const QString kSubrole = QStringLiteral("AXSubrole");
const QString kMinimized = QStringLiteral("AXMinimized");
const QString kFocusedWindow = QStringLiteral("AXFocusedWindow");

const SimAXElement* simElement(const AXUIElement& element) {
  return dynamic_cast<const SimAXElement*>(element.get());
}

QString describe(const SimAXElement& element) {
  return element.kind == SimAXElement::Kind::application
             ? QStringLiteral("app %1").arg(element.pid)
             : QStringLiteral("window %1").arg(element.number);
}

}  // namespace

bool SimAXElement::sameElement(const AXElementObject& other) const {
  const auto* sim = dynamic_cast<const SimAXElement*>(&other);
  return sim && sim->kind == kind && sim->pid == pid && sim->number == number;
}

SimAccessibility::SimAccessibility(SimDesktop& desktop, SimSymbolResolver& symbols, SimCallLog* log)
    : desktop_(desktop), log_(log) {
  symbols.addSymbol(kHIServicesLibraryPath, "_AXUIElementGetWindow",
                    AXUIElementGetWindowFn([this](const AXUIElement& element, CGWindowID* number) {
                      return windowNumber(element, number);
                    }));
}

AXUIElement SimAccessibility::applicationElement(ProcessID pid) {
  return std::make_shared<const SimAXElement>(SimAXElement::Kind::application, pid, 0);
}

AXUIElement SimAccessibility::windowElement(ProcessID pid, WindowNumber number) {
  return std::make_shared<const SimAXElement>(SimAXElement::Kind::window, pid, number);
}

std::optional<WindowNumber> SimAccessibility::windowNumberOf(const AXUIElement& element) {
  const SimAXElement* sim = simElement(element);
  if (!sim || sim->kind != SimAXElement::Kind::window) return std::nullopt;
  return sim->number;
}

void SimAccessibility::failApplicationAttribute(ProcessID pid, const QString& attribute, AXError error) {
  std::lock_guard lock(faultsMutex_);
  overrides_[{{SimAXElement::Kind::application, static_cast<std::uint64_t>(pid)}, attribute}] = {error, {}};
}

void SimAccessibility::failWindowAttribute(WindowNumber number, const QString& attribute, AXError error) {
  std::lock_guard lock(faultsMutex_);
  overrides_[{{SimAXElement::Kind::window, number}, attribute}] = {error, {}};
}

void SimAccessibility::overrideApplicationAttribute(ProcessID pid, const QString& attribute, AXAttributeValue value) {
  std::lock_guard lock(faultsMutex_);
  overrides_[{{SimAXElement::Kind::application, static_cast<std::uint64_t>(pid)}, attribute}] = {std::nullopt,
                                                                                                 std::move(value)};
}

void SimAccessibility::overrideWindowAttribute(WindowNumber number, const QString& attribute, AXAttributeValue value) {
  std::lock_guard lock(faultsMutex_);
  overrides_[{{SimAXElement::Kind::window, number}, attribute}] = {std::nullopt, std::move(value)};
}

void SimAccessibility::failWindowNumber(WindowNumber number) {
  std::lock_guard lock(faultsMutex_);
  failingWindowNumbers_.insert(number);
}

void SimAccessibility::clearFaults() {
  std::lock_guard lock(faultsMutex_);
  overrides_.clear();
  failingWindowNumbers_.clear();
}

int SimAccessibility::trustPromptsShown() const {
  std::lock_guard lock(faultsMutex_);
  return trustPrompts_;
}

void SimAccessibility::log(QString entry) {
  if (log_) log_->append(std::move(entry));
}

bool SimAccessibility::isProcessTrusted() {
  if (log_) log(QStringLiteral("AXIsProcessTrusted()"));
  return desktop_.withState([](const DesktopState& state) { return state.permissions.accessibilityTrusted; });
}

bool SimAccessibility::isProcessTrustedWithOptions(bool prompt) {
  if (log_) log(QStringLiteral("AXIsProcessTrustedWithOptions(prompt: %1)").arg(prompt ? "true" : "false"));
  const bool trusted =
      desktop_.withState([](const DesktopState& state) { return state.permissions.accessibilityTrusted; });
  if (prompt && !trusted) {
    std::lock_guard lock(faultsMutex_);
    ++trustPrompts_;
  }
  return trusted;
}

AXUIElement SimAccessibility::createApplicationElement(std::int32_t processIdentifier) {
  return applicationElement(processIdentifier);
}

std::optional<SimAccessibility::Override> SimAccessibility::overrideFor(const SimAXElement& element,
                                                                        const QString& attribute) const {
  const Target target{element.kind, element.kind == SimAXElement::Kind::application
                                        ? static_cast<std::uint64_t>(element.pid)
                                        : static_cast<std::uint64_t>(element.number)};
  std::lock_guard lock(faultsMutex_);
  if (overrides_.empty()) return std::nullopt;
  const auto found = overrides_.find({target, attribute});
  if (found == overrides_.end()) return std::nullopt;
  return found->second;
}

AXError SimAccessibility::copyAttributeValue(const AXUIElement& element, const QString& attribute,
                                             AXAttributeValue& value) {
  const SimAXElement* sim = simElement(element);
  if (log_) log(QStringLiteral("AXUIElementCopyAttributeValue(%1, %2)").arg(sim ? describe(*sim) : "?", attribute));
  if (!sim) return AXError::illegalArgument;
  return desktop_.withState([&](const DesktopState& state) {
    if (!state.permissions.accessibilityTrusted) return AXError::apiDisabled;
    if (const std::optional<Override> injected = overrideFor(*sim, attribute)) {
      if (injected->error) return *injected->error;
      value = injected->value;
      return AXError::success;
    }
    return sim->kind == SimAXElement::Kind::application ? readApplication(state, *sim, attribute, value)
                                                         : readWindow(state, *sim, attribute, value);
  });
}

AXError SimAccessibility::readApplication(const DesktopState& state, const SimAXElement& element,
                                          const QString& attribute, AXAttributeValue& value) {
  const ApplicationState* application = state.findApplication(element.pid);
  if (!application) return AXError::cannotComplete;
  if (attribute == kAXWindowsAttribute) {
    AXAttributeValue::List windows;
    for (const WindowState& window : state.windows)
      if (window.ownerPID == element.pid && window.accessibilityListed)
        windows.emplace_back(windowElement(element.pid, window.number));
    value = std::move(windows);
    return AXError::success;
  }
  if (attribute == kAXTitleAttribute) {
    if (!application->localizedName) return AXError::noValue;
    value = *application->localizedName;
    return AXError::success;
  }
  if (attribute == kRole) {
    value = QStringLiteral("AXApplication");
    return AXError::success;
  }
  if (attribute == kFocusedWindow) {
    if (!application->focusedWindow) return AXError::noValue;
    value = windowElement(element.pid, *application->focusedWindow);
    return AXError::success;
  }
  return AXError::attributeUnsupported;
}

AXError SimAccessibility::readWindow(const DesktopState& state, const SimAXElement& element,
                                     const QString& attribute, AXAttributeValue& value) {
  const WindowState* window = index_.find(state, element.number);
  if (!window || window->ownerPID != element.pid) return AXError::invalidUIElement;
  if (attribute == kAXTitleAttribute) {
    if (!window->accessibilityTitle) return AXError::noValue;
    value = *window->accessibilityTitle;
    return AXError::success;
  }
  if (attribute == kAXPositionAttribute || attribute == kAXSizeAttribute) {
    if (!window->accessibilityFrame) return AXError::noValue;
    if (attribute == kAXPositionAttribute)
      value = AXValue::point(window->accessibilityFrame->topLeft());
    else
      value = AXValue::size(window->accessibilityFrame->size());
    return AXError::success;
  }
  if (attribute == kRole) {
    value = QStringLiteral("AXWindow");
    return AXError::success;
  }
  if (attribute == kSubrole) {
    value = window->subrole;
    return AXError::success;
  }
  if (attribute == kMinimized) {
    value = window->minimized;
    return AXError::success;
  }
  return AXError::attributeUnsupported;
}

AXError SimAccessibility::setMessagingTimeout(const AXUIElement& element, float seconds) {
  if (log_) log(QStringLiteral("AXUIElementSetMessagingTimeout(%1)").arg(seconds));
  return simElement(element) && seconds >= 0 ? AXError::success : AXError::illegalArgument;
}

QList<QRectF> SimAccessibility::screenFrames() {
  return desktop_.withState([](const DesktopState& state) {
    QList<QRectF> frames;
    if (state.displays.empty()) return frames;
    const DisplayState* main = &state.displays.front();
    for (const DisplayState& display : state.displays)
      if (display.isMain) main = &display;
    // Flip about the main display: its bottom edge is y 0 and y grows upwards.
    const double mainBottom = main->frame.bottom();
    const auto flipped = [&](const QRectF& frame) {
      return QRectF(frame.x(), mainBottom - frame.bottom(), frame.width(), frame.height());
    };
    frames.append(flipped(main->frame));
    for (const DisplayState& display : state.displays)
      if (&display != main) frames.append(flipped(display.frame));
    return frames;
  });
}

AXError SimAccessibility::windowNumber(const AXUIElement& element, CGWindowID* number) {
  const SimAXElement* sim = simElement(element);
  if (log_) log(QStringLiteral("_AXUIElementGetWindow(%1)").arg(sim ? describe(*sim) : "?"));
  if (!sim || !number) return AXError::illegalArgument;
  if (sim->kind != SimAXElement::Kind::window) return AXError::failure;
  {
    std::lock_guard lock(faultsMutex_);
    if (failingWindowNumbers_.count(sim->number)) return AXError::cannotComplete;
  }
  const bool exists = desktop_.withState([&](const DesktopState& state) {
    const WindowState* window = index_.find(state, sim->number);
    return window && window->ownerPID == sim->pid;
  });
  if (!exists) return AXError::invalidUIElement;
  *number = sim->number;
  return AXError::success;
}

}  // namespace quorvix::sim
