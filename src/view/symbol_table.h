// System symbol names mapped to glyphs of the Material Design icons font.
#pragma once

#include <QStringView>

#include <optional>
#include <span>

namespace quorvix {

struct SymbolEntry {
  const char* name;  // system symbol name, e.g. "arrow.left"
  char32_t codepoint;
};

// Every symbol name the switcher, its settings and tools use; sorted by name.
std::span<const SymbolEntry> symbolTable();

// The glyph drawn for a symbol name; none for a name the table does not know (such a symbol draws nothing).
std::optional<char32_t> symbolCodepoint(QStringView name);

}  // namespace quorvix
