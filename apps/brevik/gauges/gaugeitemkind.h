#pragma once
// The gauge as a kind of classic dashboard item: registers with the dashboard's item factory how a
// gauge is made, copied and edited in its settings dialog. The program's start calls it once
// before any dashboard is made; so does a test that makes gauge items through a dashboard.
void RegisterGaugeItemKind();
