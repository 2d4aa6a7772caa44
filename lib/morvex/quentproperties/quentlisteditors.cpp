/*
 * Keeps one program-wide set of dialog hooks, created on first use and replaced whole by each
 * installation.
 */
#include "morvex/quentproperties/quentlisteditors.h"

namespace {

QuentListEditorHooks &Hooks()
{
    static QuentListEditorHooks hooks;
    return hooks;
}

} // namespace

void QuentSetListEditorHooks(QuentListEditorHooks hooks)
{
    Hooks() = std::move(hooks);
}

const QuentListEditorHooks &QuentGetListEditorHooks()
{
    return Hooks();
}
