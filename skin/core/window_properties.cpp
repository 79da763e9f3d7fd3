// Property names turned into their global atoms once.
#include "skin/core/window_properties.h"

#include <string>
#include <vector>

namespace skin {

LPCSTR PropKey(const char* name) {
  // A handful of names, each looked up many times a second: a short list
  // compared by content beats any map. Atoms are kept for the whole run, as
  // the properties that use them may live as long.
  struct NamedAtom {
    std::string name;
    ATOM atom;
  };
  static std::vector<NamedAtom> atoms;
  for (const NamedAtom& known : atoms) {
    if (known.name == name) return MAKEINTATOM(known.atom);
  }
  const ATOM atom = GlobalAddAtomA(name);
  if (!atom) return name;
  atoms.push_back({name, atom});
  return MAKEINTATOM(atom);
}

}  // namespace skin
