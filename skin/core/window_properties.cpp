// Property names turned into their global atoms once.
#include "skin/core/window_properties.h"

#include <cstring>
#include <vector>

namespace {

struct NamedAtom {
  std::vector<char> name;
  ATOM atom;
};

}  // namespace

LPCSTR PropKey(const char* name) {
  // A handful of names, each looked up many times a second: a short list
  // compared by content beats any map. Atoms are kept for the whole run, as
  // the properties that use them may live as long.
  static std::vector<NamedAtom> atoms;
  for (const NamedAtom& known : atoms) {
    if (std::strcmp(known.name.data(), name) == 0) return MAKEINTATOM(known.atom);
  }
  const ATOM atom = GlobalAddAtomA(name);
  if (!atom) return name;
  atoms.push_back({std::vector<char>(name, name + std::strlen(name) + 1), atom});
  return MAKEINTATOM(atom);
}
