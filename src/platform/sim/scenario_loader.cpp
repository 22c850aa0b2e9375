/*
 * Turns a JSON scenario into a DesktopState, or into one error that names the source, the place in
 * the document and the problem. A Parser fills the state section by section in a fixed order,
 * because windows refer to Spaces and applications declared elsewhere, and focused windows can be
 * checked only once the windows are known. Its helpers record a problem through fail and return
 * false, and their callers stop at once, so the first problem found is the one reported. Reading
 * from disk adds a size-limited file read and then takes the same path, with the file's folder as
 * the base for relative image names.
 */
#include "platform/sim/scenario_loader.h"

#include "platform/property_list.h"
#include "platform/regular_file.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>

namespace quorvix::sim {

// Gives, for example, "desk.json: windows[2].pid: no application has pid 7". The location is
// dropped when empty, as it is for invalid JSON or an unreadable file.
QString ScenarioError::message() const {
  QString text = file;
  if (!location.isEmpty()) text += QStringLiteral(": ") + location;
  return text + QStringLiteral(": ") + problem;
}

namespace {

// Scenario files and the images they name; far beyond any real one.
constexpr qint64 kMaxFileSize = 64 * kMebibyte;

// Locations grow as the parser descends: "windows[2]" and "pid" give "windows[2].pid". Root keys
// have an empty base, which must not leave a leading dot.
QString child(const QString& base, const QString& key) {
  return base.isEmpty() ? key : base + QLatin1Char('.') + key;
}
QString item(const QString& base, qsizetype index) {
  return base + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
}

QImage tileIcon(const QColor& color) {
  QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has uninitialised pixels, so the margin and the corners outside the rounded tile
  // would show garbage without this.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(4, 4, 56, 56), 12, 12);
  painter.fillPath(path, color);
  return image;
}

// Converts a JSON value of an Info.plist to its property-list value: whole numbers become integers.
QVariant plistValue(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Double: {
      const double d = value.toDouble();
      // 3.0 becomes the integer 3, while 3.5 stays a double. The limit lies just under 2^53
      // (9007199254740992), up to which a double holds whole numbers exactly, and it also keeps
      // the cast within qint64. Larger whole numbers stay doubles.
      if (std::floor(d) == d && std::fabs(d) < 9.0e15) return QVariant::fromValue<qint64>(static_cast<qint64>(d));
      return d;
    }
    case QJsonValue::Array: {
      QVariantList list;
      for (const auto& element : value.toArray()) list.append(plistValue(element));
      return list;
    }
    case QJsonValue::Object: {
      QVariantMap map;
      const QJsonObject object = value.toObject();
      for (auto it = object.begin(); it != object.end(); ++it) map.insert(it.key(), plistValue(it.value()));
      return map;
    }
    default:
      // Texts, booleans and null have no nested values to convert, so Qt's own conversion is
      // enough.
      return value.toVariant();
  }
}

// One instance serves one run: the error, the state and the lookup maps start empty and are never
// reset, and a successful run moves the state out.
class Parser {
 public:
  Parser(QString file, QString baseDirectory) : file_(std::move(file)), base_(std::move(baseDirectory)) {}

  ScenarioParseResult run(const QByteArray& json) {
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
      fail({}, QStringLiteral("invalid JSON at offset %1: %2").arg(parseError.offset).arg(parseError.errorString()));
    } else if (!doc.isObject()) {
      fail({}, QStringLiteral("the document must be a JSON object"));
    } else {
      parseRoot(doc.object());
    }
    // The error decides the result, not the return values of the steps, so a partly filled state
    // is never handed out.
    if (failed()) return {std::nullopt, error_};
    return {std::move(state_), {}};
  }

 private:
  // The problem text doubles as the error flag, so a call to fail with an empty problem would go
  // unnoticed.
  bool failed() const { return !error_.problem.isEmpty(); }
  // Keeps the first error and ignores later ones. The result is false in both cases, so a caller
  // can record a problem and leave with a single return statement.
  bool fail(const QString& where, const QString& problem) {
    if (!failed()) error_ = {file_, where, problem};
    return false;
  }

  // Refusing unknown keys turns a misspelling such as "minimised" into an error instead of a
  // silent default. A key added to a section must also be added to the list its parser passes
  // here.
  bool onlyKeys(const QJsonObject& object, const QString& where, std::initializer_list<const char*> keys) {
    for (auto it = object.begin(); it != object.end(); ++it) {
      bool known = false;
      for (const char* key : keys) known = known || it.key() == QLatin1String(key);
      if (!known) return fail(child(where, it.key()), QStringLiteral("unknown key"));
    }
    return true;
  }

