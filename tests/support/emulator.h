#pragma once
// Under an emulator (the arm64 build run with qemu-user) a test program cannot start another
// program built with it: the system does not know the format. Tests that start one go through
// the emulator, and death tests fork instead of starting the test program again.
namespace ph::test {

#ifdef PH_EMULATOR
inline constexpr const char* kEmulator = PH_EMULATOR;
#else
inline constexpr const char* kEmulator = "";
#endif

// "threadsafe" starts the test program again for each death test; "fast" only forks.
inline const char* deathTestStyle() { return *kEmulator ? "fast" : "threadsafe"; }

}  // namespace ph::test
