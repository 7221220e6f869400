// Qt 5.15's offscreen platform plugin does not free its screen and cursor when the application
// ends, which the leak checker of the sanitizer build reports. Qt is built without frame pointers,
// so only full malloc stacks reach the plugin's frames that the suppression names. The sanitizer
// runtime reads both hooks; other builds never call them.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\n";
}

extern "C" const char *__asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}