  // Writes out only on success. Null is not an object, so it is refused like any other wrong type.
  bool object(const QJsonValue& value, const QString& where, QJsonObject& out) {
    if (!value.isObject()) return fail(where, QStringLiteral("must be an object"));
    out = value.toObject();
    return true;
  }
  // An absent key gives an empty array.
  bool array(const QJsonObject& parent, const QString& key, const QString& where, QJsonArray& out) {
    const QJsonValue value = parent.value(key);
    // Only a missing key is undefined. An explicit null goes on to the type check and is refused.
    if (value.isUndefined()) return true;
    if (!value.isArray()) return fail(child(where, key), QStringLiteral("must be an array"));
    out = value.toArray();
    return true;
  }

  // Both limits are inclusive. The value is compared as a double before the cast, so the cast
  // cannot overflow as long as the limits passed in fit qint64.
  bool integer(const QJsonValue& value, const QString& where, double min, double max, qint64& out) {
    // 3 and 3.0 are the same number here and pass; 3.5 and the text "3" do not.
    if (!value.isDouble() || std::floor(value.toDouble()) != value.toDouble())
      return fail(where, QStringLiteral("must be an integer"));
    const double d = value.toDouble();
    if (d < min || d > max) return fail(where, QStringLiteral("is out of range"));
    out = static_cast<qint64>(d);
    return true;
  }
  bool requiredInteger(const QJsonObject& o, const QString& key, const QString& where, double min, double max,
                       qint64& out) {
    if (!o.contains(key)) return fail(child(where, key), QStringLiteral("is required"));
    return integer(o.value(key), child(where, key), min, max, out);
  }
  // An absent key leaves out as it was, so the caller's initial value is the default. A null is
  // present and fails as a non-integer.
  bool optionalInteger(const QJsonObject& o, const QString& key, const QString& where, double min, double max,
                       qint64& out) {
    if (!o.contains(key)) return true;
    return integer(o.value(key), child(where, key), min, max, out);
  }
  // The caller's value is the default here too. Null is refused, unlike in optionalBoolean,
  // because a plain bool has no way to say "not given".
  bool boolean(const QJsonObject& o, const QString& key, const QString& where, bool& out) {
    const QJsonValue value = o.value(key);
    if (value.isUndefined()) return true;
    if (!value.isBool()) return fail(child(where, key), QStringLiteral("must be true or false"));
    out = value.toBool();
    return true;
  }
  // Null means the same as an absent key: out stays without a value, which the model keeps apart
  // from false.
  bool optionalBoolean(const QJsonObject& o, const QString& key, const QString& where, std::optional<bool>& out) {
    const QJsonValue value = o.value(key);
    if (value.isUndefined() || value.isNull()) return true;
    if (!value.isBool()) return fail(child(where, key), QStringLiteral("must be true or false"));
    out = value.toBool();
    return true;
  }
  // Absent or null: no text.
  bool optionalText(const QJsonObject& o, const QString& key, const QString& where, std::optional<QString>& out) {
    const QJsonValue value = o.value(key);
    if (value.isUndefined() || value.isNull()) return true;
    if (!value.isString()) return fail(child(where, key), QStringLiteral("must be a text or null"));
    // An empty text is stored as a present value, so "title": "" is a window with an empty title,
    // while null is a window without one.
    out = value.toString();
    return true;
  }
  // For texts that must say something: null and "" both fail, with a different message from an
  // absent key.
  bool requiredText(const QJsonObject& o, const QString& key, const QString& where, QString& out) {
    const QJsonValue value = o.value(key);
    if (value.isUndefined()) return fail(child(where, key), QStringLiteral("is required"));
    if (!value.isString() || value.toString().isEmpty())
      return fail(child(where, key), QStringLiteral("must be a non-empty text"));
    out = value.toString();
    return true;
  }
  bool rect(const QJsonValue& value, const QString& where, QRectF& out) {
    QJsonObject o;
    if (!object(value, where, o) || !onlyKeys(o, where, {"x", "y", "width", "height"})) return false;
    double parts[4];
    // The order must match the arguments of the QRectF constructor below, since the parts are
    // passed on by position.
    const char* names[4] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i) {
      const QJsonValue part = o.value(QLatin1String(names[i]));
      if (part.isUndefined()) return fail(child(where, QLatin1String(names[i])), QStringLiteral("is required"));
      if (!part.isDouble()) return fail(child(where, QLatin1String(names[i])), QStringLiteral("must be a number"));
      parts[i] = part.toDouble();
    }
    // Reached only when all four numbers are present, so out never holds half a rectangle.
    // Fractions and negative coordinates pass; a display to the left of the main one needs a
    // negative x.
    out = QRectF(parts[0], parts[1], parts[2], parts[3]);
    return true;
  }
  // A model path: absolute, or "~"-relative (expanded with the scenario's home folder).
  bool path(const QJsonObject& o, const QString& key, const QString& where, QString& out) {
    if (!requiredText(o, key, where, out)) return false;
    // Dropping only the "~" keeps the slash: with the home "/Users/demo", "~/Docs" becomes
    // "/Users/demo/Docs". A form such as "~bob/Docs" is not expanded and fails the absolute-path
    // check that follows.
    if (out == QLatin1String("~") || out.startsWith(QLatin1String("~/"))) out = state_.homeDirectory + out.mid(1);
    if (!out.startsWith(QLatin1Char('/'))) return fail(child(where, key), QStringLiteral("must be an absolute path"));
    // This must come before cleanPath, which would resolve the ".." and hide it. Whole components
    // are compared, so "/a/../b" is refused and "/a/..b" passes.
    if (out.split(QLatin1Char('/')).contains(QStringLiteral("..")))
      return fail(child(where, key), QStringLiteral("must not contain \"..\""));
    // Removes doubled and trailing slashes, so "/Volumes//Backup/" and "/Volumes/Backup" count as
    // the same path in the duplicate checks.
    out = QDir::cleanPath(out);
    return true;
  }

  // Returns nothing because run looks at the recorded error. Every section is optional, and a
  // missing one leaves the defaults of DesktopState.
  void parseRoot(const QJsonObject& root) {
    if (!onlyKeys(root, {}, {"format", "home", "permissions", "displays", "applications", "windows",
                             "installedApplications", "volumes", "files", "urlHandlers"}))
      return;
    // 1 is the only value accepted, and an absent key means the same. The value serves no purpose
    // beyond this check.
    qint64 format = 1;
    if (!optionalInteger(root, QStringLiteral("format"), {}, 1, 1, format)) return;
    if (root.contains(QStringLiteral("home"))) {
      QString home;
      if (!requiredText(root, QStringLiteral("home"), {}, home)) return;
      if (!home.startsWith(QLatin1Char('/')) || home.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return void(fail(QStringLiteral("home"), QStringLiteral("must be an absolute path")));
      // Has to be set before any section that holds paths, since path() expands "~" with it. The
      // home folder itself cannot start with "~".
      state_.homeDirectory = QDir::cleanPath(home);
    }
    if (root.contains(QStringLiteral("permissions")) && !parsePermissions(root.value(QStringLiteral("permissions"))))
      return;
    // The order matters: parseDisplays fills spaceIds_ and parseApplications fills pids_, both of
    // which parseWindows looks up, and checkFocusedWindows needs the finished window list. The
    // chain stops at the first section that fails.
    if (!parseDisplays(root) || !parseApplications(root) || !parseWindows(root) || !checkFocusedWindows() ||
        !parseBundles(root) || !parseVolumes(root) || !parseFiles(root) || !parseUrlHandlers(root))
      return;
  }

  bool parsePermissions(const QJsonValue& value) {
    const QString where = QStringLiteral("permissions");
    QJsonObject o;
    if (!object(value, where, o) || !onlyKeys(o, where, {"accessibility", "screenRecording"})) return false;
    // A key left out keeps its permission at the default, which is not granted.
    return boolean(o, QStringLiteral("accessibility"), where, state_.permissions.accessibilityTrusted) &&
           boolean(o, QStringLiteral("screenRecording"), where, state_.permissions.screenRecordingGranted);
  }

  bool parseDisplays(const QJsonObject& root) {
    QJsonArray displays;
    if (!array(root, QStringLiteral("displays"), {}, displays)) return false;
    // Maps each id to the place that declared it, so that a duplicate can be reported with both
    // places.
    std::map<qint64, QString> displayIds;
    int mainCount = 0;
    for (qsizetype i = 0; i < displays.size(); ++i) {
      const QString where = item(QStringLiteral("displays"), i);
      QJsonObject o;
      if (!object(displays.at(i), where, o) || !onlyKeys(o, where, {"id", "uuid", "frame", "main", "spaces"}))
        return false;
      DisplayState display;
      qint64 id = 0;
      // The upper limit is the largest 32-bit DisplayID. Zero is refused.
      if (!requiredInteger(o, QStringLiteral("id"), where, 1, 4294967295.0, id)) return false;
      // emplace leaves an existing entry alone and returns it, so the message can name the first
      // display with this id.
      if (auto [it, inserted] = displayIds.emplace(id, where); !inserted)
        return fail(child(where, QStringLiteral("id")), QStringLiteral("duplicate display id %1 (also %2)").arg(id).arg(it->second));
      display.id = static_cast<DisplayID>(id);
      std::optional<QString> uuid;
      if (!optionalText(o, QStringLiteral("uuid"), where, uuid)) return false;
      // Without a uuid, the id padded to twelve decimal digits stands in: id 5 ends in
      // "-000000000005". The ids are unique and have at most ten digits, so these made-up
      // identifiers differ from each other.
      display.uuid = uuid.value_or(QStringLiteral("00000000-0000-0000-0000-%1").arg(id, 12, 10, QLatin1Char('0')));
      if (!o.contains(QStringLiteral("frame"))) return fail(child(where, QStringLiteral("frame")), QStringLiteral("is required"));
      if (!rect(o.value(QStringLiteral("frame")), child(where, QStringLiteral("frame")), display.frame)) return false;
      if (!boolean(o, QStringLiteral("main"), where, display.isMain)) return false;
      // The counter goes up only for displays marked as main, so the second one marked is the one
      // reported.
      if (display.isMain && ++mainCount > 1)
        return fail(child(where, QStringLiteral("main")), QStringLiteral("only one display can be the main display"));
      if (!parseSpaces(o, where, display)) return false;
      state_.displays.push_back(std::move(display));
    }
    // With no display marked, the first one becomes the main display, so a non-empty list has
    // exactly one. An empty list is allowed and has none.
    if (mainCount == 0 && !state_.displays.empty()) state_.displays.front().isMain = true;
    return true;
  }

  // Space ids must be unique across all displays, not just within one, because spaceIds_ outlives
  // this call. That gives findDisplayOfSpace a single answer for a declared Space.
  bool parseSpaces(const QJsonObject& displayObject, const QString& displayWhere, DisplayState& display) {
    QJsonArray spaces;
    if (!array(displayObject, QStringLiteral("spaces"), displayWhere, spaces)) return false;
    const QString base = child(displayWhere, QStringLiteral("spaces"));
    for (qsizetype i = 0; i < spaces.size(); ++i) {
      const QString where = item(base, i);
      QJsonObject o;
      if (!object(spaces.at(i), where, o) || !onlyKeys(o, where, {"id", "type", "current"})) return false;
      qint64 id = 0, type = kOrdinarySpaceType;
      // The limit is 2^53 - 1. Numbers are read as doubles, and beyond it two different ids could
      // round to the same value.
      if (!requiredInteger(o, QStringLiteral("id"), where, 1, 9007199254740991.0, id)) return false;
      if (!optionalInteger(o, QStringLiteral("type"), where, -2147483648.0, 2147483647.0, type)) return false;
      if (auto [it, inserted] = spaceIds_.emplace(static_cast<SpaceID>(id), where); !inserted)
        return fail(child(where, QStringLiteral("id")), QStringLiteral("duplicate Space id %1 (also %2)").arg(id).arg(it->second));
      bool current = false;
      if (!boolean(o, QStringLiteral("current"), where, current)) return false;
      // If no Space is marked, currentSpace stays absent, and none of this display's Spaces then
      // counts as current in isOnCurrentSpace.
      if (current) {
        if (display.currentSpace)
          return fail(child(where, QStringLiteral("current")), QStringLiteral("a display has only one current Space"));
        display.currentSpace = static_cast<SpaceID>(id);
      }
      display.spaces.push_back({static_cast<SpaceID>(id), static_cast<int>(type)});
    }
    return true;
  }

  // Takes either a name or a number. An absent key keeps the regular default that the
  // ApplicationState starts with.
  bool parsePolicy(const QJsonObject& o, const QString& where, ActivationPolicy& out) {
    const QJsonValue value = o.value(QStringLiteral("activationPolicy"));
    const QString at = child(where, QStringLiteral("activationPolicy"));
    if (value.isUndefined()) return true;
    if (value.isString()) {
      const QString name = value.toString();
      if (name == QLatin1String("regular")) out = ActivationPolicy::regular;
      else if (name == QLatin1String("accessory")) out = ActivationPolicy::accessory;
      else if (name == QLatin1String("prohibited")) out = ActivationPolicy::prohibited;
      else return fail(at, QStringLiteral("must be \"regular\", \"accessory\", \"prohibited\" or 0 to 2"));
      return true;
    }
    qint64 number = 0;
    if (!integer(value, at, 0, 2, number)) return false;
    // The number is taken directly as the enumerator's value, so the range passed to integer has
    // to stay in step with the enum.
    out = static_cast<ActivationPolicy>(number);
    return true;
  }

  // With neither key the image stays null, which the model reads as an application without an
  // icon.
  bool parseIcon(const QJsonObject& o, const QString& where, QImage& out) {
    const bool hasColor = o.contains(QStringLiteral("iconColor"));
    const bool hasImage = o.contains(QStringLiteral("iconImage"));
    if (hasColor && hasImage) return fail(child(where, QStringLiteral("iconImage")), QStringLiteral("give iconColor or iconImage, not both"));
    if (hasColor) {
      QString text;
      if (!requiredText(o, QStringLiteral("iconColor"), where, text)) return false;
      // Takes the forms Qt knows, such as "#ff8800" or "steelblue"; other texts give an invalid
      // colour and are reported.
      const QColor color = QColor::fromString(text);
      if (!color.isValid()) return fail(child(where, QStringLiteral("iconColor")), QStringLiteral("is not a colour"));
      out = tileIcon(color);
    } else if (hasImage) {
      QString file;
      if (!requiredText(o, QStringLiteral("iconImage"), where, file)) return false;
      // A leading ":" marks a Qt resource, which has to be used unchanged. A relative name is
      // looked up beside the scenario: with the base "/demo", "icons/mail.png" becomes
      // "/demo/icons/mail.png".
      const QString resolved = QFileInfo(file).isAbsolute() || file.startsWith(QLatin1Char(':'))
                                   ? file
                                   : base_ + QLatin1Char('/') + file;
      const FileReadResult read = readRegularFile(resolved, kMaxFileSize);
      if (!read.bytes)
        return fail(child(where, QStringLiteral("iconImage")),
                    QStringLiteral("cannot read the image \"%1\": it %2").arg(resolved, read.reason));
      // No format is passed, so Qt works it out from the bytes. Data it cannot decode gives a null
      // image, which must be an error here because null otherwise means "no icon".
      out = QImage::fromData(*read.bytes);
      if (out.isNull()) return fail(child(where, QStringLiteral("iconImage")), QStringLiteral("cannot read the image \"%1\"").arg(resolved));
    }
    return true;
  }

  bool parseApplications(const QJsonObject& root) {
    QJsonArray apps;
    if (!array(root, QStringLiteral("applications"), {}, apps)) return false;
    // Place of the active application found so far. Empty means none yet, which is also allowed at
    // the end: a scenario may have no frontmost application.
    QString activeAt;
    for (qsizetype i = 0; i < apps.size(); ++i) {
      const QString where = item(QStringLiteral("applications"), i);
      QJsonObject o;
      if (!object(apps.at(i), where, o) ||
          !onlyKeys(o, where, {"pid", "bundleIdentifier", "name", "iconColor", "iconImage", "activationPolicy",
                               "hidden", "active", "focusedWindow", "bundlePath"}))
        return false;
      ApplicationState app;
      qint64 pid = 0;
      if (!requiredInteger(o, QStringLiteral("pid"), where, 1, 2147483647.0, pid)) return false;
      app.pid = static_cast<ProcessID>(pid);
      // The entry outlives this loop, because parseWindows uses pids_ to check window owners.
      if (auto [it, inserted] = pids_.emplace(app.pid, where); !inserted)
        return fail(child(where, QStringLiteral("pid")), QStringLiteral("duplicate pid %1 (also %2)").arg(pid).arg(it->second));
      if (!optionalText(o, QStringLiteral("bundleIdentifier"), where, app.bundleIdentifier) ||
          !optionalText(o, QStringLiteral("name"), where, app.localizedName) || !parseIcon(o, where, app.icon) ||
          !parsePolicy(o, where, app.activationPolicy) || !boolean(o, QStringLiteral("hidden"), where, app.hidden) ||
          !boolean(o, QStringLiteral("active"), where, app.active))
        return false;
      if (app.active) {
        if (!activeAt.isEmpty())
          return fail(child(where, QStringLiteral("active")), QStringLiteral("only one application can be active (also %1)").arg(activeAt));
        activeAt = where;
      }
      // -1 lies outside the accepted range, so it can only mean that the key was absent.
      qint64 focused = -1;
      if (!optionalInteger(o, QStringLiteral("focusedWindow"), where, 0, 4294967295.0, focused)) return false;
      // The windows are not parsed yet, so the number is stored unchecked and checkFocusedWindows
      // verifies it later. A 0 gets through here but fails there, as window numbers start at 1.
      if (focused >= 0) app.focusedWindow = static_cast<WindowNumber>(focused);
      if (o.contains(QStringLiteral("bundlePath"))) {
        QString bundlePath;
        if (!path(o, QStringLiteral("bundlePath"), where, bundlePath)) return false;
        app.bundlePath = bundlePath;
      }
      // Serials follow the order in the file, starting at 1, so a parsed application never has the
      // 0 that means "not assigned". nextSerial is left at the next free value for applications
      // added later.
      app.serial = state_.nextSerial++;
      state_.applications.push_back(std::move(app));
    }
    return true;
  }

  bool parseWindows(const QJsonObject& root) {
    QJsonArray windows;
    if (!array(root, QStringLiteral("windows"), {}, windows)) return false;
    for (qsizetype i = 0; i < windows.size(); ++i) {
      const QString where = item(QStringLiteral("windows"), i);
      QJsonObject o;
      if (!object(windows.at(i), where, o) ||
          !onlyKeys(o, where, {"number", "pid", "layer", "title", "bounds", "spaces", "minimized", "accessibility"}))
        return false;
      WindowState window;
      qint64 number = 0, pid = 0, layer = 0;
      if (!requiredInteger(o, QStringLiteral("number"), where, 1, 4294967295.0, number)) return false;
      window.number = static_cast<WindowNumber>(number);
      // The size before push_back is the index this window will get. That holds because each
      // window is appended before the next is read, and a failure in between discards the whole
      // state.
      if (auto [it, inserted] = windowPositions_.emplace(window.number, state_.windows.size()); !inserted)
        return fail(child(where, QStringLiteral("number")), QStringLiteral("duplicate window number %1 (also %2)")
                                                                .arg(number)
                                                                .arg(item(QStringLiteral("windows"), static_cast<qsizetype>(it->second))));
      if (!requiredInteger(o, QStringLiteral("pid"), where, 1, 2147483647.0, pid)) return false;
      // An owner must already be in pids_, so no parsed window refers to a missing application.
      if (!pids_.count(static_cast<ProcessID>(pid)))
        return fail(child(where, QStringLiteral("pid")), QStringLiteral("no application has pid %1").arg(pid));
      window.ownerPID = static_cast<ProcessID>(pid);
      if (!optionalInteger(o, QStringLiteral("layer"), where, -2147483648.0, 2147483647.0, layer)) return false;
      window.layer = static_cast<int>(layer);
      if (!optionalText(o, QStringLiteral("title"), where, window.title)) return false;
      if (!o.contains(QStringLiteral("bounds"))) return fail(child(where, QStringLiteral("bounds")), QStringLiteral("is required"));
      if (!rect(o.value(QStringLiteral("bounds")), child(where, QStringLiteral("bounds")), window.bounds)) return false;
      QJsonArray spaces;
      if (!array(o, QStringLiteral("spaces"), where, spaces)) return false;
      for (qsizetype s = 0; s < spaces.size(); ++s) {
        const QString at = item(child(where, QStringLiteral("spaces")), s);
        qint64 space = 0;
        if (!integer(spaces.at(s), at, 1, 9007199254740991.0, space)) return false;
        // Only Spaces declared by a display are accepted. Leaving the list empty is allowed, and
        // isOnCurrentSpace then answers true for the window.
        if (!spaceIds_.count(static_cast<SpaceID>(space)))
          return fail(at, QStringLiteral("Space %1 is not declared by any display").arg(space));
        window.spaces.push_back(static_cast<SpaceID>(space));
      }
      if (!boolean(o, QStringLiteral("minimized"), where, window.minimized)) return false;
      // The Accessibility view starts as a copy of the title and bounds, so a scenario states only
      // the differences. This must come after both are read and before parseAccessibility, which
      // overrides the copies.
      window.accessibilityTitle = window.title;
      window.accessibilityFrame = window.bounds;
      if (o.contains(QStringLiteral("accessibility")) && !parseAccessibility(o.value(QStringLiteral("accessibility")), child(where, QStringLiteral("accessibility")), window))
        return false;
      state_.windows.push_back(std::move(window));
    }
    return true;
  }

  // Changes only what the object mentions; the rest keeps the values that parseWindows copied or
  // the defaults of WindowState.
  bool parseAccessibility(const QJsonValue& value, const QString& where, WindowState& window) {
    QJsonObject o;
    if (!object(value, where, o) || !onlyKeys(o, where, {"listed", "title", "frame", "subrole"})) return false;
    if (!boolean(o, QStringLiteral("listed"), where, window.accessibilityListed)) return false;
    if (o.contains(QStringLiteral("title"))) {
      // optionalText leaves its target alone on null, so without this reset "title": null would
      // keep the copied window title instead of removing it.
      window.accessibilityTitle.reset();
      if (!optionalText(o, QStringLiteral("title"), where, window.accessibilityTitle)) return false;
    }
    if (o.contains(QStringLiteral("frame"))) {
      // Same rule as for the title: an absent key keeps the copied bounds, null makes the frame
      // unreadable, and a rectangle replaces it.
      window.accessibilityFrame.reset();
      const QJsonValue frame = o.value(QStringLiteral("frame"));
      if (!frame.isNull()) {
        QRectF r;
        if (!rect(frame, child(where, QStringLiteral("frame")), r)) return false;
        window.accessibilityFrame = r;
      }
    }
    if (o.contains(QStringLiteral("subrole")) && !requiredText(o, QStringLiteral("subrole"), where, window.subrole))
      return false;
    return true;
  }

  // A separate pass, since applications are read before windows. Applications without a focused
  // window are skipped.
  bool checkFocusedWindows() {
    for (qsizetype i = 0; i < static_cast<qsizetype>(state_.applications.size()); ++i) {
      const auto& app = state_.applications[i];
      if (!app.focusedWindow) continue;
      const auto found = windowPositions_.find(*app.focusedWindow);
      // The window must exist and belong to this very application. The existence test comes first
      // because the index is valid only for a window that was found.
      if (found == windowPositions_.end() || state_.windows[found->second].ownerPID != app.pid)
        return fail(child(item(QStringLiteral("applications"), i), QStringLiteral("focusedWindow")),
                    QStringLiteral("window %1 is not a window of pid %2").arg(*app.focusedWindow).arg(app.pid));
    }
    return true;
  }

  bool parseBundles(const QJsonObject& root) {
    QJsonArray bundles;
    if (!array(root, QStringLiteral("installedApplications"), {}, bundles)) return false;
    std::map<QString, QString> paths;
    for (qsizetype i = 0; i < bundles.size(); ++i) {
      const QString where = item(QStringLiteral("installedApplications"), i);
      QJsonObject o;
      if (!object(bundles.at(i), where, o) || !onlyKeys(o, where, {"folder", "name", "info", "infoPlistText"}))
        return false;
      InstalledBundleState bundle;
      QString folder, name;
      if (!path(o, QStringLiteral("folder"), where, folder) || !requiredText(o, QStringLiteral("name"), where, name))
        return false;
      // The name may contain subfolders, as in "Utilities/Terminal.app", but must not lead out of
      // the folder, so a leading slash and ".." components are refused.
      if (name.startsWith(QLatin1Char('/')) || name.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return fail(child(where, QStringLiteral("name")), QStringLiteral("must be a relative path inside the folder"));
      bundle.path = QDir::cleanPath(folder + QLatin1Char('/') + name);
      // The joined path is compared, so "/Applications" with "Utilities/A.app" and
      // "/Applications/Utilities" with "A.app" count as the same bundle.
      if (auto [it, inserted] = paths.emplace(bundle.path, where); !inserted)
        return fail(child(where, QStringLiteral("name")), QStringLiteral("duplicate bundle %1 (also %2)").arg(bundle.path, it->second));
      if (o.contains(QStringLiteral("info"))) {
        QJsonObject info;
        if (!object(o.value(QStringLiteral("info")), child(where, QStringLiteral("info")), info)) return false;
        // An object always converts to a map, so toMap loses nothing here.
        bundle.info = plistValue(info).toMap();
        // A trial run whose output is dropped: it reports a value the writer refuses at load time,
        // with its location, rather than when the plist is needed.
        if (const PropertyListWriteResult written = writePropertyList(bundle.info); !written.ok())
          return fail(child(where, QStringLiteral("info")),
                      QStringLiteral("cannot be written as an Info.plist: ") + written.error);
      }
      if (o.contains(QStringLiteral("infoPlistText"))) {
        // optionalText would not do here, since it accepts null. An empty text is valid and still
        // sets rawInfoPlist, which the model tells apart from leaving it unset.
        const QJsonValue text = o.value(QStringLiteral("infoPlistText"));
        if (!text.isString()) return fail(child(where, QStringLiteral("infoPlistText")), QStringLiteral("must be a text"));
        // Both keys may be given. info is then stored as well, but findBundle no longer matches
        // the bundle by its identifier.
        bundle.rawInfoPlist = text.toString().toUtf8();
      }
      state_.installedBundles.push_back(std::move(bundle));
    }
    return true;
  }

  // inUse has no key of its own, so a parsed volume starts out not in use. The other fields can
  // all be set, and those left out keep the defaults of VolumeState.
  bool parseVolumes(const QJsonObject& root) {
    QJsonArray volumes;
    if (!array(root, QStringLiteral("volumes"), {}, volumes)) return false;
    std::map<QString, QString> paths;
    for (qsizetype i = 0; i < volumes.size(); ++i) {
      const QString where = item(QStringLiteral("volumes"), i);
      QJsonObject o;
      if (!object(volumes.at(i), where, o) ||
          !onlyKeys(o, where, {"mountPath", "name", "isVolume", "internal", "ejectable", "removable", "local",
                               "hidden", "valuesReadable"}))
        return false;
      VolumeState volume;
      if (!path(o, QStringLiteral("mountPath"), where, volume.mountPath)) return false;
      if (auto [it, inserted] = paths.emplace(volume.mountPath, where); !inserted)
        return fail(child(where, QStringLiteral("mountPath")), QStringLiteral("duplicate mount path %1 (also %2)").arg(volume.mountPath, it->second));
      // The name, internal and ejectable accept null as "not given"; the other flags must be true
      // or false when present.
      if (!optionalText(o, QStringLiteral("name"), where, volume.name) ||
          !boolean(o, QStringLiteral("isVolume"), where, volume.isVolume) ||
          !optionalBoolean(o, QStringLiteral("internal"), where, volume.internal) ||
          !optionalBoolean(o, QStringLiteral("ejectable"), where, volume.ejectable) ||
          !boolean(o, QStringLiteral("removable"), where, volume.removable) ||
          !boolean(o, QStringLiteral("local"), where, volume.local) ||
          !boolean(o, QStringLiteral("hidden"), where, volume.hidden) ||
          !boolean(o, QStringLiteral("valuesReadable"), where, volume.valuesReadable))
        return false;
      state_.volumes.push_back(std::move(volume));
    }
    return true;
  }

  bool parseFiles(const QJsonObject& root) {
    QJsonArray files;
    if (!array(root, QStringLiteral("files"), {}, files)) return false;
    for (qsizetype i = 0; i < files.size(); ++i) {
      const QString where = item(QStringLiteral("files"), i);
      QJsonObject o;
      if (!object(files.at(i), where, o) || !onlyKeys(o, where, {"path", "kind", "contents"})) return false;
      FileEntryState entry;
      if (!path(o, QStringLiteral("path"), where, entry.path)) return false;
      std::optional<QString> kind, contents;
      if (!optionalText(o, QStringLiteral("kind"), where, kind) ||
          !optionalText(o, QStringLiteral("contents"), where, contents))
        return false;
      if (kind && *kind != QLatin1String("folder") && *kind != QLatin1String("file"))
        return fail(child(where, QStringLiteral("kind")), QStringLiteral("must be \"folder\" or \"file\""));
      // An entry without a kind is a folder, so a plain list of paths describes a folder tree.
      entry.isDirectory = !kind || *kind == QLatin1String("folder");
      // Even "contents": "" is refused for a folder, because an empty text is still a present
      // value; null passes.
      if (contents && entry.isDirectory)
        return fail(child(where, QStringLiteral("contents")), QStringLiteral("only a file has contents"));
      // A file without contents becomes an empty file, and a folder gets empty bytes.
      entry.contents = contents.value_or(QString()).toUtf8();
      state_.files.push_back(std::move(entry));
    }
    return true;
  }

  bool parseUrlHandlers(const QJsonObject& root) {
    if (!root.contains(QStringLiteral("urlHandlers"))) return true;
    QJsonObject o;
    if (!object(root.value(QStringLiteral("urlHandlers")), QStringLiteral("urlHandlers"), o)) return false;
    for (auto it = o.begin(); it != o.end(); ++it) {
      // Only the form is checked. The identifier is not compared with the installed applications,
      // so a scheme may name a handler that is not installed.
      if (!it.value().isString() || it.value().toString().isEmpty())
        return fail(child(QStringLiteral("urlHandlers"), it.key()), QStringLiteral("must be a bundle identifier"));
      state_.urlSchemeHandlers[it.key()] = it.value().toString();
    }
    return true;
  }

  // Used only in error messages; the parser does not open it.
  QString file_;
  // Folder that relative iconImage names start from.
  QString base_;
  ScenarioError error_;
  DesktopState state_;
  // Each pid with the place that declared it: the key serves the owner check for windows, the
  // place serves the duplicate message.
  std::map<ProcessID, QString> pids_;
  // Every Space of every display with its place, filled while displays are parsed and looked up
  // for each window's Spaces.
  std::map<SpaceID, QString> spaceIds_;
  // Indices stay valid while the vector grows, where pointers would not. They do rely on the
  // windows keeping their order until checkFocusedWindows has run.
  std::unordered_map<WindowNumber, std::size_t> windowPositions_;  // into state_.windows
};

}  // namespace

// sourceName only labels errors, so any text will do for JSON that is not from a file.
// baseDirectory matters only for relative image names.
ScenarioParseResult parseScenario(const QByteArray& json, const QString& sourceName, const QString& baseDirectory) {
  return Parser(sourceName, baseDirectory).run(json);
}

ScenarioParseResult readScenarioFile(const QString& path) {
  const FileReadResult read = readRegularFile(path, kMaxFileSize);
  // The location stays empty because the problem concerns the file as a whole, not a place in the
  // document.
  if (!read.bytes) return {std::nullopt, {path, {}, QStringLiteral("cannot read the file: it ") + read.reason}};
  // The file's own folder becomes the base, so a scenario can be moved together with its images.
  // For a bare name such as "desk.json" the folder is ".", the current directory.
  return parseScenario(*read.bytes, path, QFileInfo(path).path());
}

}  // namespace quorvix::sim
