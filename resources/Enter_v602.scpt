# A new line, or the focused window's default action.
Return
