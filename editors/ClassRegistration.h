#pragma once
// The classes the library creates by ProgID. Registered explicitly, once,
// before the first creation: registrations by static initialisers in object
// files that nothing references would be dropped by the linker.
namespace velmora {
void registerClasses();
} // namespace velmora
