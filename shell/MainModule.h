#pragma once
// Start-up of the main program.
namespace shell {
// Runs the start-up routine and the message loop; returns the exit code.
int Main(short editionFlag);
} // namespace shell
