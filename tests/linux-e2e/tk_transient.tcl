# A Tk program with a main window and a dialog transient for it:
#   wish tk_transient.tcl TITLE
# The main window is titled TITLE, the dialog "TITLE dialog".
set strTitle [lindex $argv 0]
wm title . $strTitle
label .text -text "Velmora test"
pack .text
toplevel .dialog
wm title .dialog "$strTitle dialog"
wm transient .dialog .
label .dialog.text -text "transient"
pack .dialog.text
