// The program-wide skin objects: made once at start-up, released once by
// the exit routine.
#pragma once

namespace skin {

// Makes, in this order, the skin object, the zeroed drawing resources, the
// empty background picture and the empty window registry.
void CreateSkinObjects();

// The exit routine: frees the objects CreateSkinObjects made, the records
// with their items, and the background picture. GDI and GDI+ objects are
// left to the end of the process.
void ReleaseSkinObjects();

}  // namespace skin
