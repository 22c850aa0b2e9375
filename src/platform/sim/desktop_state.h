// The simulated desktop's model: a plain tree of values that the simulated OS calls read and change.
#pragma once

#include "platform/workspace.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace quorvix::sim {

using DisplayID = std::uint32_t;
using SpaceID = std::uint64_t;
using WindowNumber = std::uint32_t;
using ProcessID = std::int32_t;

inline constexpr int kOrdinarySpaceType = 0;
inline constexpr int kFullScreenSpaceType = 4;

struct SpaceState {
  SpaceID id = 0;                 // "id64" and "ManagedSpaceID"
  int type = kOrdinarySpaceType;  // any integer; only 0 and 4 are desktop and full-screen Spaces
};

struct DisplayState {
  DisplayID id = 0;
  QRectF frame;  // global coordinates, origin at the top left of the main display
  bool isMain = false;
  QString uuid;                     // the display identifier the window server uses for the display
  std::vector<SpaceState> spaces;   // in the window server's order
  std::optional<SpaceID> currentSpace;  // absent: the display reports no current Space
};

struct ApplicationState {
  ProcessID pid = 0;
  std::optional<QString> bundleIdentifier;
  std::optional<QString> localizedName;
  QImage icon;  // null: the system gives no icon
  ActivationPolicy activationPolicy = ActivationPolicy::regular;
  bool hidden = false;
  bool active = false;  // at most one application is active: the frontmost one
  // The window its Accessibility interface reports as focused ("AXFocusedWindow"), when any.
  std::optional<WindowNumber> focusedWindow;
  // Model path of the application's bundle, when it has one ("/Applications/Mail.app").
  std::optional<QString> bundlePath;
  // Identity of this process instance for RunningApplication handles; 0 until the desktop assigns one
  // (it does so for every application it meets, so code adding an application may leave it 0).
  std::uint64_t serial = 0;
};

struct WindowState {
  WindowNumber number = 0;  // kCGWindowNumber; unique
  ProcessID ownerPID = 0;   // an application of the state
  int layer = 0;            // kCGWindowLayer
  std::optional<QString> title;  // kCGWindowName; absent: the entry has no name
  QRectF bounds;                 // kCGWindowBounds
  std::vector<SpaceID> spaces;   // every Space the window is on; empty: the lookup answers none
  bool minimized = false;
  // Accessibility view of the window.
  bool accessibilityListed = true;           // listed in the owner's "AXWindows"
  std::optional<QString> accessibilityTitle;  // "AXTitle"; absent: no title attribute
  std::optional<QRectF> accessibilityFrame;   // "AXPosition" + "AXSize"; absent: unreadable
  QString subrole = QStringLiteral("AXStandardWindow");
};

struct InstalledBundleState {
  QString path;  // model path of the bundle folder, "~" already expanded ("/Applications/Mail.app")
  QVariantMap info;  // the Info.plist dictionary
  // When set, written as the Info.plist instead of `info` (malformed plists); empty: no Info.plist.
  std::optional<QByteArray> rawInfoPlist;
};

struct VolumeState {
  QString mountPath;  // model path ("/Volumes/Backup")
  std::optional<QString> name;  // localized volume name; absent: none given
  bool isVolume = true;
  std::optional<bool> internal;   // absent: not given
  std::optional<bool> ejectable;  // absent: not given
  bool removable = false;
  bool local = true;
  bool hidden = false;            // hidden volumes are skipped by the mounted-volume listing
  bool valuesReadable = true;     // false: its resource values cannot be read
  bool inUse = false;             // files on it are open: unmounting it is refused
};

struct FileEntryState {
  QString path;  // model path, "~" already expanded
  bool isDirectory = true;
  QByteArray contents;  // files only
};

struct PermissionsState {
  bool accessibilityTrusted = false;
  bool screenRecordingGranted = false;
};

struct DesktopState {
  QString homeDirectory = QStringLiteral("/Users/demo");  // model path
  std::vector<DisplayState> displays;          // the window server's display order
  std::vector<ApplicationState> applications;  // the workspace's order
  std::vector<WindowState> windows;            // window-list order, front to back
  std::vector<InstalledBundleState> installedBundles;
  std::vector<VolumeState> volumes;
  std::vector<FileEntryState> files;
  PermissionsState permissions;
  // The System Settings deep link opened last ("x-apple.systempreferences:…"); none until one opens.
  std::optional<QString> systemSettingsLink;
  // URL scheme -> bundle identifier of the application that opens it ("https" -> default browser).
  std::map<QString, QString> urlSchemeHandlers;
  std::uint64_t nextSerial = 1;

  ApplicationState* findApplication(ProcessID pid);
  const ApplicationState* findApplication(ProcessID pid) const;
  WindowState* findWindow(WindowNumber number);
  const WindowState* findWindow(WindowNumber number) const;
  DisplayState* findDisplayOfSpace(SpaceID space);
  const DisplayState* findDisplayOfSpace(SpaceID space) const;
  const InstalledBundleState* findBundle(const QString& bundleIdentifier) const;
  const ApplicationState* frontmostApplication() const;
  // One of the window's Spaces is current on its display; a window listed under no Space counts as on it.
  bool isOnCurrentSpace(const WindowState& window) const;
  // Makes this application the only active one; false when no such process runs.
  bool setFrontmost(ProcessID pid);
};

}  // namespace quorvix::sim
