// The leak report's suppressions of every test program that starts the desktop toolkit or its font
// lookup. The desktop libraries keep some allocations for the life of the process (type registries,
// font caches, the session bus connection, objects inside the styled text control's library); in a
// sanitizer build those are not our leaks. Only libraries we do not build are named, so a leak in
// our own code is always reported. The widget toolkit's own lists of stock pens, brushes and fonts,
// which it sometimes leaves at exit, are named by the one toolkit function that makes them, not by
// the toolkit's library.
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
           "leak:libcairo.so\n"
           "leak:libwx_gtk3u_stc-3.2.so\n"
           "leak:wxInitializeStockLists\n";
}
