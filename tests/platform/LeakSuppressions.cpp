// The leak checker of the sanitized test build reads these: caches that font libraries
// keep for the life of the process (freed only by calls no library user makes at exit).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
