#pragma once
// The framework, all of it.

#include "Dialog.h"
#include "ListCtrl.h"
#include "PaintDC.h"
#include "ShellManager.h"
#include "String.h"
#include "WinApp.h"
#include "Wnd.h"
