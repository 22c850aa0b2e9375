// Small hand-written stand-ins for the window server, the symbol resolver and Accessibility.
#pragma once

#include "platform/accessibility.h"
#include "platform/window_server.h"
#include "platform/workspace.h"
#include "support/fakes/fake_running_application.h"
#include "windows/accessibility_window_service.h"

#include <QVariantMap>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace quorvix::testing {

// Replaces the platform interfaces behind the window query with tables that a test fills in and
// the query reads through the usual virtual calls. The resolver hands out library handles and
// type-erased functions, and Accessibility answers by element address. The combined desktop at the
// end registers functions that read its fields at the time of the call, so a test can change
// displays, Spaces or the connection after construction. Those functions hold pointers into the
// desktop, which must therefore outlive any service built on it.
class FakeSymbolResolver final : public SymbolResolver {
 public:
  // The size is read before the new key is inserted, so the first library gets handle 1 and the
  // second 2.
  void addLibrary(const std::string& path) { libraries_[path] = libraries_.size() + 1; }
  void removeLibrary(const std::string& path) { libraries_.erase(path); }
  // The function is stored under its exact type, and an any_cast to another type fails. Callers
  // therefore wrap a lambda in the expected function type first.
  template <class Function>
  void addSymbol(const std::string& path, const std::string& name, Function function) {
    if (!libraries_.count(path)) addLibrary(path);
    symbols_[{libraries_.at(path), name}] = std::move(function);
  }
  // The library can still be opened afterwards, which keeps a missing symbol apart from a missing
  // library. An unknown path changes nothing.
  void removeSymbol(const std::string& path, const std::string& name) {
    if (libraries_.count(path)) symbols_.erase({libraries_.at(path), name});
  }
  // Counts attempts, failed ones included. It is atomic because queries may open libraries from
  // several threads.
  std::atomic<int> opens{0};

  std::optional<LibraryHandle> openLibrary(const std::string& path, int mode) override {
    ++opens;
    // A wrong mode looks like a missing library to the caller.
    if (mode != kBindNow) return std::nullopt;
    const auto found = libraries_.find(path);
    if (found == libraries_.end()) return std::nullopt;
    return found->second;
  }
  std::any findSymbol(LibraryHandle library, const std::string& name) override {
    const auto found = symbols_.find({library, name});
    return found == symbols_.end() ? std::any() : found->second;
  }

 private:
  std::map<std::string, LibraryHandle> libraries_;
  std::map<std::pair<LibraryHandle, std::string>, std::any> symbols_;
};

// Ignores the options and window arguments. Until a test sets an answer, it returns an invalid
// QVariant, the same as a null window list.
class FakeWindowServer final : public WindowServer {
 public:
  QVariant answer;
  QVariant copyWindowListInfo(std::uint32_t, CGWindowID) override { return answer; }
};

struct FakeElement final : AXElementObject {
  explicit FakeElement(int tag) : tag(tag) {}
  int tag;
};

// Gives a new object on each call, so two elements with the same tag are still different keys in
// the tables below.
inline AXUIElement makeElement(int tag) { return std::make_shared<const FakeElement>(tag); }

class FakeAccessibility final : public Accessibility {
 public:
  struct Answer {
    AXError error = AXError::success;
    AXAttributeValue value;
  };
  // Attribute reads do not look at this flag; code under test has to ask for trust itself.
  bool trusted = true;
  QList<QRectF> screens;
  std::map<std::int32_t, AXUIElement> applications;
  // The keys are plain addresses and own nothing, so an element must be kept alive elsewhere, as
  // the application and window lists do.
  std::map<std::pair<const AXElementObject*, QString>, Answer> attributes;
  std::map<const AXElementObject*, CGWindowID> windowNumbers;  // answered by _AXUIElementGetWindow

  // Replaces an earlier value or failure. An answer set for AXWindows takes precedence over the
  // window list.
  void set(const AXUIElement& element, const QString& attribute, AXAttributeValue value) {
    attributes[{element.get(), attribute}] = {AXError::success, std::move(value)};
  }
  void fail(const AXUIElement& element, const QString& attribute, AXError error) {
    attributes[{element.get(), attribute}] = {error, {}};
  }
  // A window element with a title, a frame and optionally a window number, listed by its application.
  AXUIElement addWindow(std::int32_t pid, int tag, std::optional<QString> title, std::optional<QRectF> frame,
                        std::optional<CGWindowID> number = std::nullopt) {
    AXUIElement window = makeElement(tag);
    AXAttributeValue::List& list = windowsOf(pid);
    list.push_back(AXAttributeValue(window));
    // A missing title is left unset, so reading it gives noValue and not an empty text.
    if (title) set(window, kAXTitleAttribute, *title);
    if (frame) {
      set(window, kAXPositionAttribute, AXValue::point(frame->topLeft()));
      set(window, kAXSizeAttribute, AXValue::size(frame->size()));
    }
    if (number) windowNumbers[window.get()] = *number;
    return window;
  }
  // Creates the application on first use. From then on AXWindows succeeds, with an empty list if
  // no window was added. The negated pid keeps application tags apart from the positive window
  // tags.
  AXAttributeValue::List& windowsOf(std::int32_t pid) {
    AXUIElement& app = applications[pid];
    if (!app) app = makeElement(-pid);
    return windowLists[app.get()];
  }
  std::map<const AXElementObject*, AXAttributeValue::List> windowLists;  // "AXWindows" unless overridden

