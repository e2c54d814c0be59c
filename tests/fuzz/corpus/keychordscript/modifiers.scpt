ctrl+shift+Tab
# x
alt+super+F4
