#pragma once
// Calls of operator new this test program has made, counted by its own operator new (see
// tests/platform/frame_alloc_test.cpp), so a test can tell whether a frame allocates. The sanitizer
// builds keep their own allocator (it checks every new against its delete): there nothing is
// counted.

namespace tg::test {

/// Whether this build counts allocations.
bool allocationsCounted();
/// Every operator new since the program started.
unsigned long long allocationsMade();

} // namespace tg::test
