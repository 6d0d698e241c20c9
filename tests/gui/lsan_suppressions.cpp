// The font library keeps its caches for the life of the process; the leak
// checker is told so, and stays on for everything else.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
