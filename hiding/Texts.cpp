#include "Texts.h"

const char kTextHotkeyConflict[] = "热键冲突";
const char kTextNotScanned[] = "未扫描白名单";
