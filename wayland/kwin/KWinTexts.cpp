#include "KWinTexts.h"

std::string KWinUnreachableText()
{
    return "无法通过 D-Bus 连接 KWin：会话总线上没有 org.kde.KWin。";
}

std::string KWinScriptMissingText(const std::string& strPath)
{
    return "找不到 velmora 的 KWin 脚本：\n\n    " + strPath + "\n\n请重新安装 velmora。";
}

std::string KWinScriptFailedText(const std::string& strPath)
{
    return "KWin 未能加载 velmora 的脚本：\n\n    " + strPath;
}
