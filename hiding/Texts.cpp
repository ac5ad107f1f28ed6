/*
 * Defines the shared texts; the extern declarations in Texts.h give these const arrays external
 * linkage.
 */
#include "Texts.h"

const char kTextHotkeyConflict[] = "热键冲突";
const char kTextNotScanned[] = "未扫描白名单";
const char kTextColumnHeading[] = "窗口标题";
