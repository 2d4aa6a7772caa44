// The leak report's suppressions of every test program that starts the desktop toolkit. The
// desktop libraries keep some allocations for the life of the process (type registries, font
// caches, the session bus connection); in a sanitizer build those are not our leaks. Only
// libraries we do not build are named, so a leak in our own code is always reported.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgio-2.0.so\n"
           "leak:libgtk-3.so\n"
           "leak:libgdk-3.so\n"
           "leak:libfontconfig.so\n"
           "leak:libX11.so\n"
           "leak:libpango-1.0.so\n"
           "leak:libpangoft2-1.0.so\n"
           "leak:libcairo.so\n";
}
