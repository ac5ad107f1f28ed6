# A Tk program with many top-level windows:
#   wish tk_windows.tcl PREFIX COUNT
# titled "PREFIX 0" to "PREFIX COUNT-1"; the main one is not shown.
set strPrefix [lindex $argv 0]
wm withdraw .
for {set i 0} {$i < [lindex $argv 1]} {incr i} {
    toplevel .w$i -width 120 -height 40
    wm title .w$i "$strPrefix $i"
}
