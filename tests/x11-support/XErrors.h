#pragma once
// X errors in the tests. The program under test runs on a connection whose
// untrapped X error ends it (GDK's handler aborts): an X error reaching the
// Xlib handler of that connection fails the test it happens in. The
// observers' and the helper programs' connections may meet errors as they
// please (windows close under their feet), and those are ignored.

#include <X11/Xlib.h>

// From now on, an X error on this connection fails the running test; until
// the object ends.
class CFailOnXErrors
{
public:
    explicit CFailOnXErrors(Display* pDisplay);
    ~CFailOnXErrors();
    CFailOnXErrors(const CFailOnXErrors&) = delete;
    CFailOnXErrors& operator=(const CFailOnXErrors&) = delete;

    int Count() const;   // the errors seen on it so far

private:
    Display* m_pDisplay;
};

// Installs the tests' handler, once per process: every connection's errors
// come to it.
void InstallXErrorHandler();
