// The Accessibility half of a window activation: finding the target window's element, raising it and
// checking, with retries, that its application reports it as focused.
#include "windows/activation_target_path.h"
#include "windows/accessibility_window_snapshot.h"
#include "windows/collected_window.h"
#include "windows/window_activation_service.h"

#include <cmath>

namespace quorvix {
namespace {

// Finds the Accessibility element of a window to activate, raises it, and repeats this after
// successive delays until the application reports that window as focused. verifyActivation drives
// the loop: it calls findTargetElement afresh on each try, raises the result, waits, then tests
// the focused window with elementMatchesWindow. Whether axGetWindow_ is available and the window
// has a windowServerID decides if identity rests on window numbers or on frames. The outcome is
// logged as one line of text.
QString windowNumberText(const std::optional<CGWindowID>& number) {
  return number ? QString::number(*number) : QStringLiteral("nil");
}

}  // namespace

QString activationTargetPathText(ActivationTargetPath path) {
  switch (path) {
    case ActivationTargetPath::storedElement:
      return QStringLiteral("stored-element");
    case ActivationTargetPath::hitTest:
      return QStringLiteral("hit-test");
    case ActivationTargetPath::exactID:
      return QStringLiteral("exact-id");
    case ActivationTargetPath::bestMatch:
      return QStringLiteral("best-match");
    case ActivationTargetPath::firstFallback:
      break;
  }
  return QStringLiteral("first-fallback");
}

// Absent covers a missing lookup function, a null element and a failed call. Compared with a known
// number, an absent one is unequal, so callers can compare directly without first testing for
// failure.
std::optional<CGWindowID> WindowActivationService::windowIDOf(const AXUIElement& element) const {
  if (!axGetWindow_ || !element) return std::nullopt;
  CGWindowID number = 0;
  if ((*axGetWindow_)(element, &number) != AXError::success) return std::nullopt;
  return number;
}

std::optional<QString> WindowActivationService::stringAttribute(const AXUIElement& element,
                                                                const QString& attribute) const {
  AXAttributeValue value;
  if (platform_.accessibility->copyAttributeValue(element, attribute, value) != AXError::success) return std::nullopt;
  if (const QString* text = value.text()) return *text;
  return std::nullopt;
}

// When numbers can be compared they decide alone: a failed or different number is a mismatch even
// if the frames agree. Frames are used only when the number or the lookup function is missing, and
// a window without bounds then matches nothing.
bool WindowActivationService::elementMatchesWindow(const AXUIElement& element, const SwitcherWindow& window) const {
  if (window.windowServerID && axGetWindow_) return windowIDOf(element) == window.windowServerID;
  if (!window.bounds) return false;
  const std::optional<QRectF> frame = accessibilityFrame(*platform_.accessibility, element);
  return frame && framesMatch(*frame, *window.bounds);
}

// How far this may guess depends on the window's number. Without one, it accepts ever weaker
// evidence and ends at the first listed element. With one, it returns only an element that passes
// elementMatchesWindow or has that exact number, since a guess could raise a different window of
// the same application.
ActivationTarget WindowActivationService::findTargetElement(const AXUIElement& applicationElement,
                                                            const SwitcherWindow& window) const {
  if (window.accessibilityElement) {
    // With no number to check against, the stored element is taken as it is, without asking
    // whether it still matches.
    if (!window.windowServerID) return {window.accessibilityElement, ActivationTargetPath::storedElement};
    if (elementMatchesWindow(window.accessibilityElement, window))
      return {window.accessibilityElement, ActivationTargetPath::storedElement};
  }

  const std::vector<AXUIElement> elements = accessibilityWindowElements(*platform_.accessibility, applicationElement);
  if (elements.empty()) return {};

  if (!window.windowServerID) {
    // Title and frame come first because they compare every listed window; the hit test looks at a
    // single point and can meet another window lying over it.
    if (AXUIElement best = bestMatchingElement(elements, window)) return {best, ActivationTargetPath::bestMatch};
    if (AXUIElement hit = hitTestElement(applicationElement, window)) return {hit, ActivationTargetPath::hitTest};
    return {elements.front(), ActivationTargetPath::firstFallback};
  }
  // A stored element could still be accepted by its frame above, but listed elements cannot be
  // told apart by number without the function, so the search ends with no target.
  if (!axGetWindow_) return {};
  for (const AXUIElement& element : elements)
    if (windowIDOf(element) == window.windowServerID) return {element, ActivationTargetPath::exactID};
  return {};
}

// Uses the same weights as windowMatchScore, but against live elements. A null result means that
// every element scored 0, which sends findTargetElement on to the hit test.
AXUIElement WindowActivationService::bestMatchingElement(const std::vector<AXUIElement>& elements,
                                                         const SwitcherWindow& window) const {
  const std::optional<QString> wanted = normalizedTitle(window.title);
  AXUIElement best;
  int bestScore = 0;
  for (const AXUIElement& element : elements) {
    const std::optional<QString> title = normalizedTitle(stringAttribute(element, kAXTitleAttribute));
    int score = titleMatchScore(wanted, title);
    if (window.bounds) {
      const std::optional<QRectF> frame = accessibilityFrame(*platform_.accessibility, element);
      if (frame && framesMatch(*frame, *window.bounds)) score += kFrameMatchScore;
    }
    // The comma operator keeps both assignments under the one condition; split into two statements
    // without braces, the score would be updated for every element.
    if (score > bestScore) best = element, bestScore = score;
  }
  return best;
}

AXUIElement WindowActivationService::hitTestElement(const AXUIElement& applicationElement,
                                                    const SwitcherWindow& window) const {
  // A frame with no area has no usable centre. Otherwise a frame at 100, 200 sized 800 by 600 is
  // probed at 500, 500.
  if (!window.bounds || !(window.bounds->width() > 0) || !(window.bounds->height() > 0)) return nullptr;
  const QPointF centre = window.bounds->center();
  AXUIElement hit;
  if (platform_.accessibility->copyElementAtPosition(applicationElement, static_cast<float>(centre.x()),
                                                     static_cast<float>(centre.y()), hit) != AXError::success ||
      !hit)
    return nullptr;
  AXUIElement containing = windowElementContaining(hit);
  // The point may belong to another window of the application that overlaps the target, so the
  // window found there must still match before it is used.
  if (!containing || !elementMatchesWindow(containing, window)) return nullptr;
  return containing;
}

// Tries the cheapest answers first: the element itself, then its window attribute, then a climb
// through its parents. A missing or unreadable parent ends the climb with null.
AXUIElement WindowActivationService::windowElementContaining(const AXUIElement& element) const {
  if (stringAttribute(element, kAXRoleAttribute) == kAXWindowRole) return element;
  AXAttributeValue value;
  if (platform_.accessibility->copyAttributeValue(element, kAXWindowAttribute, value) == AXError::success)
    if (const AXUIElement* window = value.element(); window && *window) return *window;
  AXUIElement current = element;
  // The limit also ends the climb if the parent links form a loop. The first pass tests the
  // starting element again, so a limit of n tests n - 1 ancestors.
  for (int level = 0; level < kWindowClimbLimit; ++level) {
    if (stringAttribute(current, kAXRoleAttribute) == kAXWindowRole) return current;
    AXAttributeValue parent;
    if (platform_.accessibility->copyAttributeValue(current, kAXParentAttribute, parent) != AXError::success)
      return nullptr;
    const AXUIElement* next = parent.element();
    if (!next || !*next) return nullptr;
    current = *next;
  }
  return nullptr;
}

// Individual failures are ignored, because applications may refuse some of these requests;
// verifyActivation judges by the focused window read afterwards. The window leaves the minimized
// state before it is raised, and the raise is repeated once the focus and main attributes have
// been set.
void WindowActivationService::raiseWindow(const AXUIElement& windowElement,
                                          const AXUIElement& applicationElement) const {
  Accessibility& accessibility = *platform_.accessibility;
  accessibility.setAttributeValue(windowElement, kAXMinimizedAttribute, false);
  accessibility.setAttributeValue(applicationElement, kAXFrontmostAttribute, true);
  accessibility.performAction(windowElement, kAXRaiseAction);
  accessibility.setAttributeValue(applicationElement, kAXFocusedWindowAttribute, windowElement);
  accessibility.setAttributeValue(applicationElement, kAXMainWindowAttribute, windowElement);
  accessibility.setAttributeValue(windowElement, kAXMainAttribute, true);
  accessibility.setAttributeValue(windowElement, kAXFocusedAttribute, true);
  accessibility.performAction(windowElement, kAXRaiseAction);
}

std::optional<CGWindowID> WindowActivationService::focusedWindowID(const AXUIElement& applicationElement) const {
  AXAttributeValue value;
  if (platform_.accessibility->copyAttributeValue(applicationElement, kAXFocusedWindowAttribute, value) !=
      AXError::success)
    return std::nullopt;
  const AXUIElement* focused = value.element();
  if (!focused || !*focused) return std::nullopt;
  return windowIDOf(*focused);
}

// Numbers are read when the text is built, so the focused one may differ from what a check just
// before saw. A target without a number prints as 0, while an unreadable matched or focused number
// prints as nil.
QString WindowActivationService::resultText(bool verified, const std::optional<ActivationTarget>& target,
                                            const SwitcherWindow& window,
                                            const AXUIElement& applicationElement) const {
  const bool hasElement = target && target->element;
  return QStringLiteral("activation result verified=") + (verified ? QStringLiteral("true") : QStringLiteral("false")) +
         QStringLiteral(" path=") + (hasElement ? activationTargetPathText(target->path) : QStringLiteral("none")) +
         QStringLiteral(" targetWindowID=") + QString::number(window.windowServerID.value_or(0)) +
         QStringLiteral(" matchedWindowID=") +
         windowNumberText(hasElement ? windowIDOf(target->element) : std::nullopt) +
         QStringLiteral(" focusedWindowID=") + windowNumberText(focusedWindowID(applicationElement));
}

// The reference parameters are not copied into the coroutine, so the caller must keep the objects
// alive until the task finishes. Cancellation seen after a sleep ends the task without a result
// line.
Task<> WindowActivationService::verifyActivation(const SwitcherWindow& window, const AXUIElement& applicationElement,
                                                 const RunningApplicationRef& application, bool windowServerFocus,
                                                 bool activated, const ActivationTarget& initialTarget,
                                                 const CancellationToken& token) {
  Executor& executor = *platform_.executor;
  Accessibility& accessibility = *platform_.accessibility;
  std::optional<ActivationTarget> last;
  if (initialTarget) last = initialTarget;
  for (const Duration delay : kActivationVerifyDelays) {
    co_await sleepFor(executor, delay, token);
    if (token.isCancelled()) co_return;
    // Searched again on every try, since the window's element may appear or change between delays.
    // A try that finds nothing leaves the last known target in place for the final log line.
    const ActivationTarget found = findTargetElement(applicationElement, window);
    if (!found) continue;
    // When the window server has already handled focus, only the raise is sent; otherwise the full
    // sequence of attributes is set as well.
    if (windowServerFocus) accessibility.performAction(found.element, kAXRaiseAction);
    else raiseWindow(found.element, applicationElement);
    // The focus change may take effect after the calls return, so reading it at once could report
    // the previous window.
    co_await sleepFor(executor, kActivationRaiseSettleDelay, token);
    if (token.isCancelled()) co_return;
    AXAttributeValue focused;
    if (accessibility.copyAttributeValue(applicationElement, kAXFocusedWindowAttribute, focused) == AXError::success)
      if (const AXUIElement* element = focused.element(); element && *element && elementMatchesWindow(*element, window)) {
        log(resultText(true, found, window, applicationElement));
        co_return;
      }
    last = found;
  }
  log(resultText(false, last, window, applicationElement));
  // Reached only when no try was verified. Activating the whole application is the last resort,
  // skipped if the caller reports that it was already activated.
  if (!token.isCancelled() && !activated) application->activate(0);
}

}  // namespace quorvix
