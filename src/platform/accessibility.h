// The Accessibility interface as the window query and the activation see it: trust, application
// elements, attribute values (with AX values of a type), error codes, the private window-number function,
// and the screens.
#pragma once

#include "platform/ax_element.h"
#include "platform/window_server.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace quorvix {

enum class AXError : std::int32_t {
  success = 0,
  failure = -25200,
  illegalArgument = -25201,
  invalidUIElement = -25202,
  invalidUIElementObserver = -25203,
  cannotComplete = -25204,
  attributeUnsupported = -25205,
  actionUnsupported = -25206,
  notificationUnsupported = -25207,
  notImplemented = -25208,
  notificationAlreadyRegistered = -25209,
  notificationNotRegistered = -25210,
  apiDisabled = -25211,
  noValue = -25212,
  parameterizedAttributeUnsupported = -25213,
  notEnoughPrecision = -25214,
};

enum class AXValueType : std::int32_t { illegal = 0, cgPoint = 1, cgSize = 2, cgRect = 3, cfRange = 4, axError = 5 };

// An AXValue: a geometry value tagged with its type. The reported type and the payload normally agree;
// mislabelled() builds one that does not, as a misbehaving application can answer.
class AXValue {
 public:
  using Payload = std::variant<std::monostate, QPointF, QSizeF, QRectF>;

  static AXValue point(QPointF value) { return AXValue(AXValueType::cgPoint, value); }
  static AXValue size(QSizeF value) { return AXValue(AXValueType::cgSize, value); }
  static AXValue rect(QRectF value) { return AXValue(AXValueType::cgRect, value); }
  static AXValue mislabelled(AXValueType reported, Payload payload) { return AXValue(reported, payload); }

  // AXValueGetType.
  AXValueType type() const { return type_; }
  // AXValueGetValue: succeeds only for the value's own type with a payload of that type.
  std::optional<QPointF> pointValue() const { return unpack<QPointF>(AXValueType::cgPoint); }
  std::optional<QSizeF> sizeValue() const { return unpack<QSizeF>(AXValueType::cgSize); }
  std::optional<QRectF> rectValue() const { return unpack<QRectF>(AXValueType::cgRect); }

 private:
  AXValue(AXValueType type, Payload payload) : type_(type), payload_(payload) {}
  template <class T>
  std::optional<T> unpack(AXValueType wanted) const {
    if (type_ != wanted) return std::nullopt;
    if (const T* value = std::get_if<T>(&payload_)) return *value;
    return std::nullopt;
  }

  AXValueType type_;
  Payload payload_;
};

// A copied attribute value: nothing, a text, a number, a Boolean, an element, an AXValue or an array.
class AXAttributeValue {
 public:
  using List = std::vector<AXAttributeValue>;
  using Storage = std::variant<std::monostate, QString, double, bool, AXUIElement, AXValue, List>;

  AXAttributeValue() = default;
  // Implicit from any alternative, as the system's values convert freely to their common type.
  template <class T, class = std::enable_if_t<!std::is_same_v<std::decay_t<T>, AXAttributeValue> &&
                                              std::is_constructible_v<Storage, T>>>
  AXAttributeValue(T&& value) : storage_(std::forward<T>(value)) {}  // NOLINT(google-explicit-constructor)

  bool isNone() const { return std::holds_alternative<std::monostate>(storage_); }
  const QString* text() const { return std::get_if<QString>(&storage_); }
  const double* number() const { return std::get_if<double>(&storage_); }
  const bool* boolean() const { return std::get_if<bool>(&storage_); }
  const AXUIElement* element() const { return std::get_if<AXUIElement>(&storage_); }
  const AXValue* axValue() const { return std::get_if<AXValue>(&storage_); }
  const List* list() const { return std::get_if<List>(&storage_); }
  const Storage& storage() const { return storage_; }

 private:
  Storage storage_;
};

inline const QString kAXWindowsAttribute = QStringLiteral("AXWindows");
inline const QString kAXTitleAttribute = QStringLiteral("AXTitle");
inline const QString kAXPositionAttribute = QStringLiteral("AXPosition");
inline const QString kAXSizeAttribute = QStringLiteral("AXSize");

