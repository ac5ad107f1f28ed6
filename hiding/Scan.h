#pragma once
#include "Desktop.h"
#include "Whitelist.h"

// Records the title of every titled window but Velmora's own at the front of
// the whitelist, in walk order, duplicates and all. Gives the number added.
int ScanWhitelist(CDesktop& desktop, CWhitelist& whitelist, WindowHandle hDialog);
