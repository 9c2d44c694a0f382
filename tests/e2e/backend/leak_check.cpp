// fontconfig keeps its configuration for the life of the process on purpose; under the leak
// checker those one-time allocations would fail every test that looks up a font.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}