  // Installs _AXUIElementGetWindow over `windowNumbers` into the resolver.
  void installWindowNumberFunction(FakeSymbolResolver& resolver) {
    // The table is read on each call, so numbers added after installation are found too.
    resolver.addSymbol(kHIServicesLibraryPath, "_AXUIElementGetWindow",
                       AXUIElementGetWindowFn([this](const AXUIElement& element, CGWindowID* number) {
                         const auto found = windowNumbers.find(element.get());
                         // Leaves the output untouched, as a window added without a number should
                         // give no number at all.
                         if (found == windowNumbers.end()) return AXError::failure;
                         *number = found->second;
                         return AXError::success;
                       }));
  }

  bool isProcessTrusted() override { return trusted; }
  bool isProcessTrustedWithOptions(bool prompt) override {
    if (prompt) promptRequested = true;
    return trusted;
  }
  AXUIElement createApplicationElement(std::int32_t pid) override {
    const auto found = applications.find(pid);
    // An unknown process still gets an element, but a fresh one with no attributes, so reads on it
    // give noValue.
    return found == applications.end() ? makeElement(-pid) : found->second;
  }
  // Looks for an explicit answer first, then for the window list if AXWindows is asked for, and
  // otherwise gives noValue.
  AXError copyAttributeValue(const AXUIElement& element, const QString& attribute, AXAttributeValue& value) override {
    const auto found = attributes.find({element.get(), attribute});
    if (found == attributes.end()) {
      const auto list = windowLists.find(element.get());
      if (attribute != kAXWindowsAttribute || list == windowLists.end()) return AXError::noValue;
      value = list->second;
      return AXError::success;
    }
    // On an error the caller's value stays as it was.
    if (found->second.error == AXError::success) value = found->second.value;
    return found->second.error;
  }
  AXError setMessagingTimeout(const AXUIElement&, float) override { return AXError::success; }
  QList<QRectF> screenFrames() override { return screens; }

  bool promptRequested = false;
};


inline CollectedWindow collected(CGWindowID id, std::optional<QString> title, QRectF bounds = {},
                                 CGSSpaceID space = 1, std::int32_t pid = 100, QString owner = "Owner") {
  CollectedWindow window;
  window.windowID = id;
  window.ownerPID = pid;
  window.ownerName = std::move(owner);
  window.title = std::move(title);
  window.bounds = bounds;
  window.spaceID = space;
  return window;
}

// Window list entries and display dictionaries as the window server spells them.
inline QVariantMap windowEntry(CGWindowID number, std::int32_t pid, const QString& owner,
                               std::optional<QString> title = std::nullopt, QRectF bounds = QRectF(0, 0, 100, 100),
                               QVariant layer = 0) {
  QVariantMap entry{{kCGWindowNumber, number}, {kCGWindowOwnerPID, pid}, {kCGWindowOwnerName, owner},
                    {kCGWindowBounds, dictionaryFromRect(bounds)}};
  if (title) entry[kCGWindowName] = *title;
  // Passing an invalid QVariant leaves the key out, which is how a test gets an entry without a
  // layer.
  if (layer.isValid()) entry[kCGWindowLayer] = layer;
  return entry;
}

// The tests use type 4 for a full-screen Space. An invalid type leaves the key out.
inline QVariantMap space(QVariant id, QVariant type = 0) {
  QVariantMap map{{QStringLiteral("id64"), id}};
  if (type.isValid()) map[QStringLiteral("type")] = type;
  return map;
}

inline QVariantMap display(QVariantList spaces, QVariant currentID = {}) {
  QVariantMap map{{QStringLiteral("Spaces"), spaces}};
  if (currentID.isValid()) map[QStringLiteral("Current Space")] = QVariantMap{{QStringLiteral("id64"), currentID}};
  return map;
}

// A window server with the three private functions over a display list and a window -> Spaces table.
struct FakeWindowServerDesktop {
  FakeSymbolResolver resolver;
  FakeWindowServer windowServer;
  FakeAccessibility accessibility;
  QVariant displays;
  std::map<CGWindowID, QVariantList> spacesOfWindow;
  CGSConnectionID connection = 7;

  FakeWindowServerDesktop() {
    resolver.addSymbol(kSkyLightLibraryPath, "SLSMainConnectionID", SLSMainConnectionIDFn([this] { return connection; }));
    resolver.addSymbol(kSkyLightLibraryPath, "SLSCopyManagedDisplaySpaces",
                       SLSCopyManagedDisplaySpacesFn([this](CGSConnectionID) { return displays; }));
    resolver.addSymbol(kSkyLightLibraryPath, "SLSCopySpacesForWindows",
                       SLSCopySpacesForWindowsFn([this](CGSConnectionID, std::uint32_t mask, const QVariantList& numbers) {
                         // Accepts one window number per call with this mask. Another call shape
                         // gets a null answer, so a change in how the query asks shows up as
                         // missing windows.
                         if (mask != 7 || numbers.size() != 1) return QVariant();
                         const auto found = spacesOfWindow.find(numbers[0].toUInt());
                         // A window not in the table is on no Space, which is an empty list and
                         // not a failed call.
                         return found == spacesOfWindow.end() ? QVariant(QVariantList{}) : QVariant(found->second);
                       }));
    accessibility.installWindowNumberFunction(resolver);
  }
  WindowQueryPlatform platform() { return {&windowServer, &accessibility, &resolver}; }
};

}  // namespace quorvix::testing
