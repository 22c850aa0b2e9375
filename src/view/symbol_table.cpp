// Each system symbol is drawn with the nearest Material icon; codepoints from the installed icon font.
#include "view/symbol_table.h"

#include <QLatin1StringView>

#include <algorithm>
#include <array>
#include <cstring>

namespace quorvix {
namespace {

// Kept sorted by name (checked by a test) so lookup can bisect.
constexpr std::array kSymbols = {
    SymbolEntry{"app", 0xe835},                                // check_box_outline_blank
    SymbolEntry{"app.fill", 0xeb36},                           // square
    SymbolEntry{"apple.logo", 0xe31e},                         // laptop
    SymbolEntry{"arrow.down.circle", 0xf181},                  // arrow_circle_down
    SymbolEntry{"arrow.left", 0xe5c4},                         // arrow_back
    SymbolEntry{"arrow.left.arrow.right.circle.fill", 0xe933}, // swap_horizontal_circle
    SymbolEntry{"arrow.right", 0xe5c8},                        // arrow_forward
    SymbolEntry{"arrow.right.arrow.left", 0xe8d4},             // swap_horiz
    SymbolEntry{"bag", 0xf1cc},                                // shopping_bag
    SymbolEntry{"books.vertical.fill", 0xe02f},                // library_books
    SymbolEntry{"briefcase", 0xe8f9},                          // work
    SymbolEntry{"bubble.left.and.bubble.right", 0xe0bf},       // forum
    SymbolEntry{"calendar", 0xe935},                           // calendar_today
    SymbolEntry{"checklist", 0xe6b1},                          // checklist
    SymbolEntry{"checkmark.circle.fill", 0xe86c},              // check_circle
    SymbolEntry{"checkmark.shield.fill", 0xe8e8},              // verified_user
    SymbolEntry{"desktopcomputer", 0xe30c},                    // desktop_windows
    SymbolEntry{"doc", 0xe24d},                                // insert_drive_file
    SymbolEntry{"doc.text", 0xe873},                           // description
    SymbolEntry{"eject.fill", 0xe8fb},                         // eject
    SymbolEntry{"envelope", 0xe0e1},                           // mail_outline
    SymbolEntry{"externaldrive", 0xe1db},                      // storage
    SymbolEntry{"folder", 0xe2c7},                             // folder
    SymbolEntry{"function", 0xe24a},                           // functions
    SymbolEntry{"gearshape", 0xe8b8},                          // settings
    SymbolEntry{"gearshape.2", 0xf10c},                        // miscellaneous_services
    SymbolEntry{"globe", 0xe894},                              // language
    SymbolEntry{"globe.badge.chevron.backward", 0xe2db},       // travel_explore
    SymbolEntry{"info.circle", 0xe88f},                        // info_outline
    SymbolEntry{"info.circle.fill", 0xe88e},                   // info
    SymbolEntry{"key", 0xe73c},                                // key
    SymbolEntry{"keyboard.fill", 0xe312},                      // keyboard
    SymbolEntry{"line.3.horizontal", 0xe5d2},                  // menu
    SymbolEntry{"macwindow.badge.plus", 0xe05c},               // add_to_queue
    SymbolEntry{"message", 0xe0cb},                            // chat_bubble_outline
    SymbolEntry{"note.text", 0xf1fc},                          // sticky_note_2
    SymbolEntry{"paintpalette.fill", 0xe40a},                  // palette
    SymbolEntry{"paperplane.fill", 0xe163},                    // send
    SymbolEntry{"person.crop.circle", 0xe853},                 // account_circle
    SymbolEntry{"photo", 0xe410},                              // photo
    SymbolEntry{"play.rectangle", 0xf06a},                     // smart_display
    SymbolEntry{"play.square", 0xe41b},                        // slideshow
    SymbolEntry{"plus.slash.minus", 0xea5f},                   // calculate
    SymbolEntry{"rectangle.stack", 0xe3e0},                    // filter_none
    SymbolEntry{"safari", 0xe87a},                             // explore
    SymbolEntry{"shield.checkered", 0xe32a},                   // security
    SymbolEntry{"square.grid.2x2", 0xe9b0},                    // grid_view
    SymbolEntry{"square.grid.3x3", 0xe5c3},                    // apps
    SymbolEntry{"square.stack.3d.up.fill", 0xe53b},            // layers
    SymbolEntry{"terminal", 0xeb8e},                           // terminal
    SymbolEntry{"text.alignleft", 0xe236},                     // format_align_left
    SymbolEntry{"trash", 0xe92e},                              // delete_outline
    SymbolEntry{"video", 0xe04b},                              // videocam
    SymbolEntry{"waveform.path.ecg", 0xeaa2},                  // monitor_heart
    SymbolEntry{"wrench.and.screwdriver", 0xf10b},             // handyman
    SymbolEntry{"xmark.circle.fill", 0xe5c9},                  // cancel
};

// Orders a table name against a looked-up one: below zero when the entry sorts first, zero when
// they are equal, above zero when it sorts later. The search and the final equality check both go
// through here, so they agree on what counts as the same name. The order is by character code and
// case matters: "app" comes before "app.fill", and that before "apple.logo", because a full stop
// has a lower code than a letter. The table must be sorted in exactly this order.
int compareName(const char* entry, QStringView name) {
  // QStringView compares the other way round, name against entry, hence the minus sign. For the
  // entry "app" and the name "bag", name.compare gives a positive value and the result is
  // negative: the entry lies before the name. The entry is read as Latin-1 in place, so a lookup
  // builds no QString; strlen needs each name to end in a null, as the literals do.
  return -name.compare(QLatin1StringView(entry, qsizetype(std::strlen(entry))));
}

}  // namespace

// A view of the constant array, not a copy. The array lives as long as the program, so a caller
// may keep the span and the name pointers in it.
std::span<const SymbolEntry> symbolTable() { return kSymbols; }

// Bisects the table, so a lookup takes about six comparisons for its 56 entries. An entry out of
// order would make some names impossible to find, though they are in the table.
std::optional<char32_t> symbolCodepoint(QStringView name) {
  // Finds the first entry that does not sort before the name. That is the match if there is one,
  // otherwise the place where the name would stand: "arrow.up" stops at "bag".
  auto it = std::lower_bound(kSymbols.begin(), kSymbols.end(), name,
                             [](const SymbolEntry& e, QStringView n) { return compareName(e.name, n) < 0; });
  // The end has to be tested first, since a name past "xmark.circle.fill" leaves no entry to read.
  // The second test turns away a mere neighbour: "arrow.up" is not "bag", and an empty name, which
  // stops at "app", gives none as well.
  if (it == kSymbols.end() || compareName(it->name, name) != 0) return std::nullopt;
  return it->codepoint;
}

}  // namespace quorvix
