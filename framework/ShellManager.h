#pragma once
// Support for hosting ActiveX controls and the shell's namespace in the
// framework's windows. This program's dialog holds no ActiveX control and
// browses no shell folder: both are accepted and carry no state.

class CShellManager
{
};

class COccManager;

inline void AfxEnableControlContainer(COccManager* = nullptr)
{}
