// The soak walks with the end-to-end walk fixture and the page tests' emulator wrapper: one copy
// of that code, compiled into this program too.
#include "e2e/e2e_fixture.cpp"
#include "pages/page_fixture.cpp"
