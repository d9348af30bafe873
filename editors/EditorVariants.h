#pragma once
// The editors that add to the one editor control: the photo of the person
// editors and the child-row sub-grids of three project editors.
namespace platform {
class ClassRegistry;
}

namespace velmora {

// Registers the editors A01, G01, P02_DG, P03 and C04 under their ProgIDs,
// in place of the plain editor control of their layouts.
void RegisterEditorVariants(platform::ClassRegistry& registry);

} // namespace velmora
