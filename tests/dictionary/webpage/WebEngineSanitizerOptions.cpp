// Settings of AddressSanitizer and LeakSanitizer for this test program alone, which runs the web
// engine in process. The web engine's library is not built with the sanitizers, and two of its own
// habits would end every run:
// - it frees some objects through a base whose size differs from the one allocated (seen in the page's
//   destructor, ~WebContentsAdapter), which ASan reports as new-delete-type-mismatch;
// - it keeps process-wide objects (the browser context, its caches) alive at exit, which LSan reports
//   as leaks.
// Both are limited to this program; every leak outside the web engine's library is still reported.

extern "C" {

const char* __asan_default_options()
{
    return "new_delete_type_mismatch=0";
}

const char* __lsan_default_suppressions()
{
    return "leak:libQt6WebEngineCore.so\n";
}

} // extern "C"