// The Accessibility calls. Reads are synchronous requests to the target application; callable from any
// thread.
class Accessibility {
 public:
  virtual ~Accessibility() = default;

  // AXIsProcessTrusted.
  virtual bool isProcessTrusted() = 0;
  // AXIsProcessTrustedWithOptions with kAXTrustedCheckOptionPrompt set to `prompt`.
  virtual bool isProcessTrustedWithOptions(bool prompt) = 0;
  // AXUIElementCreateApplication.
  virtual AXUIElement createApplicationElement(std::int32_t processIdentifier) = 0;
  // AXUIElementCopyAttributeValue: `value` is written only on success.
  virtual AXError copyAttributeValue(const AXUIElement& element, const QString& attribute,
                                     AXAttributeValue& value) = 0;
  // AXUIElementSetMessagingTimeout; 0 restores the default timeout.
  virtual AXError setMessagingTimeout(const AXUIElement& element, float seconds) = 0;
  // AXUIElementSetAttributeValue.
  virtual AXError setAttributeValue(const AXUIElement& element, const QString& attribute,
                                    const AXAttributeValue& value) {
    (void)element, (void)attribute, (void)value;
    return AXError::notImplemented;
  }
  // AXUIElementPerformAction.
  virtual AXError performAction(const AXUIElement& element, const QString& action) {
    (void)element, (void)action;
    return AXError::notImplemented;
  }
  // AXUIElementCopyElementAtPosition: the element at (x, y) in global top-left coordinates; `element`
  // is written only on success.
  virtual AXError copyElementAtPosition(const AXUIElement& application, float x, float y, AXUIElement& element) {
    (void)application, (void)x, (void)y, (void)element;
    return AXError::notImplemented;
  }

  // The screens' frames in the screens' own coordinates (origin at the bottom left of the main screen),
  // in the system's order.
  virtual QList<QRectF> screenFrames() = 0;
};

// The private Accessibility functions of HIServices, found through a SymbolResolver.
inline constexpr char kHIServicesLibraryPath[] =
    "/System/Library/Frameworks/ApplicationServices.framework/Versions/A/Frameworks/HIServices.framework/"
    "Versions/A/HIServices";

// _AXUIElementGetWindow: writes the window server's number of a window element.
using AXUIElementGetWindowFn = std::function<AXError(const AXUIElement&, CGWindowID*)>;
// _AXUIElementCreateWithRemoteToken: the element a remote token names, or null. The caller owns it.
using AXUIElementCreateWithRemoteTokenFn = std::function<AXUIElement(const QByteArray&)>;
inline constexpr std::size_t kRemoteTokenSize = 20;
inline constexpr std::uint32_t kRemoteTokenMagic = 0x636F636F;
// GetProcessForPID (also exported as _GetProcessForPID): 0 and the serial number, or an error status.
using GetProcessForPIDFn = std::function<std::int32_t(std::int32_t, ProcessSerialNumber*)>;
inline constexpr std::int32_t kProcNotFound = -600;

inline const QString kAXRoleAttribute = QStringLiteral("AXRole");
inline const QString kAXParentAttribute = QStringLiteral("AXParent");
inline const QString kAXWindowAttribute = QStringLiteral("AXWindow");
inline const QString kAXFocusedWindowAttribute = QStringLiteral("AXFocusedWindow");
inline const QString kAXMinimizedAttribute = QStringLiteral("AXMinimized");
inline const QString kAXFrontmostAttribute = QStringLiteral("AXFrontmost");
inline const QString kAXMainWindowAttribute = QStringLiteral("AXMainWindow");
inline const QString kAXMainAttribute = QStringLiteral("AXMain");
inline const QString kAXFocusedAttribute = QStringLiteral("AXFocused");
inline const QString kAXWindowRole = QStringLiteral("AXWindow");
inline const QString kAXRaiseAction = QStringLiteral("AXRaise");

}  // namespace quorvix
