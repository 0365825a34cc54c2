// The stored layout of the controller's resource module: its three popup
// menus with their items, tags, hints and handlers.
#pragma once

class TSynthResModule;

void LoadSynthResModule(TSynthResModule* Module);
