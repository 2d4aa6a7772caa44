#pragma once
// Installs the application's value functions as the vector dashboard engine's callbacks 0 to 2
// (copy a text, the text and the number of a value, the pseudo parameters included) and the fleet
// database's log hook; called once from the application's initialisation.
void RegisterDashboardCallbacks();
