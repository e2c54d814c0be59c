# Paste what the clipboard holds into the focused window.
ctrl+v
